/*
 * Reads a score written as text into timed note events. Tokens are separated by white space and
 * have the form pitches:beats, with an optional @velocity. ParseScore keeps a running beat
 * position as it goes, and NoteFrequency turns each note name into hertz. Bad input at any level
 * throws std::invalid_argument, which ParseScore rethrows with the token and beat added.
 */
#include "soundgen/Score.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace soundgen {

namespace {

double ParseNumber(const std::string& text, const std::string& what) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Requires the whole text to be used, so "1.5x" fails. The isfinite test is needed because
    // from_chars accepts "inf" and "nan".
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        throw std::invalid_argument(what + " '" + text + "' is not a number");
    return value;
}

std::string FormatBeat(double beat) {
    std::ostringstream s;
    s << beat;
    return s.str();
}

}  // namespace

double NoteFrequency(const std::string& name) {
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        throw std::invalid_argument("'" + name + "' is not a note name");
    int semitone = kSemitone[name[0] - 'A'];
    std::size_t pos = 1;
    if (name[pos] == '#' || name[pos] == 'b') {
        semitone += name[pos] == '#' ? 1 : -1;
        ++pos;
    }
    // The size test comes first so that "A#", with no octave digit, is refused before name[pos] is
    // examined.
    if (pos + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[pos])))
        throw std::invalid_argument("'" + name + "' is not a note name");
    int octave = name[pos] - '0';
    // A4 gives 5 * 12 + 9 = 69 and so 440 Hz. An accidental may cross the octave: Cb4 gives 59,
    // the same as B3.
    int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

ParsedScore ParseScore(const std::string& text) {
    ParsedScore score;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        try {
            std::size_t colon = token.find(':');
            if (colon == std::string::npos) throw std::invalid_argument("missing ':beats'");
            std::string pitches = token.substr(0, colon);
            std::string rest = token.substr(colon + 1);
            double velocity = 1.0;
            if (std::size_t at = rest.find('@'); at != std::string::npos) {
                velocity = ParseNumber(rest.substr(at + 1), "velocity");
                if (velocity < 0.0 || velocity > 2.0) throw std::invalid_argument("velocity must be 0 to 2");
                rest = rest.substr(0, at);
            }
            double beats = ParseNumber(rest, "length");
            if (beats <= 0.0 || beats > 64.0)
                throw std::invalid_argument("length must be above 0 and at most 64");

            // "r" is a rest and only moves time on; "x" makes an event with no frequencies. "C4:1
            // r:0.5 x:1" gives events at beats 0 and 1.5 and a total of 2.5.
            if (pitches != "r") {
                NoteEvent event{score.beats, beats, {}, velocity};
                if (pitches != "x") {
                    std::size_t from = 0;
                    while (true) {
                        std::size_t plus = pitches.find('+', from);
                        // For the last name plus is npos, and substr cuts the oversized count to
                        // the end of the text. An empty name, as in "C4+:1", is refused by
                        // NoteFrequency.
                        event.freqs.push_back(NoteFrequency(pitches.substr(from, plus - from)));
                        if (plus == std::string::npos) break;
                        from = plus + 1;
                    }
                }
                score.events.push_back(std::move(event));
            }
            // Moves on only after the token has been accepted, so the error below reports the beat
            // where the bad token starts.
            score.beats += beats;
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument("bad token '" + token + "' at beat " + FormatBeat(score.beats) +
                                        ": " + e.what());
        }
    }
    return score;
}

}  // namespace soundgen
