// The text font is chosen through fontconfig; each case gives it a configuration whose only
// folder holds the fonts the case names, copied from the machine's own.
#include "WindowTestSupport.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "engine/render/DrawList.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/TextRenderer.h"

using namespace engine;
using namespace wintest;

namespace {

// A system font file by family and style ("" when the machine has none).
std::string SystemFont(const std::string& name) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    std::string path;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
            name.starts_with(reinterpret_cast<char*>(family)))
            path = reinterpret_cast<char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return path;
}

// The game's own list of the characters its texts show, without the explaining lines.
std::string GameCoverage() {
    std::ifstream in(std::filesystem::path(ARENA_SOURCE_ASSETS) / "Fonts/Coverage.txt");
    std::string all, line;
    while (std::getline(in, line))
        if (!line.starts_with('#')) all += line;
    return all;
}

// A fontconfig configuration whose only folder holds fonts copied from the machine's own,
// in force (FONTCONFIG_FILE) until it is destroyed.
class FontFolder {
public:
    FontFolder() {
        dir_ = std::filesystem::temp_directory_path() /
               ("arena_fonts_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "fonts");
        std::ofstream(dir_ / "fonts.conf")
            << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (dir_ / "fonts").string() << "</dir><cachedir>"
            << (dir_ / "cache").string() << "</cachedir></fontconfig>\n";
        if (const char* old = std::getenv("FONTCONFIG_FILE")) previous_ = old;
    }
    ~FontFolder() {
        if (previous_)
            ::setenv("FONTCONFIG_FILE", previous_->c_str(), 1);
        else
            ::unsetenv("FONTCONFIG_FILE");
        std::filesystem::remove_all(dir_);
    }
    FontFolder(const FontFolder&) = delete;
    FontFolder& operator=(const FontFolder&) = delete;

    // Copies the named system fonts in and makes the folder the only one; false when the
    // machine lacks one of them.
    bool UseOnly(const std::vector<std::string>& fonts) {
        for (const std::string& name : fonts) {
            std::string path = SystemFont(name);
            if (path.empty()) return false;
            std::filesystem::copy_file(path, dir_ / "fonts" / std::filesystem::path(path).filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        ::setenv("FONTCONFIG_FILE", (dir_ / "fonts.conf").c_str(), 1);
        return true;
    }

private:
    std::filesystem::path dir_;
    std::optional<std::string> previous_;
};

constexpr const char* kMissingFonts =
    "this machine lacks a font of the case (fonts-dejavu, fonts-wqy-microhei)";

struct FontCase {
    const char* name;
    std::vector<std::string> installed;
    const char* family;  // the default's family, "" for none
    bool chinese;
    std::vector<std::string> noticeSays;  // empty: no notice
};

class FontChoiceCases : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontChoiceCases, PicksTheFontAndTellsWhatToInstall) {
    const FontCase& c = GetParam();
    FontFolder folder;
    if (!folder.UseOnly(c.installed)) GTEST_SKIP() << kMissingFonts;
    FontLibrary fonts;
    fonts.SetCoverage(GameCoverage());
    EXPECT_EQ(fonts.defaultFamily(), c.family) << fonts.defaultPath();
    EXPECT_EQ(fonts.defaultHasChinese(), c.chinese);
    if (c.noticeSays.empty()) {
        EXPECT_EQ(fonts.notice(), "");
    }
    for (const std::string& part : c.noticeSays)
        EXPECT_NE(fonts.notice().find(part), std::string::npos) << fonts.notice();
    const FontFace* face = fonts.Face("", 24, false, false, 2);
    EXPECT_EQ(face != nullptr, std::string(c.family) != "");
    if (!face) {
        EXPECT_NE(fonts.lastError().find("fonts-wqy-microhei"), std::string::npos) << fonts.lastError();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Installed, FontChoiceCases,
    ::testing::Values(
        // A Latin-only machine: the sans face, not the first file fontconfig happens to list.
        FontCase{"OnlyDejaVu",
                 {"DejaVu Sans", "DejaVu Math TeX Gyre", "DejaVu Sans Mono", "DejaVu Serif"},
                 "DejaVu Sans",
                 false,
                 {"Chinese text shows as boxes", "fonts-wqy-microhei", "fonts-noto-cjk", "DejaVu Sans"}},
        // The Chinese font has every character of the game's texts; its proportional face wins
        // over the monospaced one in the same file and over the Latin fonts.
        FontCase{"DejaVuAndMicroHei",
                 {"DejaVu Sans", "DejaVu Math TeX Gyre", "WenQuanYi Micro Hei"},
                 "WenQuanYi Micro Hei",
                 true,
                 {}},
        FontCase{
            "NoFontAtAll", {}, "", false, {"No font is installed", "fonts-wqy-microhei", "fonts-noto-cjk"}}),
    [](const ::testing::TestParamInfo<FontCase>& p) { return p.param.name; });

TEST(FontChoiceTest, NewCoverageChoosesAgain) {
    FontFolder folder;
    if (!folder.UseOnly({"DejaVu Sans", "WenQuanYi Micro Hei"})) GTEST_SKIP() << kMissingFonts;
    FontLibrary fonts;
    fonts.SetCoverage("Score 42");
    EXPECT_FALSE(fonts.defaultHasChinese());
    const FontFace* latin = fonts.Face("", 20, false, false, 0);
    ASSERT_NE(latin, nullptr);
    const uint32_t latinId = latin->id;  // the face is closed when the default changes
    fonts.SetCoverage(GameCoverage());
    EXPECT_TRUE(fonts.defaultHasChinese());
    EXPECT_EQ(fonts.defaultFamily(), "WenQuanYi Micro Hei");
    const FontFace* chinese = fonts.Face("", 20, false, false, 0);
    ASSERT_NE(chinese, nullptr);
    EXPECT_NE(chinese->id, latinId);
}

// A Chinese font without one of the characters still beats a Latin one: most of the text reads.
TEST(FontChoiceTest, TheFontWithMostOfTheChineseWinsWhenNoneHasThemAll) {
    FontFolder folder;
    if (!folder.UseOnly({"DejaVu Sans", "WenQuanYi Micro Hei"})) GTEST_SKIP() << kMissingFonts;
    FontLibrary fonts;
    fonts.SetCoverage("中文\u9FEF Score");  // U+9FEF, an ideograph added after the font was made
    EXPECT_EQ(fonts.defaultFamily(), "WenQuanYi Micro Hei");
    EXPECT_FALSE(fonts.defaultHasChinese());
    EXPECT_NE(fonts.notice().find("has 2 of 3"), std::string::npos) << fonts.notice();
    EXPECT_NE(fonts.notice().find("fonts-noto-cjk"), std::string::npos) << fonts.notice();
}

// Text in a window: with only Latin fonts a Latin label still shows; with no font at all the
// window draws on without it.
class FontWindowTest : public WindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FontWindowTest, LatinTextShowsWithOnlyLatinFontsAndNothingBreaksWithoutAny) {
    const bool latinFonts = GetParam();
    FontFolder folder;
    if (!folder.UseOnly(latinFonts ? std::vector<std::string>{"DejaVu Sans"} : std::vector<std::string>{}))
        GTEST_SKIP() << kMissingFonts;
    OPEN_WINDOW_OR_SKIP();
    DrawText label;
    label.text = "Score 12345";
    label.style.fontSize = 80;
    label.style.color = {1, 1, 1, 1};
    label.style.alignment = TextAlignment::Left;
    label.rect = {100, 800, 1200, 120};  // logical, bottom-left origin
    DrawListSourceId id = AddDrawListSource(world, [&](World&, DrawList& out) { out.AddText(label); });
    world.Step(0.016f);
    world.Step(0.016f);
    Frame f = Capture();
    KeepScreenshot(latinFonts ? "font_latin_only" : "font_none");
    RemoveDrawListSource(id);

    FontLibrary& fonts = app->renderer().text().fonts();
    int x0 = 100 * 2 / 3, x1 = 1300 * 2 / 3, y0 = (1080 - 920) * 2 / 3, y1 = (1080 - 800) * 2 / 3;
    int white = f.Count(x0, y0, x1, y1, [](Rgb c) { return Near(c, {255, 255, 255}, 30); });
    if (latinFonts) {
        EXPECT_EQ(fonts.defaultFamily(), "DejaVu Sans");
        EXPECT_GT(white, 400) << "the label drew no letters";
    } else {
        EXPECT_EQ(fonts.defaultPath(), "");
        EXPECT_EQ(white, 0);
        EXPECT_NE(fonts.notice().find("No font is installed"), std::string::npos) << fonts.notice();
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontWindowTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "LatinOnly" : "None";
                         });

}  // namespace
