#include "engine/core/ClassState.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// A function-local list, so registrations from static initialisers in any order find it built.
std::vector<ClassState::Reset>& Resets() {
    static std::vector<ClassState::Reset> resets;
    return resets;
}
}  // namespace

bool ClassState::Register(Reset reset) {
    auto& list = Resets();
    if (reset && std::find(list.begin(), list.end(), reset) == list.end()) list.push_back(reset);
    return true;
}

void ClassState::ResetAll() {
    for (Reset reset : Resets()) reset();
}

}  // namespace engine
