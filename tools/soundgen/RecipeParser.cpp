/*
 * Turns the JSON recipe text into a RecipeBook, checking it on the way, so that the first problem
 * ends the parse with a RecipeError. LoadRecipes reads the file and hands its text to
 * ParseRecipes, which walks down through sounds or music to layers, envelopes, filters and
 * effects. Each level wraps its JSON value in a JsonFields reader and passes down a longer context
 * string, which is how a deep error can name its place. Limits on single fields sit beside the
 * read of that field, while rules that span several fields, such as release against layer length,
 * are checked once all of them are known.
 */
#include "soundgen/RecipeParser.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "soundgen/JsonFields.h"
#include "soundgen/RecipeError.h"
#include "soundgen/Score.h"

namespace soundgen {

namespace {

using nlohmann::json;

constexpr double kMaxFreq = 20000.0;
constexpr double kMaxSeconds = 60.0;
// Bounds the memory for music as well as its running time: the renderer holds two loops at once,
// which at 120 s is about 10.6 million samples.
constexpr double kMaxLoopSeconds = 120.0;

// The order must match the enumerators of Wave, because WaveFromName casts the position straight
// to the enum. A new wave has to go in the same place in both lists.
const std::vector<std::string> kWaveNames = {"sine",  "square", "pulse",    "saw",     "triangle",
                                             "noise", "crunch", "partials", "sparkle", "crackle"};

// Expects a name that is in kWaveNames; ParseLayer gets it through Choice with that same list.
// "saw" is found at position 3 and becomes Wave::Saw. A name outside the list would give 10, which
// is no enumerator.
Wave WaveFromName(const std::string& name) {
    auto it = std::find(kWaveNames.begin(), kWaveNames.end(), name);
    return static_cast<Wave>(it - kWaveNames.begin());
}

// Hands the struct's own values in as fallbacks, so the defaults live only in Recipe.h. Whether
// the release fits the layer can't be judged here, since that depends on the length of the sound;
// ParseSound does it.
Envelope ParseEnvelope(const json& value, const std::string& context) {
    JsonFields f(value, context);
    Envelope env;
    env.attack = f.Number("attack", env.attack, 0.0, kMaxSeconds);
    env.decay = f.Number("decay", env.decay, 0.0, kMaxSeconds);
    env.sustain = f.Number("sustain", env.sustain, 0.0, 1.0);
    env.release = f.Number("release", env.release, 0.0, kMaxSeconds);
    env.curve = f.Number("curve", env.curve, 0.1, 12.0);
    f.RejectUnknown();
    return env;
}

FilterSettings ParseFilter(const json& value, const std::string& context) {
    JsonFields f(value, context);
    FilterSettings settings;
    std::string type = f.Choice("type", {"lowpass", "highpass", "bandpass"}, "lowpass");
    settings.type = type == "lowpass"    ? FilterType::LowPass
                    : type == "highpass" ? FilterType::HighPass
                                         : FilterType::BandPass;
    settings.freq = f.RequiredNumber("freq", 10.0, kMaxFreq);
    // Falls back to freq rather than the struct's 1000 Hz, so freq has to be read first. A filter
    // with only freq 300 stays at 300 instead of sweeping up to 1000.
    settings.freqEnd = f.Number("freqEnd", settings.freq, 10.0, kMaxFreq);
    settings.q = f.Number("q", settings.q, 0.1, 40.0);
    f.RejectUnknown();
    return settings;
}

Partial ParsePartial(const json& value, const std::string& context) {
    // Has to run before the elements are indexed below, because operator[] on a const json array
    // does no bounds check.
    if (!value.is_array() || value.size() != 3)
        throw RecipeError(context + ": a partial must be [ratio, amp, decay], got " + value.dump());
    // Repacks the bare array as an object so that the three numbers go through the same named
    // range checks as other fields. The keys are made here, so there are no unknown ones to
    // reject.
    json named = {{"ratio", value[0]}, {"amp", value[1]}, {"decay", value[2]}};
    JsonFields f(named, context);
    Partial p;
    p.ratio = f.RequiredNumber("ratio", 0.01, 64.0);
    p.amp = f.RequiredNumber("amp", 0.0, 4.0);
    p.decay = f.RequiredNumber("decay", 0.001, kMaxSeconds);
    return p;
}

// Reads one layer for either a sound or a music voice. Some fields use an earlier one as their
// fallback, so the order of reads matters: freq comes before freqEnd, and the FM index before
// indexEnd. Limits that need the length of the clip are left to ParseSound.
Layer ParseLayer(const json& value, const std::string& context) {
    JsonFields f(value, context);
    Layer layer;
    layer.wave = WaveFromName(f.Choice("wave", kWaveNames, ""));
    layer.freq = f.Number("freq", layer.freq, 1.0, kMaxFreq);
    layer.freqEnd = f.Number("freqEnd", layer.freq, 1.0, kMaxFreq);
    layer.sweepTime = f.Number("sweepTime", 0.0, 0.0, kMaxSeconds);
    layer.sweepLinear = f.Choice("sweep", {"exp", "lin"}, "exp") == "lin";
    layer.gain = f.Number("gain", layer.gain, 0.0, 8.0);
    layer.start = f.Number("start", layer.start, 0.0, kMaxSeconds);
    layer.length = f.Number("length", layer.length, 0.0, kMaxSeconds);
    layer.duty = f.Number("duty", layer.duty, 0.01, 0.99);
    if (const json* env = f.Find("env")) layer.env = ParseEnvelope(*env, context + ", env");
    // Accepts one filter object or an array of them; both end up in the same list, and an array
    // keeps its order. Only the array form adds a number to the error context.
    if (const json* filter = f.Find("filter")) {
        if (filter->is_array()) {
            for (std::size_t i = 0; i < filter->size(); ++i)
                layer.filters.push_back(ParseFilter((*filter)[i], context + ", filter " + std::to_string(i)));
        } else {
            layer.filters.push_back(ParseFilter(*filter, context + ", filter"));
        }
    }
    if (const json* fm = f.Find("fm")) {
        JsonFields g(*fm, context + ", fm");
        layer.fmRatio = g.RequiredNumber("ratio", 0.01, 32.0);
        // An fm block without an index gets 1.0, while a layer without the block keeps the
        // struct's 0. Leaving out indexEnd holds the index steady.
        layer.fmIndex = g.Number("index", 1.0, 0.0, 50.0);
        layer.fmIndexEnd = g.Number("indexEnd", layer.fmIndex, 0.0, 50.0);
        g.RejectUnknown();
    }
    if (const json* vibrato = f.Find("vibrato")) {
        JsonFields g(*vibrato, context + ", vibrato");
        layer.vibratoRate = g.RequiredNumber("rate", 0.0, 100.0);
        layer.vibratoDepth = g.RequiredNumber("depth", 0.0, 12.0);
        g.RejectUnknown();
    }
    layer.notes = f.Numbers("notes", -48.0, 48.0);
    layer.noteTime = f.Number("noteTime", layer.noteTime, 0.005, kMaxSeconds);
    layer.noteMode =
        f.Choice("noteMode", {"step", "strike"}, "step") == "strike" ? NoteMode::Strike : NoteMode::Step;
    if (const json* partials = f.Find("partials")) {
        if (!partials->is_array()) f.Fail("partials", "must be an array of [ratio, amp, decay]");
        for (std::size_t i = 0; i < partials->size(); ++i)
            layer.partials.push_back(
                ParsePartial((*partials)[i], context + ", partial " + std::to_string(i)));
    }
    // Catches both a missing field and an empty array, but only for the wave that needs modes;
    // other waves may leave the list empty.
    if (layer.wave == Wave::Partials && layer.partials.empty())
        f.Fail("partials", "is required and must not be empty for wave 'partials'");
    layer.density = f.Number("density", layer.density, 0.1, 20000.0);
    layer.grain = f.Number("grain", layer.grain, 0.0005, 2.0);
    layer.drive = f.Number("drive", layer.drive, 0.0, 50.0);
    layer.ratio = f.Number("ratio", layer.ratio, 0.01, 32.0);
    // The upper limit of 2^30 fits in a signed int and the lower one is 0, so the cast to unsigned
    // can't change the value.
    layer.seed = static_cast<std::uint32_t>(f.Integer("seed", 1, 0, 1 << 30));
    f.RejectUnknown();
    return layer;
}

// Shared by sounds, under the key "layers", and tracks, under "voice". The steps below rely on
// Fail not returning, since list is dereferenced right after the null check.
std::vector<Layer> ParseLayers(JsonFields& f, const std::string& key, const std::string& context) {
    const json* list = f.Find(key);
    if (!list) f.Fail(key, "is missing");
    if (!list->is_array() || list->empty()) f.Fail(key, "must be a non-empty array of layers");
    std::vector<Layer> layers;
    for (std::size_t i = 0; i < list->size(); ++i)
        layers.push_back(ParseLayer((*list)[i], context + ", layer " + std::to_string(i)));
    return layers;
}

// The fallbacks here differ from the struct's on purpose of presence: a recipe with no delay block
// keeps a mix of 0, which the renderer skips, while a block that gives only a time is heard at a
// mix of 0.3.
DelaySettings ParseDelay(const json& value, const std::string& context) {
    JsonFields f(value, context);
    DelaySettings d;
    d.time = f.RequiredNumber("time", 0.001, 4.0);
    d.feedback = f.Number("feedback", 0.3, 0.0, 0.95);
    d.mix = f.Number("mix", 0.3, 0.0, 1.0);
    f.RejectUnknown();
    return d;
}

ReverbSettings ParseReverb(const json& value, const std::string& context) {
    JsonFields f(value, context);
    ReverbSettings r;
    r.mix = f.Number("mix", 0.2, 0.0, 1.0);
    r.size = f.Number("size", r.size, 0.05, 1.0);
    r.damping = f.Number("damping", r.damping, 0.0, 0.95);
    f.RejectUnknown();
    return r;
}

// Leaves delay and reverb as the caller set them when a block is absent, which means a mix of 0
// for a fresh Sound or Music.
void ParseEffects(JsonFields& f, DelaySettings& delay, ReverbSettings& reverb) {
    if (const json* d = f.Find("delay")) delay = ParseDelay(*d, f.Context() + ", delay");
    if (const json* r = f.Find("reverb")) reverb = ParseReverb(*r, f.Context() + ", reverb");
}

// Reads the index through a first reader whose errors give the position, then builds a second
// reader whose errors give the index and name. The limit of count - 1 matters to ParseRecipes,
// which uses the index to pick a slot without another check.
Sound ParseSound(const json& value, std::size_t position, int count) {
    std::string context = "sound at position " + std::to_string(position);
    if (!value.is_object()) throw RecipeError(context + ": expected an object");
    // Name the sound by its index as soon as it is known, so errors point at the right recipe.
    JsonFields probe(value, context);
    Sound sound;
    sound.index = probe.RequiredInteger("index", 0, count - 1);
    context = "sound " + std::to_string(sound.index);
    if (value.contains("name") && value["name"].is_string())
        context += " (" + value["name"].get<std::string>() + ")";

    JsonFields f(value, context);
    // The result is dropped. The index was read through probe, which is a separate reader, so this
    // one has to be asked for the key as well before RejectUnknown runs.
    f.Find("index");
    sound.name = f.String("name", "");
    sound.duration = f.RequiredNumber("duration", 0.01, 10.0);
    sound.fadeIn = f.Number("fadeIn", sound.fadeIn, 0.0005, 0.5);
    sound.fadeOut = f.Number("fadeOut", sound.fadeOut, 0.0005, 2.0);
    sound.layers = ParseLayers(f, "layers", context);
    ParseEffects(f, sound.delay, sound.reverb);
    f.RejectUnknown();
    for (std::size_t i = 0; i < sound.layers.size(); ++i) {
        const Layer& layer = sound.layers[i];
        const std::string where = context + ", layer " + std::to_string(i);
        if (layer.start >= sound.duration)
            throw RecipeError(where + ": field 'start' is at or after the end of the sound");
        // Works out the length the same way as RenderSound, so the release test below keeps the
        // hold time there from going negative. A sound of 0.5 s with a layer starting at 0.3
        // leaves 0.2 s, so a release of 0.25 is refused. The test on start above ensures that the
        // length is positive.
        double length = sound.duration - layer.start;
        if (layer.length > 0.0) length = std::min(length, layer.length);
        if (layer.env.release > length) {
            std::ostringstream msg;
            msg << where << ", env: field 'release' (" << layer.env.release
                << " s) is longer than the layer (" << length << " s)";
            throw RecipeError(msg.str());
        }
    }
    return sound;
}

// Errors name a track by its name once it has one, otherwise by its position.
std::string Describe(const json& value, const std::string& kind, std::size_t position) {
    if (value.is_object() && value.contains("name") && value["name"].is_string())
        return kind + " '" + value["name"].get<std::string>() + "'";
    return kind + " " + std::to_string(position);
}

// Parses a track's score once and then copies its events for each repeat. It takes the loop length
// because the repeated score has to fit; a shorter one is accepted and leaves the rest of the loop
// empty.
Track ParseTrack(const json& value, std::size_t position, double loopBeats) {
    const std::string where = Describe(value, "music track", position);
    JsonFields named(value, where);
    Track track;
    track.name = named.String("name", "");
    track.voice = ParseLayers(named, "voice", where);
    track.gain = named.Number("gain", track.gain, 0.0, 8.0);
    track.gate = named.Number("gate", track.gate, 0.05, 1.0);
    int repeat = named.Integer("repeat", 1, 1, 1024);

    std::string text;
    const json* notes = named.Find("notes");
    if (!notes) named.Fail("notes", "is missing");
    if (notes->is_string()) {
        text = notes->get<std::string>();
    } else if (notes->is_array()) {
        for (const json& line : *notes) {
            if (!line.is_string()) named.Fail("notes", "must be a string or an array of strings");
            // The added space keeps the last token of one line from running into the first of the
            // next.
            text += line.get<std::string>() + " ";
        }
    } else {
        named.Fail("notes", "must be a string or an array of strings");
    }
    ParsedScore score;
    try {
        score = ParseScore(text);
    } catch (const std::invalid_argument& e) {
        // Turns the score parser's plain exception into an error that carries the track and field.
        // The code after it relies on Fail not returning.
        named.Fail("notes", e.what());
    }
    // The small tolerance lets through sums of fractional lengths, such as thirds of a beat, that
    // land a hair above the loop. An 8-beat score repeated 4 times just fills 8 bars of 4.
    if (score.beats * repeat > loopBeats + 1e-9) {
        std::ostringstream msg;
        msg << "lasts " << score.beats * repeat << " beats but the loop is " << loopBeats << " beats";
        named.Fail("notes", msg.str());
    }
    for (int r = 0; r < repeat; ++r)
        for (NoteEvent e : score.events) {
            // Shifts each copy by whole scores, trailing rests included: an event at beat 1.5 of
            // an 8-beat score lands on 17.5 when r is 2.
            e.beat += r * score.beats;
            track.events.push_back(std::move(e));
        }
    named.RejectUnknown();
    return track;
}

Music ParseMusic(const json& value) {
    JsonFields f(value, "music");
    Music music;
    music.bpm = f.Number("bpm", music.bpm, 30.0, 300.0);
    music.beatsPerBar = f.Integer("beatsPerBar", music.beatsPerBar, 1, 16);
    music.bars = f.Integer("bars", music.bars, 1, 512);
    music.peakDb = f.Number("peakDb", music.peakDb, -30.0, 0.0);
    // Each field can be in range while the product is not: 16 bars of 4 at 120 bpm last 32 s, but
    // 512 bars would last 1024 s. The check runs before the tracks so that their events aren't
    // expanded for a loop that will be refused.
    if (music.LoopBeats() * music.SecondsPerBeat() > kMaxLoopSeconds) {
        std::ostringstream msg;
        msg << "music: the loop lasts " << music.LoopBeats() * music.SecondsPerBeat() << " s (" << music.bars
            << " bars at " << music.bpm << " bpm); at most " << kMaxLoopSeconds << " s is allowed";
        throw RecipeError(msg.str());
    }
    const json* tracks = f.Find("tracks");
    if (!tracks) f.Fail("tracks", "is missing");
    if (!tracks->is_array() || tracks->empty()) f.Fail("tracks", "must be a non-empty array");
    for (std::size_t i = 0; i < tracks->size(); ++i)
        music.tracks.push_back(ParseTrack((*tracks)[i], i, music.LoopBeats()));
    ParseEffects(f, music.delay, music.reverb);
    f.RejectUnknown();
    return music;
}

}  // namespace

RecipeBook ParseRecipes(const std::string& jsonText) {
    // Copying and writing out a value recurse once per level: no recipe nests this deep.
    constexpr int kMaxDepth = 64;
    // Stops the parse as soon as the limit is reached, before a deep tree has been built.
    // RecipeError is not a json exception, so it passes through both catch blocks below with its
    // message intact. Returning true keeps the value.
    const json::parser_callback_t limitDepth = [](int depth, json::parse_event_t, json&) {
        if (depth >= kMaxDepth)  // the whole file is depth 0
            throw RecipeError("recipe file nests values deeper than " + std::to_string(kMaxDepth) +
                              " levels");
        return true;
    };
    json root;
    try {
        root = json::parse(jsonText, limitDepth);
    } catch (const json::parse_error& e) {
        throw RecipeError(std::string("recipe file is not valid JSON: ") + e.what());
    } catch (const json::exception& e) {
        // A number too large for a double is no syntax error but is as unreadable.
        throw RecipeError(std::string("recipe file cannot be read: ") + e.what());
    }
    JsonFields f(root, "recipe file");
    RecipeBook book;
    book.count = f.RequiredInteger("count", 1, 100);
    book.peakDb = f.Number("peakDb", book.peakDb, -30.0, 0.0);

    const json* sounds = f.Find("sounds");
    if (!sounds) f.Fail("sounds", "is missing");
    if (!sounds->is_array()) f.Fail("sounds", "must be an array");
    // One slot per index lets sounds appear in the file in any order. A filled slot exposes a
    // duplicate and an empty one a gap, and reading the slots in turn gives the sorted list that
    // RecipeBook promises. With a count of 3 and indices 2 and 0, the loop below stops at 1.
    std::vector<std::optional<Sound>> byIndex(static_cast<std::size_t>(book.count));
    for (std::size_t i = 0; i < sounds->size(); ++i) {
        Sound sound = ParseSound((*sounds)[i], i, book.count);
        auto& slot = byIndex[static_cast<std::size_t>(sound.index)];
        if (slot) throw RecipeError("sound index " + std::to_string(sound.index) + " is defined twice");
        slot = std::move(sound);
    }
    for (std::size_t i = 0; i < byIndex.size(); ++i) {
        if (!byIndex[i])
            throw RecipeError("sound index " + std::to_string(i) +
                              " is missing (indices must run from 0 to " + std::to_string(book.count - 1) +
                              ")");
        book.sounds.push_back(std::move(*byIndex[i]));
    }
    if (const json* music = f.Find("music")) book.music = ParseMusic(*music);
    f.RejectUnknown();
    return book;
}

// Adds the file name to errors from ParseRecipes. A failure to open is thrown outside the try
// block, so it keeps its full path and gets no second prefix. An empty file reaches the parser as
// empty text and is reported as invalid JSON.
RecipeBook LoadRecipes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RecipeError("cannot open recipe file " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return ParseRecipes(text.str());
    } catch (const RecipeError& e) {
        throw RecipeError(file.filename().string() + ": " + e.what());
    }
}

}  // namespace soundgen
