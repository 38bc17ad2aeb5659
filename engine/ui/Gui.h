#pragma once

#include <string>

#include "engine/core/Math.h"

namespace engine {

class DrawList;
class World;

// Immediate-mode drawing for OnImmediateGui, in GUI space: logical pixels with the origin at
// the top left of the screen and y down. Calls outside the immediate-mode pass draw nothing.
// The pass runs at the end of UiSystem::BuildDrawList, so it is on top of every canvas.
class Gui {
public:
    struct Skin {
        float fontSize = 14;
        float padding = 4;
        Color textColor{0.9f, 0.9f, 0.9f, 1};
        Color textAreaBackground{0.1f, 0.1f, 0.1f, 0.85f};
        Color boxBackground{0, 0, 0, 0.5f};
    };

    // A text box. Display only: the text comes back as given (no editing in this host).
    static std::string TextArea(Rect position, const std::string& text);
    static void Label(Rect position, const std::string& text);
    static void Box(Rect position, const std::string& text = {});

    static Skin& skin() { return skin_; }
    // Multiplies the colour of everything the pass draws.
    static Color color;

    // Runs OnImmediateGui of every component of the world with `out` as the target.
    static void RunPass(World& world, DrawList& out);
    static bool inPass() { return target_ != nullptr; }

private:
    static void Background(Rect position, Color c);
    static void TextIn(Rect position, const std::string& text, int alignment, bool wrap);
    static Rect ToScreen(Rect guiRect);

    static Skin skin_;
    static inline DrawList* target_ = nullptr;
    static inline World* world_ = nullptr;
};

}  // namespace engine
