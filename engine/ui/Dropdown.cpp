/*
 * Shows a list of options on the root canvas and writes the picked index back into the control.
 * Show builds a blocker and a list of DropdownItem objects from scratch, and Hide destroys both,
 * so nothing of the list is kept between openings. A picked item reports through OnSelectItem,
 * which sets the value and then hides. AddOptions and ClearOptions end in RefreshShownValue, which
 * keeps value_ in range and the caption in step.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DropdownItem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiScreen.h"

namespace engine {

namespace {

RectTransform& MakeElement(World& world, std::string name, Transform& parent) {
    SceneObject& g = world.CreateObject(std::move(name));
    g.transform().SetParent(&parent, false);
    return g.AddComponent<RectTransform>();
}

}  // namespace

void Dropdown::Describe(TypeBuilder<Dropdown>& t) {
    t.Field("captionText", &Dropdown::captionText)
        .Field("options", &Dropdown::options)
        .Field("value", &Dropdown::value_)
        .Field("onValueChanged", &Dropdown::onValueChanged)
        .Field("itemHeight", &Dropdown::itemHeight)
        .Field("itemFontSize", &Dropdown::itemFontSize)
        .Field("itemTextColor", &Dropdown::itemTextColor)
        .Field("listColor", &Dropdown::listColor)
        .Field("listSprite", &Dropdown::listSprite);
}

int Dropdown::Clamp(int index) const {
    return options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::OnCreate() {
    Selectable::OnCreate();
    value_ = Clamp(value_);
    RefreshShownValue();
}

void Dropdown::Set(int index, bool notify) {
    int next = Clamp(index);
    // Compared after clamping: with three options and value 2, SetValue(9) becomes 2 and raises no
    // event.
    if (next == value_) return;
    value_ = next;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // The value returns to 0 without an onValueChanged event.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    value_ = Clamp(value_);
    if (Text* t = captionText.get())
        t->text = options.empty() ? std::string() : options[static_cast<size_t>(value_)];
}

std::vector<DropdownItem*> Dropdown::items() const {
    std::vector<DropdownItem*> out;
    if (SceneObject* list = list_.get())
        for (Transform* child : list->transform().children())
            if (auto* item = child->sceneObject().GetComponent<DropdownItem>()) out.push_back(item);
    return out;
}

void Dropdown::Show() {
    if (!IsActive() || !IsInteractable() || list_ || options.empty()) return;
    Canvas* own = GetComponentInParent<Canvas>();
    if (!own) return;
    Canvas* root = own->rootCanvas();
    auto* rootRt = root->GetComponent<RectTransform>();
    auto* rt = GetComponent<RectTransform>();
    if (!rootRt || !rt) return;
    World& world = sceneObject().world();

    // Where this control is, in the root canvas' own space.
    Rect r = rt->rect();
    // Corners go from this control's space to the screen and from there into the root canvas'
    // space. A failed conversion returns before any object is made.
    Vec2 screenBl, screenBr, screenTl, bl, br, tl;
    if (!rt->LocalToScreen({r.x, r.y}, screenBl) || !rt->LocalToScreen({r.xMax(), r.y}, screenBr) ||
        !rt->LocalToScreen({r.x, r.yMax()}, screenTl) ||
        !rootRt->ScreenPointToLocalPointInRectangle(screenBl, bl) ||
        !rootRt->ScreenPointToLocalPointInRectangle(screenBr, br) ||
        !rootRt->ScreenPointToLocalPointInRectangle(screenTl, tl))
        return;
    // Taken between converted corners, so scaling between the control and the root canvas is
    // included.
    float width = (br - bl).Magnitude();
    float height = itemHeight * static_cast<float>(options.size());
    // Five options of height 30 need 150 units: with bl.y at -100 and the canvas bottom at -300
    // the list ends at -250 and fits below.
    bool below = bl.y - height >= rootRt->rect().y;

    // Made before the list under the same parent, so the list lies above it. Anchors from 0 to 1
    // with no extra size cover the whole canvas.
    RectTransform& blocker = MakeElement(world, "Blocker", root->transform());
    blocker.SetAnchorMin({0, 0});
    blocker.SetAnchorMax({1, 1});
    blocker.SetSizeDelta({0, 0});
    blocker.sceneObject().AddComponent<Image>().color = {0, 0, 0, 0};
    auto& close = blocker.sceneObject().AddComponent<Button>();
    close.navigation.mode = Navigation::Mode::None;
    close.transition = Transition::None;
    // A handle rather than a bare this, because the dropdown may be gone when the click comes.
    close.onClick.AddListener([self = Handle<Dropdown>(this)] {
        if (self) self->Hide();
    });
    blocker_ = Handle<SceneObject>(&blocker.sceneObject());

    RectTransform& list = MakeElement(world, "Dropdown List", root->transform());
    // The pivot is the corner that touches the control: top left when opening down, bottom left
    // when opening up.
    list.SetPivot(below ? Vec2{0, 1} : Vec2{0, 0});
    list.SetAnchoredPosition(below ? bl : tl);
    list.SetSizeDelta({width, height});
    auto& background = list.sceneObject().AddComponent<Image>();
    background.sprite = listSprite;
    background.color = listColor;
    list_ = Handle<SceneObject>(&list.sceneObject());

    Text* caption = captionText.get();
    std::vector<DropdownItem*> made;
    for (size_t i = 0; i < options.size(); ++i) {
        RectTransform& itemRt =
            MakeElement(world, "Item " + std::to_string(i) + ": " + options[i], list.transform());
        itemRt.SetAnchorMin({0, 1});
        itemRt.SetAnchorMax({1, 1});
        itemRt.SetPivot({0.5f, 1});
        itemRt.SetSizeDelta({0, itemHeight});
        // Item tops step down from the list's top edge: with height 30, item 2 sits at -60.
        itemRt.SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
        itemRt.sceneObject().AddComponent<Image>();
        auto& item = itemRt.sceneObject().AddComponent<DropdownItem>();
        item.dropdown = Handle<Dropdown>(this);
        item.index = static_cast<int>(i);
        item.colors = colors;
        item.navigation.mode = Navigation::Mode::Explicit;
        made.push_back(&item);

        RectTransform& labelRt = MakeElement(world, "Item Label", itemRt.transform());
        labelRt.SetAnchorMin({0, 0});
        labelRt.SetAnchorMax({1, 1});
        labelRt.SetSizeDelta({-20, 0});
        auto& label = labelRt.sceneObject().AddComponent<Text>();
        label.text = options[i];
        label.alignment = Text::TextAnchor::MiddleLeft;
        label.SetRaycastTarget(false);
        label.supportRichText = caption ? caption->supportRichText : true;
        label.font = caption ? caption->font : std::string();
        label.fontSize = itemFontSize > 0 ? itemFontSize : caption ? caption->fontSize : 14;
        label.color = itemTextColor;
    }
    // A second pass, since an item's lower neighbour does not exist while it is being built. The
    // end items keep one link empty, so the links do not wrap around.
    for (size_t i = 0; i < made.size(); ++i) {
        if (i > 0) made[i]->navigation.selectOnUp = Handle<Selectable>(made[i - 1]);
        if (i + 1 < made.size()) made[i]->navigation.selectOnDown = Handle<Selectable>(made[i + 1]);
    }
    if (EventSystem* es = EventSystem::current(); es && !es->alreadySelecting())
        es->SetSelectedObject(&made[static_cast<size_t>(value_)]->sceneObject());
}

void Dropdown::Hide() {
    World& world = sceneObject().world();
    for (Handle<SceneObject>* h : {&list_, &blocker_}) {
        if (SceneObject* g = h->get()) {
            // Deactivating first takes the object out of use at once, without relying on when
            // Destroy takes effect.
            g->SetActive(false);
            world.Destroy(*g);
        }
        h->reset();
    }
    // Selection goes back to the control, unless it is no longer active.
    if (IsActive()) Select();
}

void Dropdown::OnSelectItem(int index) {
    SetValue(index);
    Hide();
}

void Dropdown::OnPointerClick(const PointerEventData& eventData) {
    if (eventData.button == PointerEventData::InputButton::Left) Show();
}

void Dropdown::OnSubmit(const BaseEventData&) {
    Show();
}

void Dropdown::OnCancel(const BaseEventData&) {
    Hide();
}

void Dropdown::OnDisabled() {
    // The list and blocker hang under the root canvas, not under this object, so they would stay
    // on screen otherwise.
    Hide();
    Selectable::OnDisabled();
}

}  // namespace engine
