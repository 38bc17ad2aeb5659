#pragma once

#include <string>
#include <vector>

#include "soundgen/Recipe.h"

namespace soundgen {

struct ParsedScore {
    std::vector<NoteEvent> events;
    double beats = 0.0;
};

// Frequency of a note name such as "A4", "F#3" or "Bb2" (equal temperament, A4 = 440 Hz).
// Throws std::invalid_argument for anything else.
double NoteFrequency(const std::string& name);

// Reads a score written as space-separated tokens "pitches:beats[@velocity]", where pitches is
// a note, several notes joined by '+', 'r' for a rest or 'x' for an unpitched hit.
// Throws std::invalid_argument naming the first bad token.
ParsedScore ParseScore(const std::string& text);

}  // namespace soundgen
