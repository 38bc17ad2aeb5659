// The text font is chosen by the characters listed in Fonts/Coverage.txt; a text of the game
// with a character missing from the list could get a font without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "engine/text/Utf8.h"

namespace {

namespace fs = std::filesystem;

bool IsChinese(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void AddChinese(const std::string& text, std::set<char32_t>& out) {
    for (size_t i = 0; i < text.size();) {
        char32_t c = engine::NextCodepoint(text, i);
        if (IsChinese(c)) out.insert(c);
    }
}

TEST(FontCoverageTest, ListHoldsEveryChineseCharacterOfTheGamesTextsAndScenes) {
    const fs::path assets = ARENA_SOURCE_ASSETS;
    std::set<char32_t> listed;
    AddChinese(ReadFile(assets / "Fonts/Coverage.txt"), listed);
    ASSERT_FALSE(listed.empty());

    std::set<char32_t> used;
    for (const fs::path& root : {assets / "Scenes", assets / "Templates", assets.parent_path() / "game"})
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file()) AddChinese(ReadFile(entry.path()), used);
    ASSERT_FALSE(used.empty());

    std::string missing;
    for (char32_t c : used)
        if (!listed.count(c)) missing += fmt::format("U+{:04X} ", static_cast<uint32_t>(c));
    EXPECT_EQ(missing, "") << "add these to assets/Fonts/Coverage.txt";
}

}  // namespace
