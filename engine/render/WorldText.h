#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/text/TextStyle.h"

namespace engine {

// Text placed in the world at its object's transform, such as floating damage numbers.
// fontSize follows the usual world-text convention: 10 makes an em one world unit tall.
// outlineWidth is a fraction (0..1) of the em, as the designers set it: 0.25 is a bold outline.
class WorldText : public Component {
    ENGINE_COMPONENT(WorldText, Component)
public:
    static void Describe(TypeBuilder<WorldText>& t);

    std::string text;
    std::string fontKey;  // empty: the default (CJK-capable) font
    float fontSize = 10;
    bool bold = false;
    bool italic = false;
    TextAlignment alignment = TextAlignment::Center;
    Color color{1, 1, 1, 1};
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0;
    std::string sortingLayerName = "Text";
    int sortingOrder = 0;
    bool richText = true;

    // Em height in world units.
    float emHeight() const { return fontSize * 0.1f; }
    // The outline thickness in world units.
    float outlineThickness() const { return outlineWidth * 0.25f * emHeight(); }
    // The text style at a given scale of logical pixels per world unit.
    TextStyle StyleAt(float pixelsPerUnit) const;
    void OnCreate() override;
    uint64_t creationOrder() const { return creationOrder_; }

private:
    uint64_t creationOrder_ = 0;
};

}  // namespace engine
