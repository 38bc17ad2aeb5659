// The game-over score stays readable in every colour band: in the battle scene the digits stand
// out from the outline drawn right around them (the panel behind is near black, so the darker
// bands get a light outline).
#include <string>
#include <vector>

#include "BattleSceneFixture.h"
#include "engine/text/RichText.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"

namespace {

struct BandCase {
    double seconds;     // the game clock at the defeat, which sets the score
    const char* color;  // the band's colour tag
};

class ScoreContrastTest : public battlescene::Fixture, public ::testing::WithParamInterface<BandCase> {
protected:
    ScoreContrastTest() : Fixture(7) {}
};

TEST_P(ScoreContrastTest, TheScoreStandsOutFromItsOutline) {
    ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
    Frame();
    Spawn::SetTotalTimer(GetParam().seconds);
    ReStart::ShowReStartUI(false);

    engine::Text& score = *ReStart::instance->ScoreText;
    ASSERT_NE(score.text.find(std::string("<color=") + GetParam().color + ">"), std::string::npos)
        << score.text;
    auto* outline = score.GetComponent<engine::Outline>();
    ASSERT_NE(outline, nullptr);
    EXPECT_GE(std::max(std::abs(outline->effectDistance.x), std::abs(outline->effectDistance.y)), 1.f);
    const engine::Color digits = ReStart::ScoreColor(score.text);
    EXPECT_GE(engine::Color::ContrastRatio(digits, outline->effectColor), 4.5f)
        << score.text << " on " << outline->effectColor.r << "," << outline->effectColor.g << ","
        << outline->effectColor.b;
}

// Above every band the score runs through the hues; each of them gets an outline it stands out from.
TEST(ScoreOutlineTest, EveryHueOfTheTopBandStandsOutFromItsOutline) {
    for (float hue = 0.f; hue <= 1.f; hue += 1.f / 64) {
        engine::Color c = engine::Color::HSVToRGB(hue, 1.f, 1.f);
        EXPECT_GE(engine::Color::ContrastRatio(c, ReStart::OutlineFor(c)), 4.5f) << hue;
    }
}

INSTANTIATE_TEST_SUITE_P(Bands, ScoreContrastTest,
                         ::testing::Values(BandCase{10, "purple"}, BandCase{100, "blue"},
                                           BandCase{400, "cyan"}, BandCase{1500, "green"},
                                           BandCase{5000, "yellow"}, BandCase{20000, "orange"},
                                           BandCase{80000, "red"}, BandCase{150000, "white"},
                                           BandCase{500000, "#4169e1"}, BandCase{5000000, "#FF00FF"}),
                         [](const ::testing::TestParamInfo<BandCase>& p) {
                             std::string name = p.param.color;
                             std::erase(name, '#');
                             return name;
                         });

}  // namespace
