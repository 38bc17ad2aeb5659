#pragma once

#include "engine/render/DrawList.h"

namespace engine {

class Canvas;

// What an element needs while the toolkit fills the frame's draw list.
struct UiDrawContext {
    DrawList& list;
    Canvas& rootCanvas;
};

// Components other than graphics that draw: before the object's children (behind them) and after.
class IUiDrawHook {
public:
    virtual ~IUiDrawHook() = default;
    virtual void DrawBeforeChildren(UiDrawContext&) {}
    virtual void DrawAfterChildren(UiDrawContext&) {}
};

}  // namespace engine
