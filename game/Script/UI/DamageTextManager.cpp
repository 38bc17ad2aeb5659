/*
 * Creates a short-lived text in the world for a damage or bonus event. ShowDamageText makes the
 * object, sets the shared style, then lets type choose colour, font and wording before PopUp
 * animates it and destroys it after a second. Negative values are damage and positive ones
 * healing, except that some types read 0 and 1 as a choice of message. Instance refers to the
 * manager created last.
 */
#include "Script/UI/DamageTextManager.h"

#include <string>

#include "engine/core/ClassState.h"
#include "engine/render/WorldText.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"

engine::Handle<DamageTextManager> DamageTextManager::Instance;

namespace {

constexpr engine::Color kGold{1.f, 0.92156863f, 0.015686275f, 1.f};

// Face colour of a number by how much it changed: healing green, nothing grey, then hotter
// colours for bigger hits.
engine::Color NumberColor(int damageValue) {
    if (damageValue >= 1) return {0.f, 1.f, 0.f, 1.f};
    if (damageValue == 0) return {0.5f, 0.5f, 0.5f, 1.f};
    // Tests run from small to large damage and the first match wins: -499 is still gold, -500
    // falls to the next colour.
    if (damageValue >= -499) return kGold;
    if (damageValue >= -999) return {1.f, 0.75f, 0.f, 1.f};
    if (damageValue >= -1999) return {1.f, 0.5f, 0.f, 1.f};
    if (damageValue >= -4999) return {1.f, 0.25f, 0.f, 1.f};
    return {1.f, 0.f, 0.f, 1.f};
}

// Small texts are hard to read: bonus styles lift them by five.
void LiftSmallSize(engine::WorldText& text) {
    // Sizes arrive between 5 and 15, from damage / 290: -1450 gives 5 and becomes 10, -4350 gives
    // 15 and stays.
    if (text.fontSize <= 10.f) text.fontSize += 5.f;
}

}  // namespace

void DamageTextManager::Describe(engine::TypeBuilder<DamageTextManager>& t) {
    t.Field("SDF_Fonts", &DamageTextManager::SDF_Fonts);
}

void DamageTextManager::OnCreate() {
    Instance = this;
}

std::string DamageTextManager::Font(size_t index) const {
    return index < SDF_Fonts.size() ? SDF_Fonts[index] : "";
}

void DamageTextManager::ShowDamageText(engine::Vec3 position, int damageValue, const std::string& type,
                                       int specialvalue) {
    engine::SceneObject& object = sceneObject().world().CreateObject("DamageTextInstance");
    object.transform().SetPosition(position);
    auto& text = object.AddComponent<engine::WorldText>();

    text.text = std::to_string(damageValue);
    // Negated as a float: the int negation of the smallest int would overflow.
    text.fontSize = engine::math::Clamp(-static_cast<float>(damageValue) / 290.f, 5.f, 15.f);
    text.bold = true;
    text.italic = true;
    text.alignment = engine::TextAlignment::Center;
    text.fontKey = Font(0);
    text.outlineColor = engine::Color::Black();
    text.outlineWidth = 0.25f;

    if (type == "EnemyArmor") {
        text.color = {0.75f, 0.75f, 0.75f, 1.f};
        LiftSmallSize(text);
    } else if (type == "Vase") {
        text.color = {0.937f, 0.87f, 0.643f, 1.f};
        LiftSmallSize(text);
    } else if (type == "YellowVase" || type == "KillAll") {
        text.fontKey = Font(type == "YellowVase" ? 1 : 2);
        text.bold = true;
        text.italic = true;
        text.alignment = engine::TextAlignment::Center;
        text.outlineColor = engine::Color::Black();
        text.outlineWidth = 0.25f;
        text.color = kGold;
        LiftSmallSize(text);
        if (type == "YellowVase") {
            // Here 1 and 0 pick a fixed message; other values keep the number set above.
            if (damageValue == 1) text.text = "+1000Sun!";
            if (damageValue == 0) text.text = "+1Up!";
        } else {
            // specialvalue supplies the count in the message, and damageValue only picks between
            // bullets cleared and enemies killed.
            if (damageValue == 1)
                text.text = "清除了<color=red>" + std::to_string(specialvalue) + "个子弹!</color>";
            if (damageValue == 0)
                text.text = "干掉了<color=red>" + std::to_string(specialvalue) + "个敌人!</color>";
        }
    } else {
        text.color = NumberColor(damageValue);
    }

    text.sortingLayerName = "Text";
    text.sortingOrder = type == "YellowVase" ? 99 : 9;
    StartRoutine(PopUp(&object));
}

engine::Routine DamageTextManager::PopUp(engine::Handle<engine::SceneObject> text) {
    if (engine::SceneObject* g = text.get()) {
        g->transform().SetLocalScale({0.f, 0.f, 0.f});
        engine::TweenScale(g->transform(), engine::Vec3{1.5f, 1.5f, 1.5f}, 1.f);
    }
    // Equal to the tween's length, so the text grows for its whole life.
    co_await engine::WaitSeconds(1.f);
    // Looked up again since the object may have gone during the wait.
    if (engine::SceneObject* g = text.get()) engine::Destroy(g);
}

namespace {
// Initialising this constant performs the registration, so it must stay although its value is not
// read here.
const bool kClassStateRegistered = engine::ClassState::Register(&DamageTextManager::ResetClassState);
}  // namespace
