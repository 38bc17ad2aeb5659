#pragma once

#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class DropdownItem;
class Text;

// A choice among option texts; value is the chosen index, shown in captionText. A click or
// Submit opens a list under it (above it when there is no room below) on top of its canvas,
// with a transparent blocker over the rest of the canvas that closes it. In the list the
// pointer or the arrow keys pick an item and a click or Submit chooses it; Cancel closes it.
class Dropdown : public Selectable,
                 public IPointerClickHandler,
                 public ISubmitHandler,
                 public ICancelHandler {
    ENGINE_COMPONENT(Dropdown, Selectable)
public:
    static void Describe(TypeBuilder<Dropdown>& t);

    Handle<Text> captionText;
    std::vector<std::string> options;
    UiEvent<int> onValueChanged;
    // The list's look. Item labels use the caption's font, and its size unless itemFontSize is set.
    float itemHeight = 30;
    int itemFontSize = 0;
    Color itemTextColor{0.196f, 0.196f, 0.196f, 1};
    Color listColor{1, 1, 1, 1};
    const Sprite* listSprite = nullptr;

    // Kept within the options (0 when there are none).
    int value() const { return value_; }
    void SetValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }
    void AddOptions(const std::vector<std::string>& more);
    void ClearOptions();
    // Writes the chosen option into the caption.
    void RefreshShownValue();

    void Show();
    void Hide();
    bool isShown() const { return static_cast<bool>(list_); }
    // The list's item objects while shown, in option order.
    std::vector<DropdownItem*> items() const;
    // Called by the list's items.
    void OnSelectItem(int index);

    void OnPointerClick(const PointerEventData& eventData) override;
    void OnSubmit(const BaseEventData& eventData) override;
    void OnCancel(const BaseEventData& eventData) override;
    void OnCreate() override;
    void OnDisabled() override;

private:
    void Set(int index, bool notify);
    int Clamp(int index) const;

    int value_ = 0;
    Handle<SceneObject> list_;
    Handle<SceneObject> blocker_;
};

}  // namespace engine
