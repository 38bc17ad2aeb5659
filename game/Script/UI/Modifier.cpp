/*
 * Reads a form of text fields, toggles and a dropdown and passes the values to the spawner in one
 * call. Every number is parsed before the spawner is looked up, so a bad entry ends the request
 * with nothing spawned. The parsers share one convention: blanks around the number are trimmed,
 * one plus sign is dropped, and the rest must be consumed completely.
 */
#include "Script/UI/Modifier.h"

#include <charconv>
#include <cmath>
#include <string>

#include "Script/GameManager.h"
#include "Script/Spawn.h"

void Modifier::Describe(engine::TypeBuilder<Modifier>& t) {
    t.Field("敌人数量框", &Modifier::敌人数量框)
        .Field("指定行数框", &Modifier::指定行数框)
        .Field("指定列数框", &Modifier::指定列数框)
        .Field("指定血量框", &Modifier::指定血量框)
        .Field("指定大小框", &Modifier::指定大小框)
        .Field("指定速度框", &Modifier::指定速度框)
        .Field("生成间隔框", &Modifier::生成间隔框)
        .Field("敌人伤害框", &Modifier::敌人伤害框)
        .Field("防具血量框", &Modifier::防具血量框)
        .Field("是否随机选择框", &Modifier::是否随机选择框)
        .Field("是否超级选择框", &Modifier::是否超级选择框)
        .Field("是否显血选择框", &Modifier::是否显血选择框)
        .Field("是否僵尸选择框", &Modifier::是否僵尸选择框)
        .Field("是史蒂夫选择框", &Modifier::是史蒂夫选择框)
        .Field("是否魅惑选择框", &Modifier::是否魅惑选择框)
        .Field("防具选择框", &Modifier::防具选择框);
    t.Method("StartSpawn", &Modifier::StartSpawn);
}

namespace {

std::string_view Trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// from_chars takes no leading '+'; a sign may only be followed by a digit or a point.
std::string_view WithoutPlus(std::string_view s) {
    // "+5" becomes "5", while "+-5" and a lone "+" keep their plus and fail in the parser, so a
    // doubled sign doesn't slip through.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}

template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    const std::string_view s = WithoutPlus(Trimmed(text));
    if (s.empty()) return std::nullopt;
    T value{};
    // The general format takes "1.5" and also exponents such as "15e-1".
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // Checking the end pointer rejects trailing text: "12abc" parses as 12 but stops early. The
    // error code covers text without a number and values out of range.
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// A missing field reads as empty text, which the required numbers treat like a field left blank.
std::string TextOf(const engine::Handle<engine::InputField>& field) {
    const engine::InputField* f = field.get();
    return f ? f->text() : std::string();
}

bool IsOn(const engine::Handle<engine::Toggle>& box) {
    const engine::Toggle* t = box.get();
    return t && t->isOn();
}

}  // namespace

// 2147483647 is accepted and 2147483648 is out of range. "3.5" is refused because parsing stops at
// the point.
std::optional<int> Modifier::ParseInt(std::string_view text) {
    const std::string_view s = WithoutPlus(Trimmed(text));
    if (s.empty()) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<float> Modifier::ParseFloat(std::string_view text) {
    const std::optional<float> v = ParseWhole<float>(text);
    // from_chars also understands "inf" and "nan", which are not usable as sizes, speeds or
    // intervals.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

void Modifier::StartSpawn() {
    const auto count = ParseInt(TextOf(敌人数量框));
    const auto rows = ParseFloat(TextOf(指定行数框));
    const auto columns = ParseFloat(TextOf(指定列数框));
    const auto hp = ParseInt(TextOf(指定血量框));
    const auto size = ParseFloat(TextOf(指定大小框));
    const auto speed = ParseFloat(TextOf(指定速度框));
    const auto interval = ParseFloat(TextOf(生成间隔框));
    const auto damage = ParseInt(TextOf(敌人伤害框));
    if (!count || !rows || !columns || !hp || !size || !speed || !interval || !damage) return;
    const std::string armorText = TextOf(防具血量框);
    int armorHp = 0;
    // This is the one number that may be left blank, meaning 0. Text that is present must parse,
    // so a field holding just a space still drops the request.
    if (!armorText.empty()) {
        const auto parsed = ParseInt(armorText);
        if (!parsed) return;
        armorHp = *parsed;
    }
    GameManager* manager = GameManager::instance.get();
    Spawn* spawner = manager ? manager->SpawnScript.get() : nullptr;
    if (!spawner) return;
    const engine::Dropdown* armour = 防具选择框.get();
    // The option index is cast straight to the enum, so the dropdown's order has to match the
    // enum's values. Without a dropdown the value is 0.
    const auto armor = static_cast<GameManager::ArmorType>(armour ? armour->value() : 0);
    spawner->SpawnBrian(*count, *rows, *columns, *hp, *size, *speed, *interval, *damage, armorHp,
                        IsOn(是否随机选择框), IsOn(是否超级选择框), IsOn(是否显血选择框),
                        IsOn(是否僵尸选择框), IsOn(是史蒂夫选择框), IsOn(是否魅惑选择框), armor);
}
