#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"

// Short-lived floating numbers and messages: damage, healing, bonuses and kill reports.
class DamageTextManager : public engine::Component {
    ENGINE_COMPONENT(DamageTextManager, engine::Component)
public:
    static void Describe(engine::TypeBuilder<DamageTextManager>& t);

    std::vector<std::string> SDF_Fonts;  // font keys: 0 numbers, 1 vase bonus, 2 kill report
    static engine::Handle<DamageTextManager> Instance;

    void OnCreate() override;
    void ShowDamageText(engine::Vec3 position, int damageValue, const std::string& type, int specialvalue);

    // Forgets the manager of an earlier world (tests start each case from a fresh process state).
    static void ResetClassState() { Instance.reset(); }

private:
    // Font key of a slot; the default font when the designer left the slot out.
    std::string Font(size_t index) const;
    engine::Routine PopUp(engine::Handle<engine::SceneObject> text);
};
