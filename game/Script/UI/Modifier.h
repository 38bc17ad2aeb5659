#pragma once

#include <optional>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"

// The custom spawn panel of the pause menu: a form that asks the wave director for a group of
// enemies built to it. The fields are named by the form's own labels.
class Modifier : public engine::Component {
    ENGINE_COMPONENT(Modifier, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Modifier>& t);

    engine::Handle<engine::InputField> 敌人数量框;
    engine::Handle<engine::InputField> 指定行数框;
    engine::Handle<engine::InputField> 指定列数框;
    engine::Handle<engine::InputField> 指定血量框;
    engine::Handle<engine::InputField> 指定大小框;
    engine::Handle<engine::InputField> 指定速度框;
    engine::Handle<engine::InputField> 生成间隔框;
    engine::Handle<engine::InputField> 敌人伤害框;
    engine::Handle<engine::InputField> 防具血量框;
    engine::Handle<engine::Toggle> 是否随机选择框;
    engine::Handle<engine::Toggle> 是否超级选择框;
    engine::Handle<engine::Toggle> 是否显血选择框;
    engine::Handle<engine::Toggle> 是否僵尸选择框;
    engine::Handle<engine::Toggle> 是史蒂夫选择框;
    engine::Handle<engine::Toggle> 是否魅惑选择框;
    engine::Handle<engine::Dropdown> 防具选择框;

    // The spawn button. A number field that is empty or not a number drops the whole request.
    void StartSpawn();

    // A whole number in the 32-bit range, or a decimal: optional sign, digits, spaces around.
    static std::optional<int> ParseInt(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);
};
