#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace soundgen {

// soundgen <recipes.json> <output-dir>   writes sfxNN.wav for every sound and music.wav
// soundgen --analyze <file.wav>...       prints duration, peak, RMS, centroid and decay
// Returns 0 on success, 1 when a recipe or file is bad, 2 for wrong usage.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// "sfx07.wav" for index 7: the name the game looks sounds up by.
std::string SoundFileName(int index);

}  // namespace soundgen
