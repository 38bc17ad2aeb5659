/*
 * Turns debug keys and typed commands into direct changes of the game's shared state. OnTick
 * handles the keys first and then, in follow mode, moves the player to the pointer. The submit
 * button and Return both end in OnDebugButtonCilck, which passes the field's text to RunCommand
 * and then flips the window. The component keeps the open state in isDebugUIVisible;
 * ApplyConsoleTimeScale copies it to the static DebugUIActive and sets the time scale from it, so
 * it has to run after the flag changes.
 */
#include "Script/DebugScript.h"

#include <array>
#include <charconv>
#include <limits>
#include <vector>

#include "Script/Bullet/Bullet.h"
#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "Script/Player/House.h"
#include "Script/Player/Player.h"
#include "Script/Prop/Plant.h"
#include "Script/ReStart.h"
#include "Script/Spawn.h"
#include "Script/UI/DamageTextManager.h"
#include "Script/UI/Pause.h"
#include "SoundIds.h"
#include "engine/core/ClassState.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"

using engine::KeyCode;
using engine::SceneObject;
using engine::Vec3;
namespace input = engine::input;

bool DebugScript::DebugUIActive = false;

namespace {

// Only the ASCII letters a to z change; every other byte is returned as it is, whatever the
// locale.
char FoldCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Letter case is ignored byte by byte, so any text (malformed UTF-8 included) compares safely.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // Keeps the loop below from reading past the end of a text shorter than the prefix.
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (FoldCase(text[i]) != FoldCase(prefix[i])) return false;
    return true;
}

bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
    return text.size() == word.size() && StartsWithIgnoringCase(text, word);
}

bool IsOneOf(std::string_view text, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words)
        if (EqualsIgnoringCase(text, w)) return true;
    return false;
}

bool StartsWithOneOf(std::string_view text, std::initializer_list<std::string_view> prefixes) {
    for (std::string_view p : prefixes)
        if (StartsWithIgnoringCase(text, p)) return true;
    return false;
}

// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Looked up afresh on each call, so no pointer outlives the player. The result is null when no
// object has the tag or the tagged one lacks the component, and callers must check it.
Player* FindPlayer() {
    SceneObject* o = engine::World::Current().FindWithTag("Player");
    return o ? o->GetComponent<Player>() : nullptr;
}

House* FindHouse() {
    SceneObject* o = engine::World::Current().FindWithTag("House");
    return o ? o->GetComponent<House>() : nullptr;
}

// Toggles a freeze flag with the sound of its new state.
void ToggleMovement(bool& flag, int resumeSound, float resumeVolume, int stopSound, float stopVolume) {
    // True means that the group may move. The flip comes first so that the sound matches the new
    // state.
    flag = !flag;
    if (flag)
        GameManager::PlaySound(resumeSound, resumeVolume);
    else
        GameManager::PlaySound(stopSound, stopVolume);
}

}  // namespace

void DebugScript::Describe(engine::TypeBuilder<DebugScript>& t) {
    t.Field("DebugUI", &DebugScript::DebugUI)
        .Field("DebugInputField", &DebugScript::DebugInputField)
        .Field("isMouseFollowMode", &DebugScript::isMouseFollowMode);
    t.Method("OnDebugButtonCilck", &DebugScript::OnDebugButtonCilck);
    t.Method("OnDebugToogleChange", &DebugScript::OnDebugToogleChange);
}

void DebugScript::OnActivate() {
    // Return in the field submits like the button; other ways of ending the edit do not.
    if (engine::InputField* field = DebugInputField.get())
        field->onEndEdit.AddListener([this](const std::string& text) { SubmitOnReturn(text); });
}

// The text passed in is not needed, because OnDebugButtonCilck reads the field itself.
void DebugScript::SubmitOnReturn(const std::string&) {
    // The field holds the keyboard while it has focus; the console reads its own keys past that.
    const engine::Input& keys = sceneObject().world().input();
    bool returned = keys.KeyPressed(KeyCode::Return) || keys.KeyPressed(KeyCode::KeypadEnter);
    // OnDebugButtonCilck flips the window, so calling it while the console is hidden would open
    // the console instead of submitting.
    if (returned && isDebugUIVisible) OnDebugButtonCilck();
}

void DebugScript::OnTick() {
    HandleDebugInput();
    HandleDebugModifications();
}

// The keys form one else-if chain, so at most one acts in a frame and the earlier branch wins when
// several are down. Outside the console, F1 is the one key that works with debug mode off, since
// it is what turns the mode on.
void DebugScript::HandleDebugInput() {
    const bool debug = GameManager::DebugMode;
    // Typing a command uses Backspace, Tab and Control as editing keys; as debug keys they would
    // rewind the clock or grant sun with every correction, so only the console's own key acts.
    if (TypingInConsole()) {
        const engine::Input& keys = sceneObject().world().input();  // past the field's hold on the keyboard
        if (debug && keys.KeyPressed(KeyCode::RightControl) && !Pause::isPause) ToggleConsole();
        return;
    }
    if (debug && input::MousePressed(2)) {
        Spawn::TotalTimer += 300;
    } else if (debug && input::KeyPressed(KeyCode::Tab)) {
        Spawn::TotalTimer += 99999;
    } else if (debug && input::KeyHeld(KeyCode::LeftAlt)) {
        // This key is read as held, so the sun is added every frame: 60 frames add 3,000,000. The
        // Control key below pays once for each press.
        GameManager::Sun += 50000u;
    } else if (debug && input::KeyPressed(KeyCode::LeftControl)) {
        GameManager::Sun += 100u;
    } else if (debug && input::KeyPressed(KeyCode::RightControl) && !Pause::isPause) {
        ToggleConsole();
    } else if (input::KeyPressed(KeyCode::F1)) {
        GameManager::DebugMode = !GameManager::DebugMode;
        GameManager::PlaySound(GameManager::DebugMode ? sfx::Crystal : sfx::PresentOpen, 1.f);
        // F2 to F5 do nothing once debug mode is off, so a group left frozen could not be released
        // by its key. Leaving the mode therefore sets all four flags back to moving.
        if (!GameManager::DebugMode) {
            GameManager::isMove_Prop = true;
            GameManager::isMove_Enemy = true;
            GameManager::isMove_Player = true;
            GameManager::isMove_Bullet = true;
        }
    } else if (debug && input::KeyPressed(KeyCode::F2)) {
        ToggleMovement(GameManager::isMove_Player, sfx::SoundWave, 1.f, sfx::FreezePlayer, 1.f);
    } else if (debug && input::KeyPressed(KeyCode::F3)) {
        ToggleMovement(GameManager::isMove_Enemy, sfx::Spawn, 0.5f, sfx::Boing, 0.5f);
    } else if (debug && input::KeyPressed(KeyCode::F4)) {
        ToggleMovement(GameManager::isMove_Bullet, sfx::PeaShot, 1.f, sfx::SoftHit, 0.5f);
    } else if (debug && input::KeyPressed(KeyCode::F5)) {
        ToggleMovement(GameManager::isMove_Prop, sfx::Fertilizer, 0.75f, sfx::FreezePickups, 0.75f);
    } else if (debug && input::KeyPressed(KeyCode::Backspace)) {
        if (Player* player = FindPlayer()) player->SettingHealth(100, 100);
        if (House* house = FindHouse()) house->SettingHealth(200, 200);
        Spawn::TotalTimer = 0;
    }
}

// Focus alone is not enough: the console must also be marked open before the ordinary debug keys
// are held back.
bool DebugScript::TypingInConsole() const {
    const engine::InputField* field = DebugInputField.get();
    return isDebugUIVisible && field && field->isFocused();
}

void DebugScript::ToggleConsole() {
    isDebugUIVisible = !isDebugUIVisible;
    SceneObject* ui = DebugUI.get();
    engine::Transform* window = ui ? ui->transform().Find("Debug_Window") : nullptr;
    engine::Image* image = window ? window->sceneObject().GetComponent<engine::Image>() : nullptr;
    if (!image) return;
    if (image->enabled()) {
        GameManager::PlaySound(sfx::DebugBlip, 0.5f);
        ui->SetActive(isDebugUIVisible);
    }
    ApplyConsoleTimeScale();
    if (isDebugUIVisible) StartRoutine(DebugSound(0.1f));
}

// Closing the console lets the game run again, except after a command that ended it ("kh",
// "kp"): the game-over panel keeps time stopped, as it does everywhere else.
void DebugScript::ApplyConsoleTimeScale() {
    // Time is stopped while the console is open or the game is over. Otherwise it runs at
    // Pause::TargetSpeed if Pause::Speed is set and at 1 if not, so a target of 2 is picked up
    // again when the console closes.
    const bool over = GameManager::gameState == GameManager::GameStateType::Dead;
    const float running = Pause::Speed ? Pause::TargetSpeed : 1.f;
    engine::Time::SetTimeScale(isDebugUIVisible || over ? 0.f : running);
    DebugUIActive = isDebugUIVisible;
}

void DebugScript::ShowConsole(bool visible) {
    if (SceneObject* ui = DebugUI.get()) ui->SetActive(visible);
}

engine::Routine DebugScript::DebugSound(float delay) {
    co_await engine::WaitSeconds(delay);
    GameManager::PlaySound(sfx::DebugBlip, 0.5f);
}

void DebugScript::HandleDebugModifications() {
    // The mode outlasts the console: once "Tp" has turned it on, the player follows the pointer
    // every tick until "Tp" is entered again.
    if (!isMouseFollowMode) return;
    Player* player = FindPlayer();
    const engine::Camera* camera = engine::Camera::main();
    if (!player || !camera) return;
    Vec3 p = camera->ScreenToWorldPoint(input::mousePosition());
    // The depth of the converted point is dropped, which keeps the player on the z = 0 plane.
    player->sceneObject().transform().SetPosition({p.x, p.y, 0.f});
}

// Flips its own flag instead of reading the check box, so it relies on being called exactly once
// for each change of the box. While the flag is on, the field keeps its text after a submit.
void DebugScript::OnDebugToogleChange() {
    isDebugToggleOn = !isDebugToggleOn;
}

// The command runs before the window flips and the time scale is set, so a command that ends the
// game is already reflected in gameState when ApplyConsoleTimeScale looks at it. A text that names
// no command still flips the window.
void DebugScript::OnDebugButtonCilck() {
    engine::InputField* field = DebugInputField.get();
    if (field) {
        // A copy: a command may end the edit, which can rewrite the field's text.
        std::string text = field->text();
        RunCommand(text);
        if (!isDebugToggleOn) field->SetText("");
    }
    isDebugUIVisible = !isDebugUIVisible;
    ShowConsole(isDebugUIVisible);
    ApplyConsoleTimeScale();
    StartRoutine(DebugSound(0.1f));
}

// The first match wins. Plain commands must match the whole text, so "ke" followed by a space does
// nothing. The cap commands match by prefix because a number follows, which means that "sbm 40"
// and "SBMx 40" both set the bullet cap to 40.
void DebugScript::RunCommand(std::string_view text) {
    if (EqualsIgnoringCase(text, "Tp")) {
        isMouseFollowMode = !isMouseFollowMode;
    } else if (EqualsIgnoringCase(text, "AddSun")) {
        GameManager::Sun += 123456u;
    } else if (EqualsIgnoringCase(text, "ClearSun")) {
        GameManager::Sun = 0;
    } else if (IsOneOf(text, {"Minecraft", "Mc"})) {
        if (Player* player = FindPlayer()) SpawnCreeperHead(player->sceneObject().transform().position());
    } else if (EqualsIgnoringCase(text, "Mcr")) {
        if (const engine::Camera* camera = engine::Camera::main()) {
            Vec3 p = camera->ScreenToWorldPoint(input::mousePosition());
            SpawnCreeperHead({p.x, p.y, 0.f});
        }
    } else if (IsOneOf(text, {"Kill house", "Remove house", "kh", "rh"})) {
        ReStart::ShowReStartUI(false);
    } else if (IsOneOf(text, {"Kill player", "Remove player", "kp", "rp"})) {
        ReStart::ShowReStartUI(true);
    } else if (IsOneOf(text, {"Kill enemy", "Remove enemy", "ke", "re"})) {
        RemoveTagged({"Enemy"}, 0);
    } else if (IsOneOf(text, {"Kill bullet", "Remove bullet", "Kill Projectile", "Remove Projectile", "kb",
                              "rb"})) {
        RemoveTagged({"Bullet", "Penetrating-Bullet", "Custom-Bullet"}, 1);
    } else if (StartsWithOneOf(text, {"SetBulletMax", "SetMaxBullet", "SBM", "SMB"})) {
        // A missing or malformed number leaves the cap as it was; the two caps below work the same
        // way.
        if (auto n = CapArgument(text)) Bullet::maxCount = *n;
    } else if (StartsWithOneOf(text, {"SetPlantMax", "SetMaxPlant", "SPM", "SMP"})) {
        if (auto n = CapArgument(text)) Plant::maxCount = *n;
    } else if (StartsWithOneOf(text, {"SetEnemyMax", "SEM", "SME"})) {
        if (auto n = CapArgument(text)) Brain::maxCount = *n;
    }
}

std::optional<int32_t> DebugScript::CapArgument(std::string_view text) {
    // Split at single spaces: "spm  3" has an empty second piece and sets nothing.
    size_t first = text.find(' ');
    // A command with no space has no argument.
    if (first == std::string_view::npos) return std::nullopt;
    std::string_view piece = text.substr(first + 1);
    // With no further space, find returns npos and substr keeps the rest. For "sbm 40 x" the piece
    // is "40".
    piece = piece.substr(0, piece.find(' '));
    // Surrounding blanks other than spaces and one sign are accepted, as a number field would.
    while (!piece.empty() && IsBlank(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && IsBlank(piece.back())) piece.remove_suffix(1);
    bool negative = false;
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
        negative = piece.front() == '-';
        piece.remove_prefix(1);
    }
    // Refuses a lone sign and a second one. from_chars reads a minus itself, so without this test
    // "--5" would lose one sign here, parse as -5 and come out as 5.
    if (piece.empty() || piece.front() == '+' || piece.front() == '-') return std::nullopt;
    int64_t magnitude = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), magnitude);
    // The end pointer must reach the end of the piece, so "12a" is refused as a whole and not read
    // as 12. Digits too large for 64 bits are refused through the error code.
    if (error != std::errc{} || end != piece.data() + piece.size()) return std::nullopt;
    int64_t value = negative ? -magnitude : magnitude;
    // The range is checked in 64 bits after the sign is applied, which lets -2147483648 through
    // although its magnitude does not fit 32 bits. Negative values are returned like any others.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

void DebugScript::SpawnCreeperHead(Vec3 at) {
    const engine::Template* head =
        GameManager::Projectiles[static_cast<size_t>(GameManager::ProjectileType::CreeperHead)];
    if (head) engine::Instantiate(head, at, Vec3{});
}

void DebugScript::RemoveTagged(std::initializer_list<const char*> tags, int damageValue) {
    // Objects under all the tags are gathered before the first is destroyed, so the searches are
    // finished before anything is removed, and the list's size gives the count for the text.
    std::vector<SceneObject*> found;
    for (const char* tag : tags)
        for (SceneObject* o : sceneObject().world().FindAllWithTag(tag)) found.push_back(o);
    for (SceneObject* o : found) sceneObject().world().Destroy(*o);
    // With nothing removed, no text is shown.
    if (found.empty()) return;
    if (DamageTextManager* texts = DamageTextManager::Instance.get())
        texts->ShowDamageText(Vec3{}, damageValue, "KillAll", static_cast<int>(found.size()));
}

namespace {
// Registered during static initialisation. DebugUIActive belongs to the class, not to one
// component, so it would otherwise keep its value after the component is gone.
const bool kClassStateRegistered = engine::ClassState::Register(&DebugScript::ResetClassState);
}
