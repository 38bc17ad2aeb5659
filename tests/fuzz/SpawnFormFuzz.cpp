// The custom spawn panel of the real battle: the input's lines fill the nine text fields, the
// next line's letters set the six check boxes and the one after picks the armour; the spawn
// button is pressed and the battle runs on.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "BattleWorld.h"
#include "FuzzSupport.h"
#include "Script/UI/Modifier.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"

namespace {

constexpr const char* kPanel = "PauseMenu/PauseWindow/ModifierUI/";
constexpr std::array<const char*, 9> kFields = {"敌人数量框", "指定行数框", "指定列数框",
                                                "指定血量框", "指定大小框", "指定速度框",
                                                "生成间隔框", "敌人伤害框", "防具血量框"};
constexpr std::array<const char*, 6> kBoxes = {"是否随机选择框", "是否超级选择框", "是否显血选择框",
                                               "是否僵尸选择框", "是史蒂夫选择框", "是否魅惑选择框"};

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

template <class T>
T* At(engine::World& world, const char* name) {
    engine::SceneObject* o = world.Find(std::string(kPanel) + name);
    T* c = o ? o->GetComponent<T>() : nullptr;
    if (!c) __builtin_trap();
    return c;
}

// The parsers refuse what is not a finite number and keep every value they take.
void CheckParsers(const std::string& text) {
    if (auto f = Modifier::ParseFloat(text); f && !std::isfinite(*f)) __builtin_trap();
    if (auto i = Modifier::ParseInt(text); i && Modifier::ParseInt(std::to_string(*i)) != i) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> lines = Lines(fuzz::AsText(data, size));
    for (const std::string& line : lines) CheckParsers(line);

    fuzz::BattleWorld battle;
    for (size_t i = 0; i < kFields.size(); ++i)
        At<engine::InputField>(battle.world, kFields[i])->SetText(i < lines.size() ? lines[i] : "");
    const std::string boxes = lines.size() > 9 ? lines[9] : "";
    for (size_t i = 0; i < kBoxes.size(); ++i)
        At<engine::Toggle>(battle.world, kBoxes[i])->SetIsOn(i < boxes.size() && (boxes[i] & 1));
    const std::string armour = lines.size() > 10 ? lines[10] : "";
    At<engine::Dropdown>(battle.world, "防具选择框")->SetValue(armour.empty() ? 0 : armour[0] % 8);
    battle.world.FindComponent<Modifier>(true)->StartSpawn();
    battle.Frames(6);
    return 0;
}
