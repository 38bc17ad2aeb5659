/*
 * Routes clipboard reads and writes to the connected functions, or to a local string without them.
 */
#include "engine/ui/UiClipboard.h"

namespace engine {

namespace {
std::string g_local;
std::function<std::string()> g_get;
std::function<void(const std::string&)> g_set;
}  // namespace

std::string UiClipboard::Get() {
    return g_get ? g_get() : g_local;
}

void UiClipboard::Set(const std::string& text) {
    if (g_set)
        g_set(text);
    else
        g_local = text;
}

void UiClipboard::Connect(std::function<std::string()> get, std::function<void(const std::string&)> set) {
    // Giving only one function disconnects both, so reads and writes cannot end up on different
    // clipboards.
    if (get && set) {
        g_get = std::move(get);
        g_set = std::move(set);
    } else {
        g_get = nullptr;
        g_set = nullptr;
    }
}

}  // namespace engine
