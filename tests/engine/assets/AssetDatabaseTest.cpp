/*
 * Looks up sprites, clips, materials, layers, templates and scenes by key in small fixture folders
 * and compares the results with values known from those files. Each fixture test gets its own
 * database over two roots, a source folder and a generated one. Repeated lookups are expected to
 * return the same pointer, and unknown or malformed keys an empty result instead of an exception.
 * The last test leaves the fixtures and checks the shared default database against the build's
 * real folders.
 */
#include "engine/assets/AssetDatabase.h"

#include <gtest/gtest.h>

#include "TemplateProbes.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// A new database is built for every test, so nothing loaded by one test can satisfy a lookup in
// another.
class AssetDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { fixtures::RegisterProbes(); }
    AssetDatabase db{{fixtures::SourceRoot(), fixtures::GeneratedRoot()}};
};

TEST_F(AssetDatabaseTest, AnImageIsOneSpriteOfItsWholeSizeReadFromThePngHeader) {
    const Sprite* s = db.LoadSprite("Images/pea");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, "pea");
    EXPECT_EQ(s->rect, (Rect{0, 0, 32, 16}));
    EXPECT_FLOAT_EQ(s->pixelsPerUnit, 100.f);
    EXPECT_EQ(s->pivot, Vec2(0.5f, 0.5f));
    EXPECT_EQ(std::filesystem::path(s->texturePath), fixtures::SourceRoot() / "Images/pea.png");
    // Compares addresses, not contents: a second lookup has to return the sprite already made.
    EXPECT_EQ(db.LoadSprite("Images/pea"), s);
    EXPECT_EQ(db.LoadAllSprites("Images/pea"), (std::vector<const Sprite*>{s}));

    const Sprite* tall = db.LoadSprite("Images/glow");  // only in the second root
    ASSERT_NE(tall, nullptr);
    // Taller than wide, unlike pea's 32 by 16, so the pair would expose swapped width and height.
    EXPECT_EQ(tall->rect, (Rect{0, 0, 8, 24}));
}

TEST_F(AssetDatabaseTest, AGridSheetNamesItsCellsRowByRowFromTheTopLeft) {
    std::vector<const Sprite*> all = db.LoadAllSprites("Images/bars");
    ASSERT_EQ(all.size(), 14u);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->name, "bars_" + std::to_string(i));
        EXPECT_FLOAT_EQ(all[i]->pixelsPerUnit, 10.f);
    }
    // Cells are 10 pixels square and seven to a row. Cell 3 starts at x = 3 * 10 in the first row;
    // cell 8 is 1 * 7 + 1, so it is the second cell of the second row, at (10, 10).
    EXPECT_EQ(all[3]->rect, (Rect{30, 0, 10, 10}));
    EXPECT_EQ(all[8]->rect, (Rect{10, 10, 10, 10}));
    EXPECT_EQ(db.LoadSprite("Images/bars/bars_8"), all[8]);
    // The sheet's own key gives its first cell.
    EXPECT_EQ(db.LoadSprite("Images/bars"), all[0]);
    // One past the last cell, since fourteen cells are numbered 0 to 13.
    EXPECT_EQ(db.LoadSprite("Images/bars/bars_14"), nullptr);
    EXPECT_EQ(db.LoadAllSprites("Images/bars"), all);  // the same sprites every time
}

TEST_F(AssetDatabaseTest, AListedSheetKeepsItsOrderRectsAndPivots) {
    std::vector<const Sprite*> all = db.LoadAllSprites("Images/icons");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->name, "heart");
    EXPECT_EQ(all[1]->name, "star");
    EXPECT_EQ(all[2]->name, "dot");
    EXPECT_EQ(all[1]->rect, (Rect{32, 8, 16, 24}));
    EXPECT_EQ(all[0]->pivot, Vec2(0.5f, 0.f));  // the sheet's pivot
    EXPECT_EQ(all[1]->pivot, Vec2(0.f, 1.f));   // its own
    EXPECT_FLOAT_EQ(all[2]->pixelsPerUnit, 50.f);
    // Pixels divided by pixels per unit: 16 / 50 = 0.32 wide and 24 / 50 = 0.48 high.
    EXPECT_EQ(all[1]->worldSize(), Vec2(16.f / 50.f, 24.f / 50.f));
    EXPECT_EQ(db.LoadSprite("Images/icons/star"), all[1]);
    EXPECT_EQ(db.LoadSprite("Images/icons/moon"), nullptr);
}

TEST_F(AssetDatabaseTest, MissingSpritesAreEmpty) {
    EXPECT_EQ(db.LoadSprite("Images/nothing"), nullptr);
    // Has the shape of a sheet key followed by a cell name, so the lookup has to cope with the
    // sheet itself being absent.
    EXPECT_EQ(db.LoadSprite("Images/nothing/at_all"), nullptr);
    EXPECT_TRUE(db.LoadAllSprites("Images/nothing").empty());
}

TEST_F(AssetDatabaseTest, ClipLengthsComeFromTheWavHeader) {
    const AudioClip* beep = db.LoadClip("Audio/beep");  // 8 kHz mono 8-bit, 2000 samples
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->name, "beep");
    // 2000 samples at 8000 per second last 0.25 s.
    EXPECT_FLOAT_EQ(beep->length, 0.25f);
    EXPECT_EQ(std::filesystem::path(beep->path), fixtures::SourceRoot() / "Audio/beep.wav");
    EXPECT_EQ(db.LoadClip("Audio/beep"), beep);

    const AudioClip* stereo = db.LoadClip("Audio/stereo");  // 4 kHz stereo 16-bit behind an odd-sized chunk
    ASSERT_NE(stereo, nullptr);
    // At 4000 frames per second this is 400 frames of 4 bytes each. Counting both channels as
    // separate samples would give 0.2. RIFF pads odd-sized chunks to an even length, so a reader
    // that ignores the padding would miss the data chunk.
    EXPECT_FLOAT_EQ(stereo->length, 0.1f);

    const AudioClip* ogg = db.LoadClip("Audio/theme");
    ASSERT_NE(ogg, nullptr);
    // The key carries no extension; the database finds which audio format exists.
    EXPECT_EQ(std::filesystem::path(ogg->path).extension(), ".ogg");
    EXPECT_EQ(db.LoadClip("Audio/silence"), nullptr);
}

TEST_F(AssetDatabaseTest, MaterialsComeFromTheirFiles) {
    const Material* gold = db.LoadMaterial("Gold");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->name, "Gold");
    EXPECT_EQ(gold->kind, MaterialKind::GoldGlow);
    EXPECT_EQ(gold->color, Color(1, 0.8f, 0, 0.5f));
    EXPECT_EQ(db.LoadMaterial("Gold"), gold);
    EXPECT_EQ(db.LoadMaterial("Lead"), nullptr);
    EXPECT_EQ(db.LoadMaterial(""), nullptr);
}

TEST_F(AssetDatabaseTest, LayerNamesComeFromThePhysicsFile) {
    EXPECT_EQ(db.LayerByName("Bullet"), 8);
    EXPECT_EQ(db.LayerByName("Default"), 0);
    EXPECT_EQ(db.LayerByName("Water"), std::nullopt);
    AssetDatabase bare({fixtures::GeneratedRoot()});  // no Physics/Layers.json there
    // Layer 0 is known even without a layers file, while other names depend on it.
    EXPECT_EQ(bare.LayerByName("Default"), 0);
    EXPECT_EQ(bare.LayerByName("Bullet"), std::nullopt);
}

TEST_F(AssetDatabaseTest, KeysThatCouldLeaveTheRootsFindNothing) {
    // Each of these would reach a real file if it were taken as a path.
    const auto outside = fixtures::Dir() / "Outside.json";
    // Without these two checks a missing fixture file would make the lookups below return null for
    // the wrong reason.
    ASSERT_TRUE(std::filesystem::exists(outside));
    ASSERT_TRUE(std::filesystem::exists(fixtures::SourceRoot() / "Templates/../../Outside.json"));
    EXPECT_EQ(db.LoadTemplate("../../Outside"), nullptr);
    // This key and the next two would end up inside the roots, yet they are refused as well: dot
    // segments and empty segments are not accepted even when harmless.
    EXPECT_EQ(db.LoadTemplate("Tpl/../Tpl/Leaf"), nullptr);
    EXPECT_EQ(db.LoadTemplate("./Tpl/Leaf"), nullptr);
    EXPECT_EQ(db.LoadTemplate("Tpl//Leaf"), nullptr);
    EXPECT_EQ(db.LoadTemplate("Tpl\\Leaf"), nullptr);
    EXPECT_EQ(db.LoadTemplate((fixtures::SourceRoot() / "Templates/Tpl/Leaf").string()), nullptr);
    EXPECT_EQ(db.LoadSprite("Images/../Images/pea"), nullptr);
    EXPECT_EQ(db.LoadClip("../assets/Audio/beep"), nullptr);
    EXPECT_EQ(db.LoadMaterial("../Materials/Gold"), nullptr);
    EXPECT_TRUE(db.LoadAllSprites("/Images/bars").empty());
    // Resolve reports a refused key as an empty path, where the loaders return null.
    EXPECT_TRUE(db.Resolve(outside.string()).empty());
    EXPECT_TRUE(db.Resolve("../Outside.json").empty());
    World world;
    EXPECT_FALSE(db.BuildScene(world, "../Scenes/Menu"));
    // The same files under plain keys are found.
    EXPECT_NE(db.LoadTemplate("Tpl/Leaf"), nullptr);
    // Shows that the refusals above come from the form of the keys and not from a database that
    // finds nothing.
    EXPECT_EQ(db.Resolve("Images/pea.png"), fixtures::SourceRoot() / "Images/pea.png");
}

TEST(AssetDatabaseDefault, UsesTheSourceAndGeneratedFoldersOfTheBuild) {
    // Holds only the folders that exist, source before generated, because the default database is
    // expected to drop missing roots and keep that order.
    std::vector<std::filesystem::path> expected;
    for (const char* dir : {ARENA_SOURCE_ASSETS, ARENA_GENERATED_ASSETS})
        if (std::filesystem::is_directory(dir)) expected.emplace_back(dir);
    if (expected.empty()) GTEST_SKIP() << "the build's asset folders are not there";
    EXPECT_EQ(AssetDatabase::Default().roots(), expected);
    // Two calls have to give the same object, not equal copies.
    EXPECT_EQ(&AssetDatabase::Default(), &AssetDatabase::Default());
}

}  // namespace
