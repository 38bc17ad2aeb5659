#pragma once

#include <functional>
#include <string>

namespace engine {

// The clipboard text fields copy to and paste from: the process' own until a backend connects
// the system clipboard.
class UiClipboard {
public:
    static std::string Get();
    static void Set(const std::string& text);
    // Both or neither; empty functions restore the process-local clipboard.
    static void Connect(std::function<std::string()> get, std::function<void(const std::string&)> set);
};

}  // namespace engine
