/*
 * Renders recipes into sample buffers. RenderSound and RenderMusic share a path: each layer is
 * rendered on its own, added to a mix at its start time, sent through delay and reverb, and then
 * mastered. A sound is faded at both ends, while music is rendered over two loops and cut to the
 * second. Timing relies on the checks made by the parser, such as a release no longer than its
 * layer.
 */
#include "soundgen/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "soundgen/FeedbackDelay.h"
#include "soundgen/Mastering.h"
#include "soundgen/RecipeError.h"
#include "soundgen/Reverb.h"
#include "soundgen/Synth.h"

namespace soundgen {

namespace {

// Drops whatever falls outside out instead of growing it, so a tail past the end of the buffer is
// cut.
void MixInto(std::vector<double>& out, const std::vector<double>& part, int at, double gain) {
    for (std::size_t i = 0; i < part.size(); ++i) {
        long long j = at + static_cast<long long>(i);
        if (j < 0) continue;
        if (j >= static_cast<long long>(out.size())) break;
        out[static_cast<std::size_t>(j)] += gain * part[i];
    }
}

// Delay runs first, so its echoes are reverberated too. Both effects start fresh on each call and
// write in place, which means that their tails end with the buffer.
void ApplyEffects(std::vector<double>& samples, const DelaySettings& delay, const ReverbSettings& reverb) {
    if (delay.mix > 0.0 && delay.time > 0.0) {
        FeedbackDelay d(delay);
        for (double& s : samples) s = d.Process(s);
    }
    if (reverb.mix > 0.0) {
        Reverb r(reverb);
        for (double& s : samples) s = r.Process(s);
    }
}

}  // namespace

std::vector<double> RenderSound(const Sound& sound, double peakDb) {
    std::vector<double> mix(static_cast<std::size_t>(SampleCount(sound.duration)), 0.0);
    for (std::size_t i = 0; i < sound.layers.size(); ++i) {
        const Layer& layer = sound.layers[i];
        double length = layer.length > 0.0 ? std::min(layer.length, sound.duration - layer.start)
                                           : sound.duration - layer.start;
        // The hold ends one release before the layer does. The last value tells layers apart:
        // sound 2, layer 3 gives 131. It stays distinct across sounds while each has at most 64
        // layers.
        LayerTiming timing{length - layer.env.release, length, 0.0,
                           static_cast<std::uint32_t>(sound.index * 64 + static_cast<int>(i))};
        MixInto(mix, RenderLayer(layer, timing), SampleCount(layer.start), 1.0);
    }
    ApplyEffects(mix, sound.delay, sound.reverb);
    RemoveDc(mix);
    ApplyFades(mix, sound.fadeIn, sound.fadeOut);
    // Has to come before NormalisePeak, which would lift a nearly silent mix to full level.
    if (std::none_of(mix.begin(), mix.end(), [](double s) { return std::abs(s) > 1e-9; }))
        throw RecipeError("sound " + std::to_string(sound.index) + " (" + sound.name +
                          ") renders as silence");
    NormalisePeak(mix, peakDb);
    return mix;
}

std::vector<double> RenderMusic(const Music& music) {
    const double spb = music.SecondsPerBeat();
    const int loop = SampleCount(music.LoopBeats() * spb);
    std::vector<double> mix(static_cast<std::size_t>(loop) * 2, 0.0);
    for (const Track& track : music.tracks) {
        double release = 0.0;
        // Takes the latest release end over the voice, measured from the end of the hold.
        // Subtracting layer.start from the length below then makes all layers finish together.
        // With starts of 0 and 0.2 s and releases of 0.1 and 0.05 s, release is 0.25; a hold of
        // 0.45 gives lengths of 0.7 and 0.5, both ending at 0.7.
        for (const Layer& layer : track.voice) release = std::max(release, layer.start + layer.env.release);
        for (std::size_t e = 0; e < track.events.size(); ++e) {
            const NoteEvent& event = track.events[e];
            const double hold = event.beats * spb * track.gate;
            std::vector<double> pitches = event.freqs.empty() ? std::vector<double>{0.0} : event.freqs;
            for (double pitch : pitches) {
                for (std::size_t l = 0; l < track.voice.size(); ++l) {
                    const Layer& layer = track.voice[l];
                    LayerTiming timing{hold, hold + release - layer.start, pitch,
                                       static_cast<std::uint32_t>(e * 8 + l)};
                    // Both passes get the very same rendering, noise included, so the loop repeats exactly.
                    const std::vector<double> voice = RenderLayer(layer, timing);
                    for (int pass = 0; pass < 2; ++pass) {
                        const int at = SampleCount((pass * music.LoopBeats() + event.beat) * spb);
                        MixInto(mix, voice, at + SampleCount(layer.start), track.gain * event.velocity);
                    }
                }
            }
        }
    }
    ApplyEffects(mix, music.delay, music.reverb);
    RemoveDc(mix);
    std::vector<double> out(mix.begin() + loop, mix.end());
    // A constant shift keeps the loop seamless, unlike restarting the high-pass on the cut.
    const double mean = std::accumulate(out.begin(), out.end(), 0.0) / static_cast<double>(out.size());
    for (double& s : out) s -= mean;
    // No fades here: ramps to zero would leave a dip where the loop joins.
    NormalisePeak(out, music.peakDb);
    return out;
}

}  // namespace soundgen
