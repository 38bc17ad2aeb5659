// The heads-up display of the real battle scene: the progress bar's value, stage, marker and
// projectile icon, the sun display following the balance, and the music volume with its label.
#include <gtest/gtest.h>

#include <string>

#include "BattleSceneFixture.h"
#include "Script/UI/DisplaySunlight.h"
#include "Script/UI/Music.h"
#include "Script/UI/ProgressBar.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"

namespace {

// The volume runs from 0 to 1, and the label is compared whole, so its prefix and percent sign
// count as well as the number.
struct LabelCase {
    float volume;
    const char* label;
};

class MusicLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(MusicLabelTest, ShowsThePercentageWithHalvesToEven) {
    EXPECT_EQ(Music::VolumeLabel(GetParam().volume), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Volumes, MusicLabelTest,
                         ::testing::Values(LabelCase{0.5f, "音乐:50%"}, LabelCase{0.125f, "音乐:12%"},
                                           LabelCase{0.375f, "音乐:38%"}, LabelCase{0.f, "音乐:0%"},
                                           LabelCase{1.f, "音乐:100%"}, LabelCase{0.994f, "音乐:99%"}));

// Both pointers are looked up again in the freshly loaded scene for each test. A failed assertion
// in SetUp makes gtest skip the test body, so the cases can use them without a null check.
class HudSceneTest : public battlescene::Fixture {
protected:
    HudSceneTest() : Fixture(7100) {}
    void SetUp() override {
        Fixture::SetUp();
        ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
        Frame();
        bar = world.FindComponent<ProgressBar>();
        music = world.FindComponent<Music>();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(music, nullptr);
    }
    // This is a local position, in the same unscaled units as the rect width below, so the two can
    // be compared at whatever scale the canvas has.
    float MarkerX() const { return bar->Brain.get()->transform().localPosition().x; }
    float BarWidth() const { return bar->GetComponent<engine::RectTransform>()->rect().width; }

    ProgressBar* bar = nullptr;
    Music* music = nullptr;
};

TEST_F(HudSceneTest, TheBarFindsItsPartsByName) {
    EXPECT_EQ(bar->progressBarUI.get(), bar->GetComponent<engine::Slider>());
    ASSERT_NE(bar->Brain.get(), nullptr);
    EXPECT_EQ(bar->Brain.get()->name(), "Brain");
    ASSERT_NE(bar->StageText.get(), nullptr);
    ASSERT_NE(bar->CurrentProjectileImage.get(), nullptr);
    // The icon test indexes entries 0 to 4, so a shorter list would be read out of bounds there.
    EXPECT_GE(bar->weaponIconSprites.size(), 5u);
}

// The share is 0.5 minus totalTimer / 10000: 0 puts the marker half a width right of the centre,
// 2500 a quarter right, 10000 half a width left.
struct MarkerCase {
    double totalTimer;
    float share;  // of the bar's width, from its centre
};

class HudMarkerTest : public HudSceneTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(HudMarkerTest, TheMarkerWalksFromTheRightEndToTheLeft) {
    Spawn::SetTotalTimer(GetParam().totalTimer);
    Frame();
    // The clock is read back after the frame rather than taken from the parameter, so an advance
    // during that frame does not spoil the comparison. At 5000 the slider should read 5000 / 10000
    // * 100 = 50.
    const double expectedValue = Spawn::TotalTimer / 10000.0 * 100.0;
    EXPECT_NEAR(bar->progressBarUI.get()->value(), expectedValue, 0.01);
    EXPECT_NEAR(MarkerX(), GetParam().share * BarWidth(), 0.1f);
    EXPECT_EQ(bar->StageText.get()->text, std::to_string(Spawn::TotalLevel));
}

INSTANTIATE_TEST_SUITE_P(Times, HudMarkerTest,
                         ::testing::Values(MarkerCase{0, 0.5f}, MarkerCase{5000, 0.f},
                                           MarkerCase{2500, 0.25f}, MarkerCase{10000, -0.5f}));

TEST_F(HudSceneTest, TheStageLabelFollowsTheWaveStage) {
    Spawn::SetTotalTimer(5000);
    Frames(2);
    // Without a stage above zero, a label stuck at "0" would pass the next check.
    ASSERT_GT(Spawn::TotalLevel, 0u);
    EXPECT_EQ(bar->StageText.get()->text, std::to_string(Spawn::TotalLevel));
}

TEST_F(HudSceneTest, TheIconFollowsTheSelectedKindAndKeepsTheLastForKindsWithoutOne) {
    using P = GameManager::ProjectileType;
    engine::Image* icon = bar->CurrentProjectileImage.get();
    // Entry is the index into weaponIconSprites. Cactus uses entry 0 and comes last, so the icon
    // has to change back from entry 4 for it to pass.
    const struct {
        P kind;
        size_t entry;
    } cases[] = {{P::Star, 1}, {P::Diamond, 2}, {P::Chomper, 3}, {P::SnowPea, 4}, {P::Cactus, 0}};
    for (const auto& c : cases) {
        WeaponSwitcher::currentProjectileType = c.kind;
        bar->UpdateWeaponIcon();
        EXPECT_EQ(icon->sprite, bar->weaponIconSprites[c.entry]) << static_cast<int>(c.kind);
    }
    // Diamond is selected first to put a known sprite, entry 2, on the image. Hammer has no entry,
    // so the update must leave that sprite there.
    WeaponSwitcher::currentProjectileType = P::Diamond;
    bar->UpdateWeaponIcon();
    WeaponSwitcher::currentProjectileType = P::Hammer;
    bar->UpdateWeaponIcon();
    EXPECT_EQ(icon->sprite, bar->weaponIconSprites[2]);
    // If entries 2 and 0 were the same sprite, falling back to the first icon would look just like
    // keeping the last one.
    EXPECT_NE(bar->weaponIconSprites[2], bar->weaponIconSprites[0]);
}

TEST_F(HudSceneTest, TheSunDisplayShowsTheBalanceEveryFrame) {
    auto* display = world.FindComponent<DisplaySunlight>();
    ASSERT_NE(display, nullptr);
    GameManager::Sun = 1234;
    Frame();
    EXPECT_EQ(display->SunText.get()->text, "1234");
    // This is the largest 32-bit unsigned value; formatting it as a signed number would show -1.
    GameManager::Sun = 4294967295u;
    Frame();
    EXPECT_EQ(display->SunText.get()->text, "4294967295");
}

// However long the balance, its digits stay clear of the sun icon and inside the panel: a long
// one is drawn smaller.
TEST_F(HudSceneTest, TheSunDigitsFitBesideTheIcon) {
    auto* display = world.FindComponent<DisplaySunlight>();
    ASSERT_NE(display, nullptr);
    engine::Text* label = display->SunText.get();
    auto* panel = display->GetComponent<engine::RectTransform>();
    auto* icon = world.Find("Canvas/SunDisplay/SunIcon")->GetComponent<engine::RectTransform>();
    // The balances run from one digit to ten, the most a 32-bit value can have.
    for (uint32_t sun : {0u, 1234u, 99999u, 1234567u, 4294967295u}) {
        SCOPED_TRACE(sun);
        GameManager::Sun = sun;
        Frame();
        const engine::Rect box = label->GetComponent<engine::RectTransform>()->screenRect();
        // The ratio of the label's width on screen to its own unscaled width turns text
        // measurements into screen units, which the icon and panel rectangles below use.
        const float scale = box.width / label->GetComponent<engine::RectTransform>()->rect().width;
        // The width is measured at the font size really drawn, not the nominal one, because a long
        // balance may have been shrunk.
        const float digits =
            scale * engine::TextMeasurer::Current().Width(
                        label->text, static_cast<float>(label->drawnFontSize()), label->bold());
        // The digits are taken as centred in the label's box. With a box at x 100, 200 wide, and
        // digits 80 wide, they reach from 160 to 240.
        const float left = box.x + (box.width - digits) / 2, right = left + digits;
        EXPECT_GE(left, icon->screenRect().xMax()) << "digits over the icon";
        EXPECT_LE(right, panel->screenRect().xMax());
        // Shrinking everything would also satisfy the two bounds above, so a short balance must
        // keep its full size.
        if (sun < 1000) {
            EXPECT_EQ(label->drawnFontSize(), label->fontSize) << "a short balance keeps its size";
        }
    }
}

TEST_F(HudSceneTest, TheSliderSetsTheLoopingMusicsVolumeAndLabel) {
    engine::AudioSource* source = music->As.get();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip, nullptr);
    EXPECT_TRUE(source->loop);
    EXPECT_TRUE(source->isPlaying());
    // The value is set on the slider alone; the frame that follows has to carry it to both the
    // audio source and the label.
    music->VolumeSlider.get()->SetValue(0.125f);
    Frame();
    EXPECT_FLOAT_EQ(source->volume, 0.125f);
    EXPECT_EQ(music->AudioText.get()->text, "音乐:12%");
}

TEST_F(HudSceneTest, AVolumeStepMovesTheSliderByAtMostOneWithinItsRange) {
    engine::Slider* slider = music->VolumeSlider.get();
    slider->SetValue(0.2f);
    // The step of 5 is cut to 1, and 0.2 + 1 = 1.2 then stops at the slider's maximum of 1. The
    // last step is cut to -1, so 0.7 ends at the minimum of 0. No frame is needed in between, as
    // the call changes the slider at once.
    music->ChangeMusicValue(5.f);
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    music->ChangeMusicValue(-0.3f);
    EXPECT_FLOAT_EQ(slider->value(), 0.7f);
    music->ChangeMusicValue(-5.f);
    EXPECT_FLOAT_EQ(slider->value(), 0.f);
}

}  // namespace
