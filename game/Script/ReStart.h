#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// The game-over panel: how long the player lasted, the revives left and the score, over a
// frozen battle. Restart spends a revive (the character comes back, the house is repaired and
// the battle goes on) or, with none left, starts the battle over.
class ReStart : public engine::Component {
    ENGINE_COMPONENT(ReStart, engine::Component)
public:
    static void Describe(engine::TypeBuilder<ReStart>& t);

    static uint64_t GameScore;  // the last computed score
    static engine::Handle<ReStart> instance;

    engine::Handle<engine::SceneObject> ReStartUI;  // hidden during play
    engine::Handle<engine::Text> ReStartText;
    engine::Handle<engine::Text> BottomText;
    engine::Handle<engine::Text> ScoreText;
    engine::Handle<engine::Image> ReStartImage;

    void OnActivate() override;
    void OnTick() override;

    // Opens the panel and stops time. Without a panel owner in the scene nothing happens.
    static void ShowReStartUI(bool isPlayerDead);
    void Restart();

    // The score of the current game state (clock, stage, level, experience, sun, spend, damage).
    static uint64_t ComputeScore();
    // The score wrapped in the colour of its band; `unscaledTime` picks the hue of the top band.
    static std::string ColoredScore(uint64_t score, double unscaledTime);
    // Writes the coloured score into ScoreText and gives its outline a colour the score's band
    // stands out from.
    void ShowScore(uint64_t score, double unscaledTime);
    // The colour the digits of a coloured score are drawn in.
    static engine::Color ScoreColor(const std::string& coloredScore);
    // Black, or white where black would not set the text colour apart.
    static engine::Color OutlineFor(engine::Color textColor);

    // Puts the class-wide values back to their start-of-process state.
    static void ResetClassState();
};
