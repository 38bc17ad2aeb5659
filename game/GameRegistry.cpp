#include "GameRegistry.h"

#include "Script/DestroyAfterDelay.h"
#include "Script/DestroyOutOfBounds.h"
#include "Script/Enemy/Armor.h"
#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "Script/Spawn.h"
#include "Script/Player/House.h"
#include "Script/Player/Player.h"
#include "Script/Prop/DayNightCycle.h"
#include "Script/Prop/PuffShroom.h"
#include "Script/Prop/Tallnut.h"
#include "Script/Prop/Vase.h"
#include "Script/UI/Card0.h"
#include "Script/UI/DamageTextManager.h"
#include "Script/UI/Modifier.h"
#include "Script/UI/Music.h"
#include "Script/UI/Pause.h"
#include "Title/Script/UI/Setting.h"

namespace game {
void RegisterComponents() {
    GameManager::StaticType();
    Spawn::StaticType();
    Brain::StaticType();
    Armor::StaticType();
    Player::StaticType();
    House::StaticType();
    Tallnut::StaticType();
    PuffShroom::StaticType();
    Vase::StaticType();
    DestroyAfterDelay::StaticType();
    DestroyOutOfBounds::StaticType();
    DamageTextManager::StaticType();
    DayNightCycle::StaticType();
    Setting::StaticType();
    Pause::StaticType();
    Card0::StaticType();
    Music::StaticType();
    Modifier::StaticType();
}
}  // namespace game
