/*
 * Turns script text into timed actions and releases them into an Input as frames go by. Parse
 * walks the text line by line, reads the time word itself and hands the rest of the line to
 * ParseAction, which draws its arguments from the same LineParser. The results wait in two ordered
 * maps, one keyed by frame and one by seconds. Feed takes out whatever is due and Run queues it,
 * so an entry fires once; a hold puts its own release back into the frame map.
 */
#include "engine/input/ScriptedInput.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

namespace {

constexpr double kTimeSlack = 1e-6;  // frame times are sums of float steps

// Connects headless pads until `pad` is a connected slot.
bool EnsurePad(Input& input, int pad) {
    // The range test comes first because the loop below ends only when this slot is connected; a
    // negative or too large index is refused before any pad is added.
    if (pad < 0 || pad >= ScriptedInput::kMaxPads) return false;
    while (!(input.gamepad(pad) && input.gamepad(pad)->connected())) input.AddFakeGamepad();
    return true;
}

void QueueKeyLike(Input& input, KeyCode key, bool down) {
    int i = KeyIndex(key);
    // Joystick buttons are recognised by their distance from JoystickButton0: JoystickButton3
    // gives 3 and goes to pad 0, while a key placed before the range gives a negative number and
    // is queued as an ordinary key or mouse button.
    int pad = i - KeyIndex(KeyCode::JoystickButton0);
    if (pad >= 0 && pad < kGamepadButtonCount) {
        EnsurePad(input, 0);
        input.QueueGamepadButton(0, pad, down);
    } else {
        input.QueueKey(key, down);
    }
}

// ---- the text form ------------------------------------------------------------------------------------

class LineParser {
public:
    LineParser(std::string_view line, const std::string& source, int number)
        : rest_(line), source_(source), number_(number) {}

    // Being noreturn, this lets DownOrUp end without a return value and lets the code after a
    // failed check rely on that check.
    [[noreturn]] void Fail(const std::string& reason) const {
        throw ScriptParseError(source_, number_, reason);
    }

    bool AtEnd() {
        SkipSpaces();
        return rest_.empty();
    }

    std::string_view Word(const char* what) {
        SkipSpaces();
        // With no blank left, the search gives npos and substr takes everything to the end of the
        // line.
        size_t end = rest_.find_first_of(" \t");
        std::string_view w = rest_.substr(0, end);
        if (w.empty()) Fail(std::string("missing ") + what);
        rest_.remove_prefix(w.size());
        return w;
    }

    // Drops just the one blank that separates the verb from its text, so further leading spaces
    // belong to the text. Taking everything also means the End check that follows finds nothing
    // left over.
    std::string_view Rest() {
        if (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\t')) rest_.remove_prefix(1);
        std::string_view r = rest_;
        rest_ = {};
        return r;
    }

    double Number(const char* what) {
        std::string_view w = Word(what);
        double v = 0;
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        // The whole word must be used up, so "12px" fails, and the finite test turns away "inf"
        // and "nan", which from_chars accepts.
        if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v))
            Fail(std::string(what) + " must be a number, got \"" + std::string(w) + "\"");
        return v;
    }

    long long Integer(const char* what, long long lo, long long hi) {
        std::string_view w = Word(what);
        long long v = 0;
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        // "1.5" stops at the point and fails here, as does a number too big for long long; only a
        // value that was read whole reaches the range test.
        if (ec != std::errc() || end != w.data() + w.size())
            Fail(std::string(what) + " must be a whole number, got \"" + std::string(w) + "\"");
        if (v < lo || v > hi)
            Fail(std::string(what) + " must be " + std::to_string(lo) + ".." + std::to_string(hi) + ", got " +
                 std::to_string(v));
        return v;
    }

    KeyCode Key() {
        std::string_view w = Word("key name");
        auto key = KeyFromName(w);
        if (!key || *key == KeyCode::None) Fail("unknown key \"" + std::string(w) + "\"");
        return *key;
    }

    bool DownOrUp() {
        std::string_view w = Word("down or up");
        if (w == "down") return true;
        if (w == "up") return false;
        Fail("expected down or up, got \"" + std::string(w) + "\"");
    }

    void End() {
        if (!AtEnd()) Fail("unexpected \"" + std::string(Word("")) + "\" after the action");
    }

private:
    void SkipSpaces() {
        while (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\t')) rest_.remove_prefix(1);
    }

    std::string_view rest_;
    // Held by reference, so the source name must outlive the parser; Parse keeps it in its own
    // parameter.
    const std::string& source_;
    int number_;
};

// Compares with the names TouchPhaseName gives, so the match is exact and case matters.
std::optional<TouchPhase> PhaseFromName(std::string_view name) {
    for (TouchPhase p : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended,
                         TouchPhase::Canceled})
        if (name == TouchPhaseName(p)) return p;
    return std::nullopt;
}

ScriptAction ParseAction(LineParser& p) {
    std::string_view verb = p.Word("action");
    ScriptAction action;
    if (verb == "down" || verb == "up") {
        action = KeyAction{p.Key(), verb == "down"};
    } else if (verb == "tap") {
        action = TapAction{p.Key()};
    } else if (verb == "hold") {
        KeyCode key = p.Key();
        action = HoldAction{key, static_cast<uint64_t>(p.Integer("frame count", 1, 1'000'000'000))};
    } else if (verb == "mouse") {
        // x is read in its own statement before y, because each call consumes the next word of the
        // line.
        float x = static_cast<float>(p.Number("mouse x"));
        action = MouseMoveAction{{x, static_cast<float>(p.Number("mouse y"))}};
    } else if (verb == "scroll") {
        float x = static_cast<float>(p.Number("scroll x"));
        action = ScrollAction{{x, static_cast<float>(p.Number("scroll y"))}};
    } else if (verb == "text") {
        // Copies the text out of the line, since the action outlives the buffer being parsed.
        action = TextAction{std::string(p.Rest())};
    } else if (verb == "axis") {
        int pad = static_cast<int>(p.Integer("pad index", 0, ScriptedInput::kMaxPads - 1));
        std::string_view name = p.Word("axis name");
        auto axis = GamepadAxisFromName(name);
        if (!axis)
            p.Fail("unknown pad axis \"" + std::string(name) +
                   "\" (LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger)");
        action = PadAxisAction{pad, *axis, static_cast<float>(p.Number("axis value"))};
    } else if (verb == "pad") {
        int pad = static_cast<int>(p.Integer("pad index", 0, ScriptedInput::kMaxPads - 1));
        int button = static_cast<int>(p.Integer("pad button", 0, kGamepadButtonCount - 1));
        action = PadButtonAction{pad, button, p.DownOrUp()};
    } else if (verb == "touch") {
        int finger = static_cast<int>(p.Integer("finger id", 0, 1'000'000));
        std::string_view name = p.Word("touch phase");
        auto phase = PhaseFromName(name);
        if (!phase) p.Fail("unknown touch phase \"" + std::string(name) + "\"");
        float x = static_cast<float>(p.Number("touch x"));
        action = TouchAction{finger, *phase, {x, static_cast<float>(p.Number("touch y"))}};
    } else {
        p.Fail("unknown action \"" + std::string(verb) + "\"");
    }
    // Refuses leftovers, so "0.5 down J K" fails on "K" instead of silently ignoring it.
    p.End();
    return action;
}

}  // namespace

ScriptedInput& ScriptedInput::AtFrame(uint64_t frame, ScriptAction action) {
    // A multimap places an equal key after those already there, which keeps actions of the same
    // frame in the order they were added.
    byFrame_.emplace(frame, std::move(action));
    return *this;
}

ScriptedInput& ScriptedInput::AtTime(double seconds, ScriptAction action) {
    byTime_.emplace(seconds, std::move(action));
    return *this;
}

ScriptedInput ScriptedInput::Parse(std::string_view text, std::string sourceName) {
    ScriptedInput script;
    int number = 0;
    for (size_t pos = 0; pos <= text.size();) {
        size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Moving past the end after the last line stops the loop; text that ends in a newline
        // yields one more empty line, which is skipped.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        // Counted before blank lines and comments are skipped, so errors show the line number an
        // editor would.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        LineParser p(line, sourceName, number);
        if (p.AtEnd()) continue;
        std::string_view when = p.Word("time");
        // Only the first character of the first word is tested, so "#note" and indented comments
        // are skipped too.
        if (when.front() == '#') continue;
        if (when.front() == 'f') {
            uint64_t frame = 0;
            auto [end, ec] = std::from_chars(when.data() + 1, when.data() + when.size(), frame);
            // A bare "f", "f-1" and "f3x" all fail here, as the digits must fill the rest of the
            // word.
            if (when.size() == 1 || ec != std::errc() || end != when.data() + when.size())
                p.Fail("frame must be f<number>, got \"" + std::string(when) + "\"");
            script.AtFrame(frame, ParseAction(p));
        } else {
            double seconds = 0;
            auto [end, ec] = std::from_chars(when.data(), when.data() + when.size(), seconds);
            if (ec != std::errc() || end != when.data() + when.size() || !std::isfinite(seconds) ||
                seconds < 0)
                p.Fail("expected a time in seconds (0 or more) or f<frame>, got \"" + std::string(when) +
                       "\"");
            script.AtTime(seconds, ParseAction(p));
        }
    }
    return script;
}

ScriptedInput ScriptedInput::ParseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptParseError(path, 0, "cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    // The temporary string lives until Parse returns, and the script keeps no views into it.
    return Parse(text.str(), path);
}

void ScriptedInput::Feed(Input& input, uint64_t frame, double time) {
    while (!byFrame_.empty() && byFrame_.begin()->first <= frame) {
        // The entry is taken out before it runs because Run may insert into this same map; begin()
        // is then looked up afresh on the next round.
        auto node = byFrame_.extract(byFrame_.begin());
        Run(input, node.mapped(), frame);
    }
    // With the slack, an action set for 0.5 still runs when the summed time is 0.4999995, not a
    // frame later.
    while (!byTime_.empty() && byTime_.begin()->first <= time + kTimeSlack) {
        auto node = byTime_.extract(byTime_.begin());
        Run(input, node.mapped(), frame);
    }
}

void ScriptedInput::Run(Input& input, const ScriptAction& action, uint64_t frame) {
    if (const auto* k = std::get_if<KeyAction>(&action)) {
        QueueKeyLike(input, k->key, k->down);
    } else if (const auto* t = std::get_if<TapAction>(&action)) {
        QueueKeyLike(input, t->key, true);
        QueueKeyLike(input, t->key, false);
    } else if (const auto* h = std::get_if<HoldAction>(&action)) {
        QueueKeyLike(input, h->key, true);
        // A hold of 10 run at frame 3 is released at frame 13. Counting starts from the frame that
        // ran it, even for one scheduled by seconds, and the minimum of 1 keeps a zero count from
        // releasing within the same Feed.
        byFrame_.emplace(frame + std::max<uint64_t>(h->frames, 1), KeyAction{h->key, false});
    } else if (const auto* m = std::get_if<MouseMoveAction>(&action)) {
        input.QueueMouseMove(m->position);
    } else if (const auto* s = std::get_if<ScrollAction>(&action)) {
        input.QueueScroll(s->delta);
    } else if (const auto* text = std::get_if<TextAction>(&action)) {
        input.QueueText(text->text);
    } else if (const auto* a = std::get_if<PadAxisAction>(&action)) {
        // An action built in code may name a pad outside 0..7; it is then dropped.
        if (EnsurePad(input, a->pad)) input.QueueGamepadAxis(a->pad, a->axis, a->value);
    } else if (const auto* b = std::get_if<PadButtonAction>(&action)) {
        if (EnsurePad(input, b->pad)) input.QueueGamepadButton(b->pad, b->button, b->down);
    } else if (const auto* touch = std::get_if<TouchAction>(&action)) {
        input.QueueTouch(touch->finger, touch->phase, touch->position);
    }
}

}  // namespace engine
