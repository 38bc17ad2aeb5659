/*
 * Turns a Replay into bytes and back. WriteReplay puts down the mark, version, build, seed,
 * options and frame count, then the frames that hold something, each as a gap from the one before
 * plus tagged items, and last a checksum of all that precedes it. ReadReplay takes the same fields
 * in the same order through a Reader that checks each value; a bad one throws a Fault, which
 * becomes the returned ReplayError. The writing and reading halves mirror each other, so a change
 * to one needs the same change in the other.
 */
#include "engine/replay/ReplayFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

namespace engine {

namespace {

constexpr uint8_t kMagic[8] = {'A', 'R', 'N', 'R', 'P', 'L', 'Y', 0x1A};

// These numbers are stored in the file, so changing one makes existing replays unreadable.
// ReadItem also relies on the device tags being the highest below kScreen.
enum Tag : uint8_t {
    kStep = 1,
    kFocus = 2,
    kDeviceAdded = 3,
    kDeviceRemoved = 4,
    kScreen = 5,
    kKey = 16,
    kMouseMove = 17,
    kScroll = 18,
    kText = 19,
    kTouch = 20,
    kPadAxis = 21,
    kPadButton = 22,
};

// Pad indices run from 0 to 63 in a file. The writer stores the index in one byte without checking
// it; the reader refuses 64 and up.
constexpr int kMaxPads = 64;
// The largest side accepted, 65536 itself included, which keeps the later casts to int in range.
constexpr uint64_t kMaxScreenSide = 1u << 16;

// The product wraps at 32 bits by design. The order of the bytes matters, and no bytes at all give
// the starting value.
uint32_t Checksum(std::span<const uint8_t> bytes) {  // FNV-1a
    uint32_t h = 2166136261u;
    for (uint8_t b : bytes) h = (h ^ b) * 16777619u;
    return h;
}

// ---- writing ----------------------------------------------------------------------------------------

class Writer {
public:
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    void U8(uint8_t v) { out_.push_back(v); }
    void U32(uint32_t v) {
        // Lowest byte first whatever the machine, which is how Reader puts the number together.
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Seven bits to a byte, lowest first, with the top bit set while more follow. 300 becomes 0xAC
    // 0x02, and 0 still takes one byte.
    void Var(uint64_t v) {
        while (v >= 0x80) {
            U8(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<uint8_t>(v));
    }
    // Folds the sign into the lowest bit, so that small negative numbers stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3. Written directly, -1 would take ten bytes.
    void SignedVar(int64_t v) { Var((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    // The bit pattern is stored, so a finite value comes back exactly and a replay sees the same
    // input.
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    // The length goes first, so the text may hold any bytes, zeros included.
    void Str(std::string_view s) {
        Var(s.size());
        Bytes(s.data(), s.size());
    }
    std::vector<uint8_t>& out() { return out_; }

private:
    std::vector<uint8_t> out_;
};

void WriteEvent(Writer& w, const InputEvent& event) {
    if (const auto* k = std::get_if<KeyEvent>(&event)) {
        w.U8(kKey);
        // Keys are stored by name, so the file does not depend on the numbers of KeyCode. It does
        // depend on the names, which KeyFromName has to recognise.
        w.Str(KeyName(k->key));
        w.U8(k->down);
    } else if (const auto* m = std::get_if<MouseMoveEvent>(&event)) {
        w.U8(kMouseMove);
        w.F32(m->pos.x);
        w.F32(m->pos.y);
    } else if (const auto* s = std::get_if<ScrollEvent>(&event)) {
        w.U8(kScroll);
        w.F32(s->delta.x);
        w.F32(s->delta.y);
    } else if (const auto* t = std::get_if<TextEvent>(&event)) {
        w.U8(kText);
        w.Str(t->text);
    } else if (const auto* touch = std::get_if<TouchEvent>(&event)) {
        w.U8(kTouch);
        w.SignedVar(touch->finger);
        w.U8(static_cast<uint8_t>(touch->phase));
        w.F32(touch->pos.x);
        w.F32(touch->pos.y);
    } else if (const auto* a = std::get_if<PadAxisEvent>(&event)) {
        w.U8(kPadAxis);
        w.U8(static_cast<uint8_t>(a->pad));
        w.U8(static_cast<uint8_t>(a->axis));
        w.F32(a->value);
    } else if (const auto* b = std::get_if<PadButtonEvent>(&event)) {
        w.U8(kPadButton);
        w.U8(static_cast<uint8_t>(b->pad));
        w.U8(static_cast<uint8_t>(b->button));
        w.U8(b->down);
    }
}

// Has to equal the number of tags WriteFrame writes. The reader has no other sign of where a frame
// ends, so a wrong count would make it take the next frame's gap for an item.
size_t ItemCount(const ReplayFrame& f) {
    return (f.step ? 1 : 0) + f.focus.size() + f.devices.size() + (f.screen ? 1 : 0) + f.events.size();
}

// The order of the groups is the one ReadItem enforces; moving a block here makes the file
// unreadable.
void WriteFrame(Writer& w, const ReplayFrame& f) {
    w.Var(ItemCount(f));
    if (f.step) {
        w.U8(kStep);
        w.F32(*f.step);
    }
    for (bool focus : f.focus) {
        w.U8(kFocus);
        w.U8(focus);
    }
    for (const ReplayDevice& d : f.devices) {
        w.U8(d.added ? kDeviceAdded : kDeviceRemoved);
        w.SignedVar(d.info.id);
        // A removal carries just the id; the six description strings follow for an added device.
        if (!d.added) continue;
        for (const std::string* s : {&d.info.name, &d.info.deviceClass, &d.info.path, &d.info.layout,
                                     &d.info.manufacturer, &d.info.interfaceName})
            w.Str(*s);
    }
    if (f.screen) {
        w.U8(kScreen);
        // A negative size would turn into a huge number in this cast, and VarUpTo would refuse it
        // on reading.
        w.Var(static_cast<uint64_t>(f.screen->width));
        w.Var(static_cast<uint64_t>(f.screen->height));
        w.U8(static_cast<uint8_t>(f.screen->mode));
        w.Var(static_cast<uint64_t>(f.screen->display.width));
        w.Var(static_cast<uint64_t>(f.screen->display.height));
        w.Var(static_cast<uint64_t>(f.screen->display.refreshRate));
        w.Var(static_cast<uint64_t>(f.screen->uiWidth));
        w.Var(static_cast<uint64_t>(f.screen->uiHeight));
    }
    for (const InputEvent& e : f.events) WriteEvent(w, e);
}

// ---- reading ----------------------------------------------------------------------------------------

struct Fault {
    ReplayError error;
};

// Reads the bytes front to back; every read names what it was reading, so a fault says where
// and in what the file went wrong.
class Reader {
public:
    // The bytes are viewed and not copied, so they have to outlive the reader.
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t offset() const { return pos_; }
    uint32_t ChecksumSoFar() const { return Checksum(bytes_.first(pos_)); }
    size_t left() const { return bytes_.size() - pos_; }
    const uint8_t* Peek() const { return bytes_.data() + pos_; }

    // The byte named is the reader's position, which is already past a value that was read and
    // then refused. Since this never returns, callers can end on it without giving a value.
    [[noreturn]] void Corrupt(const std::string& what) const {
        throw Fault{{ReplayError::Kind::Corrupt, fmt::format("corrupt replay: {} (at byte {})", what, pos_)}};
    }

    // The one place where the position moves, so the bounds check here covers all reads. Comparing
    // n with what is left avoids a sum that could overflow. The pointer returned is into the
    // caller's bytes.
    const uint8_t* Take(size_t n, const char* what) {
        if (left() < n)
            throw Fault{
                {ReplayError::Kind::Truncated,
                 fmt::format("truncated replay: the file ends at byte {} inside {}", bytes_.size(), what)}};
        const uint8_t* p = bytes_.data() + pos_;
        pos_ += n;
        return p;
    }
    uint8_t U8(const char* what) { return *Take(1, what); }
    uint32_t U32(const char* what) {
        const uint8_t* p = Take(4, what);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
        return v;
    }
    uint64_t U64(const char* what) {
        const uint8_t* p = Take(8, what);
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
        return v;
    }
    uint64_t Var(const char* what) {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b = U8(what);
            // Nine bytes hold 63 bits, so the tenth has room for one more. A larger value there,
            // or a set top bit asking for an eleventh byte, leads to the error below.
            if (shift == 63 && b > 1) break;
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        Corrupt(std::string(what) + " is a number too long to be one");
    }
    uint64_t VarUpTo(uint64_t max, const char* what) {
        uint64_t v = Var(what);
        if (v > max) Corrupt(fmt::format("{} is {}, more than {}", what, v, max));
        return v;
    }
    int64_t SignedVar(const char* what) {
        uint64_t v = Var(what);
        // Undoes the folding: 5 gives 2 ^ -1 = -3, and 4 gives 2 ^ 0 = 2.
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    int IntIn(int64_t lo, int64_t hi, const char* what) {
        int64_t v = SignedVar(what);
        // The range is tested on the 64-bit value, before the cast could wrap a large number into
        // it.
        if (v < lo || v > hi) Corrupt(fmt::format("{} is {}, outside {}..{}", what, v, lo, hi));
        return static_cast<int>(v);
    }
    // Used before casts to enums and for indices: the bound is the first value refused.
    uint8_t Below(uint8_t bound, const char* what) {
        uint8_t v = U8(what);
        if (v >= bound) Corrupt(fmt::format("{} is {}, not below {}", what, v, bound));
        return v;
    }
    bool Flag(const char* what) { return Below(2, what) == 1; }
    float F32(const char* what) {
        float v = std::bit_cast<float>(U32(what));
        // NaN and infinities are refused here, though the writer stores them unchecked.
        if (!std::isfinite(v)) Corrupt(std::string(what) + " is not a finite number");
        return v;
    }
    std::string Str(const char* what) {
        uint64_t n = Var(what);
        // The test comes before the string is made, so a damaged length cannot ask for a huge
        // allocation. Asking for one byte more than is left is sure to fail in Take, which words
        // the error.
        if (n > left()) Take(left() + 1, what);  // reports the truncation
        const uint8_t* p = Take(static_cast<size_t>(n), what);
        return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
    }
    // A count of things each at least one byte long cannot exceed the bytes left: either the
    // file was cut or the count is wrong, and a cut is far the likelier.
    size_t Count(const char* what) {
        uint64_t n = Var(what);
        // Loops over a count are thus bounded by the size of the file: a count of 1000 with 20
        // bytes left fails at once.
        if (n > left())
            throw Fault{{ReplayError::Kind::Truncated,
                         fmt::format("truncated replay: the file ends at byte {}, too soon for {} ({})",
                                     bytes_.size(), what, n)}};
        return static_cast<size_t>(n);
    }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

InputEvent ReadEvent(Reader& r, uint8_t tag) {
    switch (tag) {
        case kKey: {
            std::string name = r.Str("a key name");
            auto key = KeyFromName(name);
            if (!key || *key == KeyCode::None) r.Corrupt("unknown key \"" + name + "\"");
            int index = KeyIndex(*key);
            // Key codes from JoystickButton0 upwards are refused, as pad buttons have an event of
            // their own.
            if (index >= KeyIndex(KeyCode::JoystickButton0))
                r.Corrupt("pad button " + name + " recorded as a key");
            return KeyEvent{*key, r.Flag("a key's down flag")};
        }
        case kMouseMove: {
            float x = r.F32("a mouse x");
            return MouseMoveEvent{{x, r.F32("a mouse y")}};
        }
        case kScroll: {
            float x = r.F32("a scroll x");
            return ScrollEvent{{x, r.F32("a scroll y")}};
        }
        case kText:
            return TextEvent{r.Str("typed text")};
        case kTouch: {
            // The value is stored as 64 bits, so this refuses just those that do not fit an int.
            int finger = r.IntIn(INT32_MIN, INT32_MAX, "a finger id");
            auto phase = static_cast<TouchPhase>(r.Below(5, "a touch phase"));
            float x = r.F32("a touch x");
            return TouchEvent{finger, phase, {x, r.F32("a touch y")}};
        }
        case kPadAxis: {
            int pad = r.Below(kMaxPads, "a pad index");
            auto axis = static_cast<GamepadAxis>(r.Below(kGamepadAxisCount, "a pad axis"));
            return PadAxisEvent{pad, axis, r.F32("a pad axis value")};
        }
        case kPadButton: {
            int pad = r.Below(kMaxPads, "a pad index");
            int button = r.Below(kGamepadButtonCount, "a pad button");
            return PadButtonEvent{pad, button, r.Flag("a pad button's down flag")};
        }
        default:
            // Tags that ReadItem does not know end up here too, so this is the single check for
            // unknown items.
            r.Corrupt(fmt::format("unknown item {}", tag));
    }
}

// Zero passes for the sizes and the refresh rate; just the upper ends are limited. The fields
// follow the order in WriteFrame.
ReplayScreen ReadScreen(Reader& r) {
    ReplayScreen s;
    s.width = static_cast<int>(r.VarUpTo(kMaxScreenSide, "a window width"));
    s.height = static_cast<int>(r.VarUpTo(kMaxScreenSide, "a window height"));
    s.mode = static_cast<FullScreenMode>(r.Below(4, "a window mode"));
    s.display.width = static_cast<int>(r.VarUpTo(kMaxScreenSide, "a display width"));
    s.display.height = static_cast<int>(r.VarUpTo(kMaxScreenSide, "a display height"));
    s.display.refreshRate = static_cast<int>(r.VarUpTo(10000, "a display refresh rate"));
    s.uiWidth = static_cast<int>(r.VarUpTo(kMaxScreenSide, "an interface width"));
    s.uiHeight = static_cast<int>(r.VarUpTo(kMaxScreenSide, "an interface height"));
    return s;
}

// Items of one frame come in the order the writer puts them: step, focus, devices, screen,
// events; anything else is a file this reader did not write.
void ReadItem(Reader& r, ReplayFrame& f) {
    uint8_t tag = r.U8("an item tag");
    // Unknown tags get a rank as well, 2 for tag 0 and 4 for those above kScreen, and are refused
    // later by ReadEvent.
    int rank = tag == kStep ? 0 : tag == kFocus ? 1 : tag <= kDeviceRemoved ? 2 : tag == kScreen ? 3 : 4;
    // The last group reached is worked out from what the frame already holds, latest group first,
    // so no extra state is kept between items.
    int last = f.events.size()    ? 4
               : f.screen         ? 3
               : f.devices.size() ? 2
               : f.focus.size()   ? 1
               : f.step           ? 0
                                  : -1;
    // Equal ranks pass, since focus changes, devices and events may repeat, but a second step or
    // screen does not. A focus item after a device has rank 1 against 2 and is refused.
    if (rank < last || (rank == 0 && f.step) || (rank == 3 && f.screen))
        r.Corrupt(fmt::format("item {} out of order in frame {}", tag, f.frame));
    switch (tag) {
        case kStep: {
            float step = r.F32("a frame step");
            // A step is in seconds, and both 0 and 1 are allowed.
            if (step < 0.f || step > 1.f) r.Corrupt(fmt::format("a frame step of {} s", step));
            f.step = step;
            return;
        }
        case kFocus:
            f.focus.push_back(r.Flag("a focus flag"));
            return;
        case kDeviceAdded:
        case kDeviceRemoved: {
            ReplayDevice d;
            d.added = tag == kDeviceAdded;
            d.info.id = r.IntIn(1, INT32_MAX, "a device id");
            if (d.added)
                for (std::string* s : {&d.info.name, &d.info.deviceClass, &d.info.path, &d.info.layout,
                                       &d.info.manufacturer, &d.info.interfaceName})
                    *s = r.Str("a device description");
            f.devices.push_back(std::move(d));
            return;
        }
        case kScreen:
            f.screen = ReadScreen(r);
            return;
        default:
            f.events.push_back(ReadEvent(r, tag));
    }
}

Replay ReadAll(Reader& r, std::string_view expectedBuild) {
    // A file cut inside the mark is still a replay cut short; one that differs from it is none.
    const size_t seen = std::min(r.left(), sizeof kMagic);
    // A file of just "ARNRP" matches as far as it goes and is then reported as truncated by Take;
    // an empty file is reported as no replay.
    if (seen == 0 || std::memcmp(r.Peek(), kMagic, seen) != 0)
        throw Fault{
            {ReplayError::Kind::NotAReplay, "not a replay: the file does not start with a replay's mark"}};
    r.Take(sizeof kMagic, "the file's mark");
    Replay replay;
    replay.version = r.U32("the format version");
    // Tested before anything else is read, because the layout of the rest depends on the version.
    if (replay.version != Replay::kFormatVersion)
        throw Fault{{ReplayError::Kind::Version,
                     fmt::format("replay format version {}: this build reads version {} only", replay.version,
                                 Replay::kFormatVersion)}};
    replay.build = r.Str("the build id");
    // An empty expectedBuild accepts a replay from any build.
    if (!expectedBuild.empty() && replay.build != expectedBuild)
        throw Fault{{ReplayError::Kind::Build, fmt::format("replay recorded by build {}: this is build {}",
                                                           replay.build, expectedBuild)}};
    replay.seed = r.U64("the seed");
    for (size_t n = r.Count("the option count"); n > 0; --n) {
        // The name is read in a statement of its own because the order in which call arguments are
        // evaluated is not fixed: with both reads in one call, name and value could be swapped.
        std::string key = r.Str("an option name");
        replay.options.emplace_back(std::move(key), r.Str("an option value"));
    }
    // Read without the limit that Count sets, since frames where nothing changed take up no bytes
    // and may far outnumber the file's length.
    replay.frameCount = r.Var("the frame count");
    uint64_t frame = 0;
    for (size_t n = r.Count("the changed-frame count"); n > 0; --n) {
        uint64_t gap = r.Var("a frame gap");
        // Only the first gap may be 0, for a change in frame 0; later ones are at least 1, so
        // frame numbers rise strictly. Frames 0, 5 and 9 are stored as 0, 5, 4. As frame never
        // passes frameCount, the subtraction cannot wrap.
        if ((gap == 0 && !replay.frames.empty()) || gap > replay.frameCount - frame)
            r.Corrupt(fmt::format("a frame gap of {} after frame {} of {}", gap, frame, replay.frameCount));
        frame += gap;
        ReplayFrame& f = replay.frames.emplace_back();
        f.frame = frame;
        size_t items = r.Count("an item count");
        // The writer leaves empty frames out, so a count of zero marks a damaged file.
        if (items == 0) r.Corrupt(fmt::format("frame {} has no items", frame));
        for (; items > 0; --items) ReadItem(r, f);
    }
    // Has to be computed before the stored checksum is read, as the sum runs up to the current
    // position and does not cover itself.
    const uint32_t computed = r.ChecksumSoFar();
    const uint32_t stored = r.U32("the checksum");
    if (r.left() != 0) r.Corrupt(fmt::format("{} bytes after the end", r.left()));
    // Comes last, so damage that breaks the structure gets its more exact message first; this
    // catches changed bytes that still read as valid values.
    if (stored != computed)
        throw Fault{{ReplayError::Kind::Corrupt, "corrupt replay: the checksum does not match its bytes"}};
    return replay;
}

}  // namespace

// The first match wins if a key is listed twice. The pointer is into options and holds until that
// list changes; it is null when the key is absent.
const std::string* Replay::Option(std::string_view key) const {
    for (const auto& [k, v] : options)
        if (k == key) return &v;
    return nullptr;
}

std::vector<uint8_t> WriteReplay(const Replay& replay) {
    Writer w;
    w.Bytes(kMagic, sizeof kMagic);
    w.U32(replay.version);
    w.Str(replay.build);
    w.U64(replay.seed);
    w.Var(replay.options.size());
    for (const auto& [key, value] : replay.options) {
        w.Str(key);
        w.Str(value);
    }
    w.Var(replay.frameCount);
    size_t kept = 0;
    // The number of frames kept is written ahead of them, hence this separate pass with the same
    // test as the loop below.
    for (const ReplayFrame& f : replay.frames) kept += f.empty() ? 0 : 1;
    w.Var(kept);
    uint64_t frame = 0;
    for (const ReplayFrame& f : replay.frames) {
        if (f.empty()) continue;
        // Frames have to be in rising order, since the unsigned difference would wrap otherwise,
        // and two kept frames with one number would give a gap of 0 that the reader refuses.
        w.Var(f.frame - frame);
        frame = f.frame;
        WriteFrame(w, f);
    }
    // The sum is taken before its own four bytes are added.
    w.U32(Checksum(w.out()));
    return std::move(w.out());
}

std::variant<Replay, ReplayError> ReadReplay(std::span<const uint8_t> bytes, std::string_view expectedBuild) {
    Reader r(bytes);
    try {
        return ReadAll(r, expectedBuild);
    } catch (const Fault& f) {
        return f.error;
    }
}

std::variant<Replay, ReplayError> ReadReplayFile(const std::string& path, std::string_view expectedBuild) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gets the same kind of error as one that is no replay; the
    // message tells them apart.
    if (!in) return ReplayError{ReplayError::Kind::NotAReplay, "cannot open the replay " + path};
    // These iterators take the bytes as they are, where formatted reading would skip white space.
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto result = ReadReplay(bytes, expectedBuild);
    if (auto* e = std::get_if<ReplayError>(&result)) e->message = path + ": " + e->message;
    return result;
}

bool WriteReplayFile(const std::string& path, const Replay& replay) {
    std::vector<uint8_t> bytes = WriteReplay(replay);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing first brings a failed write of buffered bytes into the result. An existing file has
    // been emptied by then, so after false the path may hold a partial replay.
    return static_cast<bool>(out.flush());
}

}  // namespace engine
