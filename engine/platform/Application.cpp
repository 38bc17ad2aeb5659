/*
 * Forwards static calls to the Platform of the world that is current at that moment and keeps no
 * state of its own.
 */
#include "engine/platform/Application.h"

#include "engine/platform/Platform.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// Looked up on each call and not stored, so after a change of world the next call reaches the new
// world's platform.
Platform& Current() {
    return World::Current().platform();
}
}  // namespace

PlatformKind Application::platform() {
    return Current().platform();
}
bool Application::isMobilePlatform() {
    return Current().isMobile();
}
const std::string& Application::dataFolderPath() {
    return Current().dataFolderPath();
}
int Application::targetFrameRate() {
    return Current().targetFrameRate();
}
void Application::SetTargetFrameRate(int fps) {
    Current().SetTargetFrameRate(fps);
}
void Application::Quit() {
    Current().Quit();
}
bool Application::quitRequested() {
    return Current().quitRequested();
}

bool Application::FileExists(std::string_view name) {
    return Current().FileExists(name);
}
// The error pointer, null by default, is handed on as it is.
std::optional<std::string> Application::ReadAllText(std::string_view name, std::string* error) {
    return Current().ReadAllText(name, error);
}
// The platform's Result comes back unchanged; callers must test it to notice a failed write.
DataFolder::Result Application::WriteAllText(std::string_view name, std::string_view text) {
    return Current().WriteAllText(name, text);
}
DataFolder::Result Application::AppendAllText(std::string_view name, std::string_view text) {
    return Current().AppendAllText(name, text);
}

}  // namespace engine
