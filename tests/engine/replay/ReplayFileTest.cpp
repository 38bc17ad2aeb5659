/*
 * Writes a replay to bytes, reads it back, and checks that damaged or unsuitable input gives an
 * error of the right kind with a telling message. Sample builds the one replay that nearly all the
 * tests start from, and With alters a copy of it before it is written. ReadReplay returns either a
 * Replay or a ReplayError; Read and Fault unwrap the side a test expects and record a failure when
 * the other one comes. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/replay/ReplayFile.h"

using namespace engine;

namespace {

// Every kind of item, with values at the edges of what they may hold.
Replay Sample() {
    // Other tests reach into this replay by position, such as frames[1].events[0] or
    // frames[2].events[3], so reordering frames or events here changes what those tests alter or
    // check.
    Replay r;
    r.build = "build-a";
    r.seed = 0xFEEDFACECAFEBEEFull;
    r.options = {{"scene", "SampleScene"}, {"clock", "12.5"}, {"file:settings.json", "{\"a\":true}\n"}};
    r.frameCount = 400;
    ReplayFrame start;
    start.frame = 0;
    start.focus = {true};
    start.devices.push_back({true, {3, "Pad", "Gamepad", "/pad/1", "", "Acme", "SDL"}});
    ReplayFrame first;
    first.frame = 1;
    first.step = 1.f / 60.f;
    first.screen = ReplayScreen{1280, 720, FullScreenMode::Windowed, {1920, 1080, 60}, 1920, 1080};
    first.events = {KeyEvent{KeyCode::J, true}, MouseMoveEvent{{640.5f, -3.f}}, TextEvent{"语 ok"}};
    ReplayFrame later;
    // Far from frame 1, so a long run of frames without an entry is covered. It must stay above
    // 10, because one fault case lowers frameCount to 10 and expects this frame to be refused.
    later.frame = 399;
    later.step = 0.02f;
    later.focus = {false, true};
    later.devices.push_back({false, {3, "", "", "", "", "", ""}});
    // The values include a negative finger id and pad button 19, the highest one accepted: the
    // fault table shows 20 being refused.
    later.events = {ScrollEvent{{0.f, -2.5f}}, TouchEvent{-7, TouchPhase::Canceled, {1.f, 2.f}},
                    PadAxisEvent{2, GamepadAxis::RightTrigger, 0.75f}, PadButtonEvent{1, 19, true},
                    KeyEvent{KeyCode::Mouse2, false}};
    r.frames = {start, first, later};
    return r;
}

// On an error this records a failure and returns an empty Replay rather than stopping the test, so
// callers must check sizes before they index into the result.
Replay Read(const std::vector<uint8_t>& bytes, std::string_view build = "") {
    auto result = ReadReplay(bytes, build);
    if (auto* e = std::get_if<ReplayError>(&result)) ADD_FAILURE() << e->message;
    return std::get_if<Replay>(&result) ? std::get<Replay>(result) : Replay{};
}

// The reverse of Read: success is the failure here, and a default error is then returned so that
// the caller's own checks still run.
ReplayError Fault(const std::vector<uint8_t>& bytes, std::string_view build = "") {
    auto result = ReadReplay(bytes, build);
    if (auto* e = std::get_if<ReplayError>(&result)) return *e;
    ADD_FAILURE() << "read as a replay";
    return {};
}

TEST(ReplayFile, ReadsBackWhatWasWritten) {
    const std::vector<uint8_t> bytes = WriteReplay(Sample());
    Replay back = Read(bytes, "build-a");
    EXPECT_EQ(back.seed, 0xFEEDFACECAFEBEEFull);
    EXPECT_EQ(back.frameCount, 400u);
    // Option gives a pointer, so it has to be checked before the next line reads through it.
    ASSERT_NE(back.Option("file:settings.json"), nullptr);
    EXPECT_EQ(*back.Option("file:settings.json"), "{\"a\":true}\n");
    ASSERT_EQ(back.frames.size(), 3u);
    EXPECT_EQ(back.frames[0].devices[0].info.path, "/pad/1");
    EXPECT_EQ(back.frames[1].screen->uiWidth, 1920);
    EXPECT_EQ(std::get<TextEvent>(back.frames[1].events[2]).text, "语 ok");
    EXPECT_EQ(back.frames[2].frame, 399u);
    EXPECT_EQ(std::get<TouchEvent>(back.frames[2].events[1]).finger, -7);
    EXPECT_EQ(std::get<KeyEvent>(back.frames[2].events[4]).key, KeyCode::Mouse2);
    EXPECT_EQ(back.frames[2].focus, (std::vector<bool>{false, true}));
    // Comparing the bytes also covers written fields that have no check of their own above, such
    // as the scroll and pad events.
    EXPECT_EQ(WriteReplay(back), bytes) << "written again, the same bytes";
}

TEST(ReplayFile, EveryCutIsReportedAsTruncated) {
    const std::vector<uint8_t> bytes = WriteReplay(Sample());
    // Starts at 1 because no bytes at all count as "not a replay", not as truncated. It stops one
    // short of the full length, which is the valid file.
    for (size_t n = 1; n < bytes.size(); ++n) {
        ReplayError e = Fault({bytes.begin(), bytes.begin() + static_cast<long>(n)});
        EXPECT_EQ(e.kind, ReplayError::Kind::Truncated) << n << ": " << e.message;
        EXPECT_NE(e.message.find("truncated"), std::string::npos) << e.message;
    }
}

TEST(ReplayFile, EveryChangedByteIsCaught) {
    const std::vector<uint8_t> bytes = WriteReplay(Sample());
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::vector<uint8_t> changed = bytes;
        // XOR with a value other than zero always changes the byte, so no round of the loop tests
        // an unchanged file.
        changed[i] ^= 0x21;
        auto result = ReadReplay(changed, "");
        // Only the presence of an error is checked, since its kind depends on which part of the
        // file the byte belongs to.
        EXPECT_TRUE(std::holds_alternative<ReplayError>(result)) << "byte " << i;
    }
}

// One row of the fault table: the input, the build handed to the reader, the expected kind, and a
// piece of text that the message must contain.
struct FaultCase {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string_view build;
    ReplayError::Kind kind;
    const char* says;
};

// The change is made before writing, so the checksum fits the altered content and the reader has
// to find the bad value itself. A plain function pointer is enough because the lambdas capture
// nothing.
std::vector<uint8_t> With(void (*change)(Replay&)) {
    Replay r = Sample();
    change(r);
    return WriteReplay(r);
}

TEST(ReplayFile, NamesWhatIsWrong) {
    std::vector<uint8_t> trailing = WriteReplay(Sample());
    trailing.push_back(0);
    std::vector<uint8_t> badSum = WriteReplay(Sample());
    // The checksum sits at the end of the file, so flipping a bit of the last byte leaves the
    // content whole and spoils only the sum.
    badSum.back() ^= 1;
    const std::string text = "0.5 down J\n";
    const FaultCase cases[] = {
        {"empty file", {}, "", ReplayError::Kind::NotAReplay, "not a replay"},
        {"a text file", {text.begin(), text.end()}, "", ReplayError::Kind::NotAReplay, "not a replay"},
        {"another format version", With([](Replay& r) { r.version = 7; }), "", ReplayError::Kind::Version,
         "version 7"},
        {"another build", WriteReplay(Sample()), "build-b", ReplayError::Kind::Build,
         "build build-a: this is build build-b"},
        {"bytes after the end", trailing, "", ReplayError::Kind::Corrupt, "after the end"},
        {"a wrong checksum", badSum, "", ReplayError::Kind::Corrupt, "checksum"},
        {"a frame past the count", With([](Replay& r) { r.frameCount = 10; }), "", ReplayError::Kind::Corrupt,
         "frame gap"},
        {"an unknown key", With([](Replay& r) {
             // Replaces the press of J in the sample's second entry.
             r.frames[1].events[0] = KeyEvent{KeyCode::None, true};
         }),
         "", ReplayError::Kind::Corrupt, "unknown key"},
        {"a pad button out of range", With([](Replay& r) {
             // One above the 19 that the sample holds in this place and that reads back without
             // error.
             r.frames[2].events[3] = PadButtonEvent{0, 20, true};
         }),
         "", ReplayError::Kind::Corrupt, "pad button"},
        {"a step of no sense", With([](Replay& r) { r.frames[1].step = 5.f; }), "",
         ReplayError::Kind::Corrupt, "frame step"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayError e = Fault(c.bytes, c.build);
        EXPECT_EQ(e.kind, c.kind) << e.message;
        // Looks for a part of the message only, so the rest of its wording may change freely.
        EXPECT_NE(e.message.find(c.says), std::string::npos) << e.message;
    }
}

TEST(ReplayFile, AnUnreadableFileIsNamed) {
    // The folder does not exist, so opening the file fails and the path must turn up in the
    // message.
    auto result = ReadReplayFile("no-such-folder/run.replay", "");
    ASSERT_TRUE(std::holds_alternative<ReplayError>(result));
    EXPECT_NE(std::get<ReplayError>(result).message.find("no-such-folder/run.replay"), std::string::npos);
}

}  // namespace
