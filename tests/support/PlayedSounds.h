// What the headless recorder heard, asked by the generated sound names.
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#include "SoundIds.h"
#include "engine/audio/AudioBackend.h"

namespace playedsounds {

inline std::string_view NameOf(int index) {
    return sfx::kNames[static_cast<size_t>(index)];
}

// How often the sound of this index was played.
inline int Count(const std::vector<engine::PlayedSound>& played, int index) {
    const std::string_view name = NameOf(index);
    return static_cast<int>(std::count_if(played.begin(), played.end(),
                                          [&](const engine::PlayedSound& s) { return s.clip == name; }));
}

// Every play of the index was at this volume, and there was at least one.
inline bool AllAt(const std::vector<engine::PlayedSound>& played, int index, float volume) {
    const std::string_view name = NameOf(index);
    int n = 0;
    for (const auto& s : played)
        if (s.clip == name) {
            if (s.volume != volume) return false;
            ++n;
        }
    return n > 0;
}

}  // namespace playedsounds
