/*
 * Builds whole widgets in code: objects, rectangles, graphics and the component that drives them,
 * wired together through handles. CreateRect is the common base, and the image, text and
 * stretched-child helpers add to what it makes. For the toggle, slider, dropdown and input field
 * the driving component goes on last, when the children its handles point to exist. Children are
 * created in drawing order, so later siblings land on top. Starting values are set without
 * notifying listeners.
 */
#include "engine/ui/WidgetFactory.h"

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {

// Anchors at the parent's two opposite corners make the child follow its size, and the offsets are
// insets from those corners. With {10, 0} and {-10, 0}, a parent 200 wide leaves the child 180.
// The setters run after CreateRect's Sync, so the final rectangle comes from the next layout.
RectTransform& Stretch(Transform& parent, std::string name, Vec2 offsetMin = {}, Vec2 offsetMax = {}) {
    RectTransform& rt = WidgetFactory::CreateRect(parent, std::move(name), {}, {});
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    rt.SetOffsetMin(offsetMin);
    rt.SetOffsetMax(offsetMax);
    return rt;
}

// Left-aligned by default, which suits captions and typed text; a caller that wants otherwise
// changes the returned Text.
Text& Label(Transform& parent, std::string name, std::string text, Vec2 offsetMin, Vec2 offsetMax) {
    RectTransform& rt = Stretch(parent, std::move(name), offsetMin, offsetMax);
    Text& t = rt.sceneObject().AddComponent<Text>();
    t.text = std::move(text);
    t.alignment = Text::TextAnchor::MiddleLeft;
    return t;
}

}  // namespace

Canvas& WidgetFactory::CreateCanvas(World& world, std::string name, Vec2 referenceResolution, float match,
                                    int sortingOrder) {
    SceneObject& g = world.CreateObject(std::move(name));
    Canvas& canvas = g.AddComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    CanvasScaler& scaler = g.AddComponent<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = referenceResolution;
    scaler.matchWidthOrHeight = match;
    // No RectTransform is added here, so this relies on the canvas components having brought one.
    // It comes after the scaler's settings so that the first rectangle is worked out with them.
    g.GetComponent<RectTransform>()->Sync();
    return canvas;
}

// Makes a new object on every call, without looking for an event system already in the world.
EventSystem& WidgetFactory::CreateEventSystem(World& world) {
    return world.CreateObject("EventSystem").AddComponent<EventSystem>();
}

// The object joins the parent's world and hierarchy before it gets its rectangle, so the closing
// Sync already has the parent to work from.
RectTransform& WidgetFactory::CreateRect(Transform& parent, std::string name, Vec2 position, Vec2 size) {
    SceneObject& g = parent.sceneObject().world().CreateObject(std::move(name));
    g.transform().SetParent(&parent, false);
    RectTransform& rt = g.AddComponent<RectTransform>();
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    rt.Sync();
    return rt;
}

Image& WidgetFactory::CreateImage(Transform& parent, std::string name, Vec2 position, Vec2 size) {
    return CreateRect(parent, std::move(name), position, size).sceneObject().AddComponent<Image>();
}

Text& WidgetFactory::CreateText(Transform& parent, std::string name, std::string text, Vec2 position,
                                Vec2 size) {
    Text& t = CreateRect(parent, std::move(name), position, size).sceneObject().AddComponent<Text>();
    t.text = std::move(text);
    return t;
}

// The background image and the Button share the object that carries the given name; the label is a
// child filling it, with zero insets.
Button& WidgetFactory::CreateButton(Transform& parent, std::string name, std::string label, Vec2 position,
                                    Vec2 size) {
    Image& background = CreateImage(parent, std::move(name), position, size);
    Button& button = background.sceneObject().AddComponent<Button>();
    Text& text = Label(background.transform(), "Text", std::move(label), {}, {});
    text.alignment = Text::TextAnchor::MiddleCenter;
    return button;
}

Toggle& WidgetFactory::CreateToggle(Transform& parent, std::string name, std::string label, Vec2 position,
                                    Vec2 size) {
    RectTransform& root = CreateRect(parent, std::move(name), position, size);
    // The box is a square as tall as the toggle. For a height of 20 it is 20 x 20, the checkmark
    // is 14 x 14 and the label starts at x = 25.
    float box = size.y;
    Image& background = CreateImage(root.transform(), "Background", {}, {box, box});
    RectTransform& bgRt = background.rectTransform();
    bgRt.SetAnchorMin({0, 0.5f});
    bgRt.SetAnchorMax({0, 0.5f});
    // Anchored to the middle of the left edge, a box with a centred pivot needs half its width to
    // sit flush with that edge.
    bgRt.SetAnchoredPosition({box / 2, 0});
    Image& check = CreateImage(background.transform(), "Checkmark", {}, {box * 0.7f, box * 0.7f});
    check.color = {0.2f, 0.2f, 0.2f, 1};
    Label(root.transform(), "Label", std::move(label), {box + 5, 0}, {});
    Toggle& toggle = root.sceneObject().AddComponent<Toggle>();
    toggle.targetGraphic = Handle<Graphic>(&background);
    toggle.graphic = Handle<Graphic>(&check);
    // A new toggle starts on. The state is set after the checkmark is wired, so the toggle already
    // knows the graphic that shows it.
    toggle.SetIsOnWithoutNotify(true);
    return toggle;
}

// Background, fill and handle are siblings' subtrees in that order, so the handle draws over the
// fill and the fill over the background.
Slider& WidgetFactory::CreateSlider(Transform& parent, std::string name, Vec2 position, Vec2 size) {
    RectTransform& root = CreateRect(parent, std::move(name), position, size);
    Stretch(root.transform(), "Background").sceneObject().AddComponent<Image>().color = {0.8f, 0.8f, 0.8f, 1};
    RectTransform& fillArea = Stretch(root.transform(), "Fill Area");
    RectTransform& fill = Stretch(fillArea.transform(), "Fill");
    fill.sceneObject().AddComponent<Image>().color = {0.3f, 0.6f, 1, 1};
    RectTransform& slideArea = Stretch(root.transform(), "Handle Slide Area");
    RectTransform& handle = Stretch(slideArea.transform(), "Handle");
    // On stretched anchors this size is added to the parent's: zero keeps the handle as tall as
    // its slide area, and the width becomes the slider's height once the horizontal anchors
    // coincide.
    handle.SetSizeDelta({size.y, 0});
    Image& handleImage = handle.sceneObject().AddComponent<Image>();
    Slider& slider = root.sceneObject().AddComponent<Slider>();
    slider.fillRect = Handle<RectTransform>(&fill);
    slider.handleRect = Handle<RectTransform>(&handle);
    slider.targetGraphic = Handle<Graphic>(&handleImage);
    slider.SetValueWithoutNotify(slider.minValue());
    return slider;
}

Dropdown& WidgetFactory::CreateDropdown(Transform& parent, std::string name, std::vector<std::string> options,
                                        Vec2 position, Vec2 size) {
    Image& background = CreateImage(parent, std::move(name), position, size);
    Text& caption = Label(background.transform(), "Label", "", {10, 0}, {-10, 0});
    Dropdown& dropdown = background.sceneObject().AddComponent<Dropdown>();
    dropdown.captionText = Handle<Text>(&caption);
    // Each list entry is as tall as the closed control.
    dropdown.itemHeight = size.y;
    // The options come after captionText is set, so the caption is already in place when the list
    // fills.
    dropdown.AddOptions(options);
    return dropdown;
}

InputField& WidgetFactory::CreateInputField(Transform& parent, std::string name, Vec2 position, Vec2 size) {
    Image& background = CreateImage(parent, std::move(name), position, size);
    // Placeholder and typed text use the same insets, so typing starts exactly where the hint
    // stood.
    Text& placeholder = Label(background.transform(), "Placeholder", "Enter text...", {10, 0}, {-10, 0});
    placeholder.fontStyle = Text::FontStyle::Italic;
    placeholder.color = {0.196f, 0.196f, 0.196f, 0.5f};
    // Neither text stops rays, so a pointer over them lands on the background, the object that
    // holds the InputField.
    placeholder.SetRaycastTarget(false);
    Text& text = Label(background.transform(), "Text", "", {10, 0}, {-10, 0});
    text.SetRaycastTarget(false);
    InputField& field = background.sceneObject().AddComponent<InputField>();
    field.textComponent = Handle<Text>(&text);
    field.placeholder = Handle<Graphic>(&placeholder);
    return field;
}

}  // namespace engine
