#include "Script/UI/SlotSwitch.h"

#include <algorithm>

#include "Script/GameManager.h"
#include "SoundIds.h"
#include "engine/core/ClassState.h"
#include "engine/ui/RectTransform.h"

SlotSwitch* SlotSwitch::Instance = nullptr;

void SlotSwitch::Describe(engine::TypeBuilder<SlotSwitch>& t) {
    t.Field("SelectBox", &SlotSwitch::SelectBox);
    t.Field("Slots", &SlotSwitch::Slots);
}

void SlotSwitch::OnActivate() {
    Instance = this;
    ArrangePages();
}

void SlotSwitch::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

void SlotSwitch::Next() {
    GameManager::PlaySound(sfx::CardChime, 0.5f);
    engine::SceneObject* first = Slots.size() > 0 ? Slots[0].get() : nullptr;
    engine::SceneObject* second = Slots.size() > 1 ? Slots[1].get() : nullptr;
    if (!first || !second) return;
    second->transform().SetSiblingIndex(first->transform().GetSiblingIndex() - 1);
    if (engine::SceneObject* box = SelectBox.get())
        box->transform().SetSiblingIndex(second->transform().GetSiblingIndex() + 1);
    ArrangePages();
}

void SlotSwitch::Last() {
    GameManager::PlaySound(sfx::CardChime, 0.5f);
    engine::SceneObject* first = Slots.size() > 0 ? Slots[0].get() : nullptr;
    engine::SceneObject* second = Slots.size() > 1 ? Slots[1].get() : nullptr;
    if (!first || !second) return;
    // Only a second page that stands in front moves: taking the first page's place from behind it
    // would bring it to the front instead of putting it back.
    const int firstIndex = first->transform().GetSiblingIndex();
    if (second->transform().GetSiblingIndex() < firstIndex) second->transform().SetSiblingIndex(firstIndex);
    ArrangePages();
}

// Pages side by side from the left edge of the bar, in sibling order.
void SlotSwitch::ArrangePages() {
    std::vector<engine::RectTransform*> pages;
    for (const auto& slot : Slots)
        if (engine::SceneObject* page = slot.get())
            if (auto* rect = page->GetComponent<engine::RectTransform>()) pages.push_back(rect);
    std::sort(pages.begin(), pages.end(), [](engine::RectTransform* a, engine::RectTransform* b) {
        return a->transform().GetSiblingIndex() < b->transform().GetSiblingIndex();
    });
    float x = 0.f;
    for (engine::RectTransform* page : pages) {
        page->SetAnchoredPosition({x, page->anchoredPosition().y});
        // At once, so the highlight that follows the page turn finds the cards where they now are.
        page->SyncChain();
        x += page->sizeDelta().x;
    }
}

void SlotSwitch::ResetClassState() {
    Instance = nullptr;
}

namespace {
const bool kClassStateRegistered = engine::ClassState::Register(&SlotSwitch::ResetClassState);
}  // namespace
