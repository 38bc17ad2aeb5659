#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/text/TextStyle.h"

namespace engine {

class World;

// Screen-space drawing for the user interface, filled each frame and drawn after the world.
// Every coordinate is in logical pixels of the fixed logical resolution with the origin at the
// bottom left and y up, the same space as the mouse and touch positions the input model reports,
// so a rect that is drawn is also the rect that hit tests use.

// How a quad is partly drawn for bars and cooldown dials.
enum class FillMethod {
    Horizontal,  // origin 0: grows from the left, 1: from the right
    Vertical,    // origin 0: grows from the bottom, 1: from the top
    Radial360,   // origin 0 bottom, 1 right, 2 top, 3 left; sweeps clockwise unless !clockwise
};

struct DrawQuad {
    Rect rect;                       // before rotation
    const Sprite* sprite = nullptr;  // null: a flat colour rectangle
    Color color{1, 1, 1, 1};         // multiplies the sprite
    float fillAmount = 1;            // 0..1 of the quad that is drawn
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float rotation = 0;      // degrees, counter-clockwise, about `pivot`
    Vec2 pivot{0.5f, 0.5f};  // normalised inside rect, (0, 0) bottom left
};

struct DrawText {
    std::string text;  // UTF-8; with style.richText, <color>, <b>, <i>, <size> tags apply
    TextStyle style;   // alignment places the text inside rect
    Rect rect;
    bool wrap = false;  // break lines at spaces (or between CJK characters) to fit rect.width
};

// Limits later commands to a rectangle until the matching PopClip; clips nest by intersection.
struct DrawClip {
    Rect rect;
    bool push = true;  // false: pop the innermost clip (rect unused)
};

struct DrawCommand {
    enum class Kind : uint8_t { Quad, Text, Clip };
    Kind kind;
    uint32_t index;  // into quads(), texts() or clips() of the list
};

class DrawList {
public:
    void Clear() {
        commands_.clear();
        quads_.clear();
        texts_.clear();
        clips_.clear();
    }

    void AddQuad(const DrawQuad& q) {
        commands_.push_back({DrawCommand::Kind::Quad, static_cast<uint32_t>(quads_.size())});
        quads_.push_back(q);
    }
    void AddText(DrawText t) {
        commands_.push_back({DrawCommand::Kind::Text, static_cast<uint32_t>(texts_.size())});
        texts_.push_back(std::move(t));
    }
    void PushClip(Rect r) {
        commands_.push_back({DrawCommand::Kind::Clip, static_cast<uint32_t>(clips_.size())});
        clips_.push_back({r, true});
    }
    void PopClip() {
        commands_.push_back({DrawCommand::Kind::Clip, static_cast<uint32_t>(clips_.size())});
        clips_.push_back({{}, false});
    }

    // In submission order: later commands draw over earlier ones.
    const std::vector<DrawCommand>& commands() const { return commands_; }
    const std::vector<DrawQuad>& quads() const { return quads_; }
    const std::vector<DrawText>& texts() const { return texts_; }
    const std::vector<DrawClip>& clips() const { return clips_; }
    bool empty() const { return commands_.empty(); }

private:
    std::vector<DrawCommand> commands_;
    std::vector<DrawQuad> quads_;
    std::vector<DrawText> texts_;
    std::vector<DrawClip> clips_;
};

// Producers of screen-space drawing (the UI toolkit's canvases) register here. At draw time,
// after every update and tween of the frame, the backend clears one list and calls each source
// of the world being drawn, in registration order, then draws the list over the world.
using DrawListSource = std::function<void(World&, DrawList&)>;
using DrawListSourceId = uint32_t;

DrawListSourceId AddDrawListSource(World& world, DrawListSource source);
void RemoveDrawListSource(DrawListSourceId id);
// Calls every source registered for `world` into `out` (which it does not clear).
void CollectDrawLists(World& world, DrawList& out);

}  // namespace engine
