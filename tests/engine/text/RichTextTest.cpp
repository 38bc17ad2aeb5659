/*
 * Parses marked-up strings into styled runs and compares them, run by run, with the text and look
 * expected, then does the same for the UTF-8 decoder and its code points. Nearly every rich-text
 * case goes through one helper that starts from the default base style, so a case spells out only
 * what differs from plain white text. Bad markup is never an error here: it has to come back as
 * visible text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/RichText.h"
#include "engine/text/Utf8.h"

using namespace engine;

namespace {

// One run as it should come out. The defaults are the look of untagged text under RichTextBase{},
// so {"x", kWhite} means no tag is in force.
struct Expected {
    std::string text;
    Color color;
    bool bold = false;
    bool italic = false;
    float size = 36;
};

const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};

// Holds the number of runs first, because the loop indexes both lists with the same i. A fatal
// failure here returns from this helper only; the calling test goes on to its next case.
void ExpectRuns(std::string_view source, const std::vector<Expected>& want) {
    std::vector<TextRun> runs;
    ParseRichText(source, RichTextBase{}, runs);
    ASSERT_EQ(runs.size(), want.size()) << source;
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(std::string(source) + " run " + std::to_string(i));
        // A run is turned back into text through the string it was parsed from, so source has to
        // outlive the runs.
        EXPECT_EQ(std::string(runs[i].textIn(source)), want[i].text);
        // One step of an 8-bit channel is 1/255, about 0.0039, so this tolerance forgives rounding
        // but not a channel that is off by one.
        EXPECT_NEAR(runs[i].color.r, want[i].color.r, 1e-3);
        EXPECT_NEAR(runs[i].color.g, want[i].color.g, 1e-3);
        EXPECT_NEAR(runs[i].color.b, want[i].color.b, 1e-3);
        EXPECT_NEAR(runs[i].color.a, want[i].color.a, 1e-3);
        EXPECT_EQ(runs[i].bold, want[i].bold);
        EXPECT_EQ(runs[i].italic, want[i].italic);
        EXPECT_FLOAT_EQ(runs[i].size, want[i].size);
    }
}

TEST(RichText, ColourTagsFromTheGameTexts) {
    ExpectRuns("血量:<color=red>12点</color>", {{"血量:", kWhite}, {"12点", kRed}});
    ExpectRuns("您已经<color=red>没有重生机会了!</color>", {{"您已经", kWhite}, {"没有重生机会了!", kRed}});
    // Six digits give red, green and blue and leave alpha at 1: 41 69 e1 is 65, 105 and 225 out of
    // 255.
    ExpectRuns("<color=#4169e1>99</color>", {{"99", {0x41 / 255.f, 0x69 / 255.f, 0xe1 / 255.f, 1}}});
    // With eight digits the last pair is alpha: 80 is 128 out of 255.
    ExpectRuns("<color=#FF00FF80>x</color>y", {{"x", {1, 0, 1, 128 / 255.f}}, {"y", kWhite}});
}

TEST(RichText, EveryNamedColour) {
    struct Case {
        const char* name;
        Color color;
    };
    // Green is the half-bright 128, as in the HTML colour names, not a full 255; purple and grey
    // use 128 too.
    const Case cases[] = {
        {"red", {1, 0, 0, 1}},
        {"yellow", {1, 1, 0, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"green", {0, 128 / 255.f, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"purple", {128 / 255.f, 0, 128 / 255.f, 1}},
        {"orange", {1, 165 / 255.f, 0, 1}},
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"grey", {128 / 255.f, 128 / 255.f, 128 / 255.f, 1}},
    };
    for (const Case& c : cases) {
        std::string src = std::string("<color=") + c.name + ">n</color>";
        ExpectRuns(src, {{"n", c.color}});
    }
}

TEST(RichText, NestedTagsRestoreTheOuterLook) {
    // A closing tag goes back to the look before its opening tag, not to the base look: d is red
    // again after the blue c.
    ExpectRuns("a<color=red>b<color=blue>c</color>d</color>e",
               {{"a", kWhite}, {"b", kRed}, {"c", {0, 0, 1, 1}}, {"d", kRed}, {"e", kWhite}});
    ExpectRuns("<b>x<i>y</i></b>z", {{"x", kWhite, true}, {"y", kWhite, true, true}, {"z", kWhite}});
    // The percentage is taken of the base size: 50% of 36 is 18, and the 72 before it has already
    // been closed.
    ExpectRuns("<size=72>big</size><size=50%>half</size>",
               {{"big", kWhite, false, false, 72}, {"half", kWhite, false, false, 18}});
    // Closing an outer tag also closes what was opened inside it.
    ExpectRuns("<color=red><b>x</color>y", {{"x", kRed, true}, {"y", kWhite}});
}

TEST(RichText, MalformedTagsStayAsText) {
    struct Case {
        const char* source;
        std::vector<Expected> runs;
    };
    // A rejected tag stays in the text, and so does the closing tag that follows it, since nothing
    // is open for it to close. The last three cases are accepted: an unclosed tag holds to the
    // end, quotes round the value are dropped, and case does not matter.
    const std::vector<Case> cases = {
        {"1 < 2", {{"1 < 2", kWhite}}},
        {"<color=nosuch>x</color>", {{"<color=nosuch>x</color>", kWhite}}},
        {"<color=#12>x", {{"<color=#12>x", kWhite}}},
        {"</color>x", {{"</color>x", kWhite}}},
        {"<unknown>x", {{"<unknown>x", kWhite}}},
        {"<size=abc>x", {{"<size=abc>x", kWhite}}},
        {"<size=-5>x", {{"<size=-5>x", kWhite}}},
        // A size no font can take: infinite as written, or once the percentage is applied.
        {"<size=inf>x", {{"<size=inf>x", kWhite}}},
        {"<size=1e39>x", {{"<size=1e39>x", kWhite}}},
        {"<size=3e38%>x", {{"<size=3e38%>x", kWhite}}},
        {"a<color=red", {{"a<color=red", kWhite}}},
        {"<color=red>open to the end", {{"open to the end", kRed}}},
        {"<color=\"yellow\">q</color>", {{"q", {1, 1, 0, 1}}}},
        {"<COLOR=RED>up</COLOR>", {{"up", kRed}}},
    };
    for (const Case& c : cases) ExpectRuns(c.source, c.runs);
}

TEST(RichText, EmptyRunsVanish) {
    ExpectRuns("<color=red></color>x", {{"x", kWhite}});
    // Runs of equal look are not joined: a and b are both red yet stay two runs, while the empty
    // bold run between them disappears.
    ExpectRuns("<color=red>a</color><b></b><color=red>b</color>", {{"a", kRed}, {"b", kRed}});
    ExpectRuns("", {});
}

TEST(RichText, PlainRunKeepsTagsAsWritten) {
    std::vector<TextRun> runs;
    std::string_view src = "<color=red>x</color>";
    PlainTextRun(src, RichTextBase{}, runs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].textIn(src), src);
}

TEST(Utf8, DecodesAndReplacesBrokenSequences) {
    struct Case {
        std::string bytes;
        std::vector<char32_t> cps;
    };
    // Each byte of a broken sequence is replaced on its own: the two truncated bytes give two
    // replacements and the surrogate's three give three. FF takes only itself, so the z after it
    // survives.
    const std::vector<Case> cases = {
        {"A", {U'A'}},
        {"\xE4\xBD\xA0\xE5\xA5\xBD", {U'你', U'好'}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xE4\xBD", {kReplacementChar, kReplacementChar}},                        // truncated
        {"\xC0\xAF", {kReplacementChar, kReplacementChar}},                        // overlong
        {"\xED\xA0\x80", {kReplacementChar, kReplacementChar, kReplacementChar}},  // surrogate
        {"\xFFz", {kReplacementChar, U'z'}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> got;
        // NextCodepoint moves i past what it read; it has to advance on bad bytes as well, or this
        // loop would never end.
        for (size_t i = 0; i < c.bytes.size();) got.push_back(NextCodepoint(c.bytes, i));
        EXPECT_EQ(got, c.cps);
    }
}

}  // namespace

// Text full of '<' (pasted or typed) stays text up to the first real tag, and a body too long to
// be any tag is text too, even when it ends in '>'.
TEST(RichTextTest, StrayOpenBracketsStayTextAndTagsAfterThemStillWork) {
    const std::string brackets(1000, '<');
    ExpectRuns(brackets + "<b>x</b>", {{brackets, kWhite}, {"x", kWhite, true}});
    // Without the hundred spaces this would be a valid red tag, so only the length of the body
    // makes it text.
    const std::string longBody = "<color=red" + std::string(100, ' ') + ">y";
    ExpectRuns(longBody, {{longBody, kWhite}});
    ExpectRuns("<<color=red>z</color>", {{"<", kWhite}, {"z", kRed}});
}
