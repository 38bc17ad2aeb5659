/*
 * Asks each listed component class for its static type so that the scene and template loader can
 * resolve it. The work is one flat run of calls: nothing is passed between them, their results are
 * dropped, and the calls are made for their effect alone. It therefore has to run before the first
 * scene or template that uses these types is loaded. The includes above exist to make the classes
 * visible to those calls.
 */
#include "GameRegistry.h"

#include "Script/Bullet/Bullet.h"
#include "Script/Bullet/CactusBullet.h"
#include "Script/Bullet/CherryBulllet.h"
#include "Script/Bullet/ChomperBullet.h"
#include "Script/Bullet/CobCannonBullet.h"
#include "Script/Bullet/CreeperHead.h"
#include "Script/Bullet/DiamondBullet.h"
#include "Script/Bullet/Hammer.h"
#include "Script/Bullet/PuffBullet.h"
#include "Script/Bullet/SnowPea.h"
#include "Script/Bullet/SoundWave.h"
#include "Script/Bullet/StarBullet.h"
#include "Script/DebugScript.h"
#include "Script/DestroyAfterDelay.h"
#include "Script/DestroyOutOfBounds.h"
#include "Script/Enemy/Armor.h"
#include "Script/Enemy/Brain.h"
#include "Script/FrostStorm.h"
#include "Script/GameManager.h"
#include "Script/GamepadScript.h"
#include "Script/Player/Fire.h"
#include "Script/Player/House.h"
#include "Script/Player/Move.h"
#include "Script/Player/Player.h"
#include "Script/Player/WeaponSwitcher.h"
#include "Script/Prop/DayNightCycle.h"
#include "Script/Prop/Fertilizer.h"
#include "Script/Prop/Plant.h"
#include "Script/Prop/Present.h"
#include "Script/Prop/PuffShroom.h"
#include "Script/Prop/Taco.h"
#include "Script/Prop/Tallnut.h"
#include "Script/Prop/Thundering.h"
#include "Script/Prop/ThunderingParticleController.h"
#include "Script/Prop/Vase.h"
#include "Script/ReStart.h"
#include "Script/Spawn.h"
#include "Script/UI/BarrettCollimator.h"
#include "Script/UI/Card.h"
#include "Script/UI/Card0.h"
#include "Script/UI/Card1.h"
#include "Script/UI/Card2.h"
#include "Script/UI/Card3.h"
#include "Script/UI/Card4.h"
#include "Script/UI/Card5.h"
#include "Script/UI/Card6.h"
#include "Script/UI/Card7.h"
#include "Script/UI/Card8.h"
#include "Script/UI/Card9.h"
#include "Script/UI/Card_minus_one.h"
#include "Script/UI/ControllerInputManager.h"
#include "Script/UI/DamageTextManager.h"
#include "Script/UI/DisplaySunlight.h"
#include "Script/UI/Draggable.h"
#include "Script/UI/InputLogger.h"
#include "Script/UI/KeyboardHint.h"
#include "Script/UI/LawnMargins.h"
#include "Script/UI/Modifier.h"
#include "Script/UI/Music.h"
#include "Script/UI/Pause.h"
#include "Script/UI/PlayerJoystickClass.h"
#include "Script/UI/ProgressBar.h"
#include "Script/UI/RecordLine.h"
#include "Script/UI/SlotSwitch.h"
#include "Script/UI/StarButton.h"
#include "Script/UI/VirtualJoystick.h"
#include "Script/UI/WeaponMenuButton.h"
#include "Title/Script/UI/ClickStart.h"
#include "Title/Script/UI/Logo.h"
#include "Title/Script/UI/RecordsBoard.h"
#include "Title/Script/UI/Setting.h"
#include "Title/Script/UI/infoANDexit.h"

namespace game {
void RegisterComponents() {
    // An include alone registers nothing: a new component needs its header above and its own call
    // in this function. The list is kept by hand, so removing or renaming a class means changing
    // both places.
    GameManager::StaticType();
    Spawn::StaticType();
    Brain::StaticType();
    Armor::StaticType();
    // What the loader can set on a plain shot is what Bullet::Describe lists: speed, damage,
    // flags, direction and the day and night light settings.
    Bullet::StaticType();
    CactusBullet::StaticType();
    SnowPea::StaticType();
    DiamondBullet::StaticType();
    ChomperBullet::StaticType();
    Player::StaticType();
    Move::StaticType();
    House::StaticType();
    ReStart::StaticType();
    GamepadScript::StaticType();
    Fire::StaticType();
    WeaponSwitcher::StaticType();
    StarButton::StaticType();
    BarrettCollimator::StaticType();
    // The blast helpers in Script/Bullet are free functions in a namespace, not a component, so
    // they have no entry in this list.
    CobCannonBullet::StaticType();
    Hammer::StaticType();
    Tallnut::StaticType();
    PuffShroom::StaticType();
    Vase::StaticType();
    Plant::StaticType();
    Fertilizer::StaticType();
    Taco::StaticType();
    Present::StaticType();
    DestroyAfterDelay::StaticType();
    DestroyOutOfBounds::StaticType();
    DamageTextManager::StaticType();
    DayNightCycle::StaticType();
    // The title screen's scripts share this list with the battle's, so one call to the function
    // serves both scenes.
    Setting::StaticType();
    ClickStart::StaticType();
    infoANDexit::StaticType();
    Logo::StaticType();
    Pause::StaticType();
    // The cards are not in numeric order: Card0 and Card9 stand here, Card and Card1 to Card8
    // further down. Search for the class name before adding a line, or it may end up listed twice.
    Card0::StaticType();
    Card9::StaticType();
    VirtualJoystick::StaticType();
    Draggable::StaticType();
    Music::StaticType();
    Modifier::StaticType();
    ProgressBar::StaticType();
    DisplaySunlight::StaticType();
    Thundering::StaticType();
    ThunderingParticleController::StaticType();
    Card_minus_one::StaticType();
    // The class and its header both spell this name with three l's, and the call has to match
    // them.
    CherryBulllet::StaticType();
    CreeperHead::StaticType();
    PuffBullet::StaticType();
    SoundWave::StaticType();
    StarBullet::StaticType();
    Card::StaticType();
    Card1::StaticType();
    Card2::StaticType();
    Card3::StaticType();
    Card4::StaticType();
    Card5::StaticType();
    Card6::StaticType();
    Card7::StaticType();
    Card8::StaticType();
    FrostStorm::StaticType();
    DebugScript::StaticType();
    ControllerInputManager::StaticType();
    SlotSwitch::StaticType();
    PlayerJoystickClass::StaticType();
    InputLogger::StaticType();
    RecordLine::StaticType();
    RecordsBoard::StaticType();
    KeyboardHint::StaticType();
    LawnMargins::StaticType();
    WeaponMenuButton::StaticType();
}
}  // namespace game
