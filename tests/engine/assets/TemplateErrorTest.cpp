/*
 * Loads faulty fixture files, one case at a time, and checks that the LoadError names the file,
 * the place in it and the reason. Each Fault carries a function that starts the load and the
 * pieces of text its message must contain; the parameterised test runs it against a fresh database
 * and world. The world must be left without objects, and a second attempt must throw again, so a
 * failed load may not be remembered as a success or as a missing asset.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TemplateProbes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// A faulty file and what the designer must read in the message.
struct Fault {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    // Takes the database and world as arguments because the table is built before any fixture
    // exists.
    std::function<void(AssetDatabase&, World&)> load;
    // Every piece must occur somewhere in the message; their order is not checked.
    std::vector<std::string> expected;
};
void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

// The key is captured by value, since the returned function runs long after this call has ended.
// It only loads and does not instantiate, so the faults listed with it must surface in
// LoadTemplate itself.
std::function<void(AssetDatabase&, World&)> Template(std::string key) {
    return [key](AssetDatabase& db, World&) { db.LoadTemplate(key); };
}
std::function<void(AssetDatabase&, World&)> Scene(std::string name) {
    return [name](AssetDatabase& db, World& w) { db.BuildScene(w, name); };
}

// Places are written as a path from the file's root, so children[1].children[0].components[0] is
// the first component of the second child's first child. 1e39 fits a double but not a float, whose
// largest value is about 3.4e38, so the field reports it; 1e400 fits neither and fails in the
// parser with a line and column. The cycle is reported in CycleB because that file holds the
// reference leading back to CycleA. In the uneven grid, 50 pixels leave a remainder of 1 over 7
// columns, while 20 divide evenly into 2 rows.
const Fault kFaults[] = {
    {"JsonSyntax", Template("Bad/Syntax"), {"Templates/Bad/Syntax.json: line 3, column 14", "syntax error"}},
    {"FloatFieldOverflows",
     Template("Bad/FloatOverflow"),
     {"Templates/Bad/FloatOverflow.json: components[0] (TplProbe).speed: ", "within the range of a float",
      "1e+39"}},
    {"FloatFieldUnderflows",
     Template("Bad/FloatUnderflow"),
     {"Templates/Bad/FloatUnderflow.json: components[0] (TplProbe).speed: ", "within the range of a float"}},
    {"PixelsPerUnitRoundsToZero",
     [](AssetDatabase& db, World&) { db.LoadSprite("Images/tinyppu"); },
     {"Images/tinyppu.sprite.json: pixelsPerUnit: ", "within the range of a float"}},
    {"PixelsPerUnitRoundsToInfinity",
     [](AssetDatabase& db, World&) { db.LoadSprite("Images/hugeppu"); },
     {"Images/hugeppu.sprite.json: pixelsPerUnit: ", "within the range of a float"}},
    {"SpriteKeyNamesNoImage",
     Template("Bad/MissingSprite"),
     {"Templates/Bad/MissingSprite.json: components[0] (SpriteRenderer).sprite: no asset "
      "\"Images/deleted\""}},
    {"NumberTooLargeForADouble",
     Template("Bad/HugeNumber"),
     {"Templates/Bad/HugeNumber.json: line 4, column 50", "number overflow", "1e400"}},
    {"UnknownComponent",
     Template("Bad/UnknownComponent"),
     {"Templates/Bad/UnknownComponent.json: children[0].components[0]: ",
      "unknown component type \"Flamethrower\""}},
    {"UnknownField",
     Template("Bad/UnknownField"),
     {"Templates/Bad/UnknownField.json: components[1] (SpriteRenderer).colour: unknown field", "color",
      "sortingOrder"}},
    {"WrongShape",
     Template("Bad/WrongShape"),
     {"Templates/Bad/WrongShape.json: children[1].children[0].components[0] (TplProbe).offset: ",
      "expected [x, y, z]", "\"far\""}},
    {"WrongInteger", Template("Bad/WrongInteger"), {"(TplProbe).count: expected an integer, got 2.5"}},
    {"WrongAssetKey", Template("Bad/WrongAssetKey"), {"(TplProbe).sprite: expected an asset key", "got 5"}},
    {"WrongEnabled",
     Template("Bad/WrongEnabled"),
     {"components[0] (TplProbe).enabled: expected true or false"}},
    {"ReferenceShape",
     Template("Bad/ReferenceShape"),
     {"components[0] (TplProbe).target: expected an object reference {\"path\": \"A/B\"}", "\"Barrel\""}},
    {"BadPath",
     Template("Bad/BadPath"),
     {"Templates/Bad/BadPath.json: components[0] (TplProbe).target: no object at path \"Barrel/Nozzle\""}},
    {"BadPathInList", Template("Bad/BadPathInList"), {"(TplProbe).others: no object at path \"Ghost\""}},
    {"NoComponentAtPath",
     Template("Bad/NoComponent"),
     {"(TplProbe).barrelProbe: ", "\"Barrel\" has no TplProbe"}},
    {"UnknownLayer",
     Template("Bad/UnknownLayer"),
     {"Templates/Bad/UnknownLayer.json: children[0].layer: unknown layer \"Bulet\"", "Bullet", "Enemy"}},
    {"LayerOutOfRange",
     Template("Bad/LayerRange"),
     {"Templates/Bad/LayerRange.json: layer: layer must be 0..31, got 40"}},
    {"UnknownKey",
     Template("Bad/UnknownKey"),
     {"Templates/Bad/UnknownKey.json: chidren: unknown key", "children"}},
    {"NotAnObject",
     Template("Bad/NotAnObject"),
     {"Templates/Bad/NotAnObject.json: expected an object, got [1,2,3]"}},
    {"MissingType", Template("Bad/MissingType"), {"components[0]: a component needs \"type\""}},
    {"TemplateCycle",
     Template("Bad/CycleA"),
     {"Templates/Bad/CycleB.json: children[0].children[0].template: ",
      "template cycle: Bad/CycleA -> Bad/CycleB -> Bad/CycleA"}},
    {"MissingNestedTemplate",
     Template("Bad/MissingNested"),
     {"Templates/Bad/MissingNested.json: children[0].template: no template \"Tpl/Nope\""}},
    {"InstanceWithComponents",
     Template("Bad/InstanceWithComponents"),
     {"children[0].components: a template instance may only set"}},
    {"SceneSyntax", Scene("Syntax"), {"Scenes/Syntax.json: line 3, column 17"}},
    {"SceneBadPath",
     Scene("BadRef"),
     {"Scenes/BadRef.json: objects[1].components[0] (TplProbe).target: no object at path \"Missing/Thing\""}},
    {"SceneEmptyPath",
     Scene("RootPath"),
     {"Scenes/RootPath.json: objects[0].components[0] (TplProbe).self: no object at path \"\""}},
    {"SheetGridUneven",
     [](AssetDatabase& db, World&) { db.LoadSprite("Images/badgrid"); },
     {"Images/badgrid.sprite.json: grid: 7 columns and 2 rows do not divide the 50x20 image evenly"}},
    {"SheetRectOutside",
     [](AssetDatabase& db, World&) { db.LoadAllSprites("Images/outside"); },
     {"Images/outside.sprite.json: sprites[1].rect: ", "does not lie inside the 16x16 image"}},
    {"NotAPng",
     [](AssetDatabase& db, World&) { db.LoadSprite("Images/notpng"); },
     {"Images/notpng.png: is not a PNG image"}},
    {"BrokenWav",
     [](AssetDatabase& db, World&) { db.LoadClip("Audio/broken"); },
     {"Audio/broken.wav: WAV data chunk comes before the fmt chunk"}},
    {"WavDataCutShort",
     [](AssetDatabase& db, World&) { db.LoadClip("Audio/shortdata"); },
     {"Audio/shortdata.wav: WAV data chunk is cut short: its header gives 2000 bytes, the file holds 100"}},
    {"MaterialKind",
     [](AssetDatabase& db, World&) { db.LoadMaterial("Odd"); },
     {"Materials/Odd.json: kind: expected \"Plain\" or \"GoldGlow\", got \"Shiny\""}},
};

class TemplateErrorTest : public ::testing::TestWithParam<Fault> {
protected:
    void SetUp() override { fixtures::RegisterProbes(); }
    // Destroyed after the world, being declared first, so loaded assets outlast the objects built
    // from them.
    AssetDatabase db{{fixtures::SourceRoot()}};
    World world;
};

TEST_P(TemplateErrorTest, NamesTheFileThePlaceAndTheReason) {
    const Fault& fault = GetParam();
    std::string message;
    try {
        fault.load(db, world);
        // FAIL returns from the test, so the checks below run only when a LoadError was caught. An
        // exception of another type is not caught here and fails the test too.
        FAIL() << "no LoadError";
    } catch (const LoadError& e) {
        // Copied out because the exception ends with the handler.
        message = e.what();
    }
    for (const std::string& part : fault.expected)
        EXPECT_NE(message.find(part), std::string::npos) << message;
    // Nothing half-built is left in the world, and the fault is reported again next time.
    EXPECT_EQ(world.objectCount(), 0u);
    EXPECT_THROW(fault.load(db, world), LoadError);
}

// Replaces the default numbering, so one case can be picked by a name ending in /JsonSyntax.
std::string FaultName(const ::testing::TestParamInfo<Fault>& p) {
    return p.param.name;
}

INSTANTIATE_TEST_SUITE_P(Faults, TemplateErrorTest, ::testing::ValuesIn(kFaults), FaultName);

}  // namespace
