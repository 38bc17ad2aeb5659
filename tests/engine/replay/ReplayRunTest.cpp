// A run recorded through a world's input plays back the same, frame by frame, and the world
// hash tells runs apart.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WindowFocus.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/replay/WorldHash.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/UiScreen.h"

using namespace engine;

namespace {

// It moves nothing. It gives the world a component with described fields, so that the hash has
// component data to cover.
class Mover : public Component {
    ENGINE_COMPONENT(Mover, Component)
public:
    float speed = 1.f;
    int bumps = 0;
    static void Describe(TypeBuilder<Mover>& t) {
        // The hash test changes both of these fields and expects another hash each time, so they
        // have to stay described.
        t.Field("speed", &Mover::speed).Field("bumps", &Mover::bumps);
    }
};

// What the frame's code could see of its input, as text.
std::string Seen(World& world, const std::vector<bool>& focus) {
    // Two runs are compared by this text alone, so input that is not printed here can differ
    // without being noticed. Of the focus changes only the number is shown, not their values.
    Input& in = world.input();
    std::string s = fmt::format("dt={} J={}{}{} M0={} mouse={},{} text='{}' touches={} pads={} focus={}",
                                world.clock().unscaledDeltaTime, in.KeyHeld(KeyCode::J),
                                in.KeyPressed(KeyCode::J), in.KeyReleased(KeyCode::J), in.MousePressed(0),
                                in.mousePosition().x, in.mousePosition().y, in.typedText(), in.touchCount(),
                                in.connectedGamepads().size(), focus.size());
    // The pad part is added only while gamepad 0 exists, so a pad missing in playback changes the
    // text as well.
    if (Gamepad* pad = in.gamepad(0))
        s += fmt::format(" lt={} b3={}", pad->leftTrigger(), pad->buttonDown(3));
    s += fmt::format(" h={:.3f} screen={}x{}", in.AxisValue("Horizontal"), world.platform().screen().width(),
                     world.platform().screen().height());
    return s;
}

// The number after f is the frame. AChangedFrameChangesWhatFollows depends on D going down in
// frame 11 and up in frame 20.
ScriptedInput Script() {
    return ScriptedInput::Parse(
        "f2 down J\n"
        "f2 mouse 100 200\n"
        "f4 tap Mouse0\n"
        "f5 up J\n"
        "f6 text hé\n"
        "f7 touch 3 Began 10 10\n"
        "f8 touch 3 Ended 12 10\n"
        "f9 axis 0 LeftTrigger 0.5\n"
        "f9 pad 0 3 down\n"
        "f11 down D\n"
        "f20 up D\n");
}

// Each step adds one entry to both lists, so index i belongs to frame i + 1.
struct Trace {
    std::vector<std::string> seen;
    std::vector<uint64_t> hashes;
};

// Steps of a window: uneven; a focus change and a window resize between frames.
Trace Record(Replay& out) {
    World world;
    // The random generator is shared by the whole program, so it is set here to the same 9 that
    // goes into the header. Play starts from the seed in the replay.
    Random::InitState(9);
    // Play has to build the same object with the same component, or the hashes would differ from
    // the first frame on.
    world.CreateObject("mover").AddComponent<Mover>();
    world.input().SetScript(std::make_unique<ScriptedInput>(Script()));
    std::vector<bool> focus;
    // The callback refers to the local focus list, so it has to be unsubscribed before this
    // function returns.
    int sub = WindowFocus::Subscribe([&](bool f) { focus.push_back(f); });
    Trace run;
    {
        Replay header;
        header.seed = 9;
        ReplayRecorder recorder(world, header);
        // Play adds no gamepad of its own, so this one can reach the second run only through the
        // replay.
        world.input().AddFakeGamepad("before the first frame");
        recorder.MarkStart();
        for (int i = 1; i <= 24; ++i) {
            // Both outside changes happen before the step of their frame: focus is lost ahead of
            // frame 3 and the window is resized ahead of frame 12.
            if (i == 3) WindowFocus::Raise(false);
            if (i == 12) world.platform().screen().ReportWindow(854, 480, FullScreenMode::Windowed);
            // Frames 1 to 7 take 0.01, 8 to 15 take 0.02 and the rest 0.015, so playback with one
            // fixed step would show up in dt.
            world.Step(i < 8 ? 0.01f : i < 16 ? 0.02f : 0.015f);
            // The number is thrown away; the draw moves the generator on, which the hash covers.
            // Play must draw in the same place.
            Random::RangeInt(0, 10);
            run.seen.push_back(Seen(world, focus));
            run.hashes.push_back(HashWorld(world));
        }
        // The result has to be copied out while the recorder is alive; it goes at the end of this
        // block, before the world does.
        out = recorder.replay();
    }
    WindowFocus::Unsubscribe(sub);
    return run;
}

Trace Play(const Replay& replay) {
    World world;
    Random::InitState(replay.seed);
    world.CreateObject("mover").AddComponent<Mover>();
    std::vector<bool> focus;
    int sub = WindowFocus::Subscribe([&](bool f) { focus.push_back(f); });
    Trace run;
    {
        ReplayPlayer player(world, replay);
        // What was in place before the first frame has to be put back before BeforeFrame is asked
        // for that frame.
        player.ApplyStart();
        // An empty result marks the end of the replay. Otherwise the value is the recorded length
        // of the frame, so playback does not depend on real time.
        while (std::optional<float> step = player.BeforeFrame()) {
            world.Step(*step);
            Random::RangeInt(0, 10);
            run.seen.push_back(Seen(world, focus));
            run.hashes.push_back(HashWorld(world));
        }
    }
    WindowFocus::Unsubscribe(sub);
    return run;
}

TEST(ReplayRun, PlaysBackWhatEachFrameSaw) {
    Replay replay;
    Trace recorded = Record(replay);
    EXPECT_EQ(replay.frameCount, 24u);
    EXPECT_LT(replay.frames.size(), 24u) << "frames where nothing changed are left out";
    Trace played = Play(replay);
    // The vectors are compared whole, so a playback with too many or too few frames fails too.
    EXPECT_EQ(played.seen, recorded.seen);
    EXPECT_EQ(played.hashes, recorded.hashes);
}

TEST(ReplayRun, PlaysBackTheSameFromTheFile) {
    Replay replay;
    Trace recorded = Record(replay);
    auto read = ReadReplay(WriteReplay(replay), "");
    ASSERT_TRUE(std::holds_alternative<Replay>(read));
    EXPECT_EQ(Play(std::get<Replay>(read)).seen, recorded.seen);
}

TEST(ReplayRun, AChangedFrameChangesWhatFollows) {
    Replay replay;
    Trace recorded = Record(replay);
    for (ReplayFrame& f : replay.frames)
        for (InputEvent& e : f.events)
            if (auto* k = std::get_if<KeyEvent>(&e); k && k->key == KeyCode::D) k->key = KeyCode::A;
    Trace played = Play(replay);
    // Index 9 is frame 10, the last one before D goes down in frame 11. Index 12 is frame 13, with
    // the key held; neither D nor A is printed, so the difference has to come through the
    // Horizontal axis.
    EXPECT_EQ(played.seen[9], recorded.seen[9]);
    EXPECT_NE(played.seen[12], recorded.seen[12]);
}

TEST(ReplayRun, TheRecordedInterfaceSizeIsPutBack) {
    UiScreen::SetOverride(Vec2{1920, 1080});
    Replay replay;
    Record(replay);
    // Cleared between the runs, so that a size found afterwards can only have come from Play.
    UiScreen::SetOverride(std::nullopt);
    Play(replay);
    ASSERT_TRUE(UiScreen::override().has_value());
    EXPECT_EQ(UiScreen::override()->x, 1920.f);
    // The override outlives the worlds, so it is cleared again for the tests that follow.
    UiScreen::SetOverride(std::nullopt);
}

struct HashCase {
    const char* name;
    void (*change)(World&, SceneObject&);
};

TEST(WorldHash, ChangesWithTheStateItCovers) {
    // Each row makes a single change to a fresh world. The random draw touches no object at all,
    // and the frame has a length of zero, yet both must give a new hash.
    const HashCase cases[] = {
        {"a moved object",
         [](World&, SceneObject& o) {
             o.transform().SetLocalPosition({0.f, 0.001f, 0.f});
         }},
        {"a scaled object",
         [](World&, SceneObject& o) {
             o.transform().SetLocalScale({2.f, 1.f, 1.f});
         }},
        {"an inactive object", [](World&, SceneObject& o) { o.SetActive(false); }},
        {"a designer number", [](World&, SceneObject& o) { o.GetComponent<Mover>()->speed = 1.5f; }},
        {"a designer count", [](World&, SceneObject& o) { o.GetComponent<Mover>()->bumps = 1; }},
        {"a disabled component", [](World&, SceneObject& o) { o.GetComponent<Mover>()->SetEnabled(false); }},
        {"another object", [](World& w, SceneObject&) { w.CreateObject("extra"); }},
        {"a child",
         [](World& w, SceneObject& o) { w.CreateObject("kid").transform().SetParent(&o.transform()); }},
        {"a random draw", [](World&, SceneObject&) { Random::value(); }},
        {"a frame", [](World& w, SceneObject&) { w.Step(0.f); }},
    };
    auto make = [](World& w) -> SceneObject& {
        // Seeded anew for every world, because the previous row may have moved the shared
        // generator on and the starting hashes would no longer agree.
        Random::InitState(4);
        SceneObject& o = w.CreateObject("mover");
        o.AddComponent<Mover>();
        return o;
    };
    World base;
    make(base);
    const uint64_t same = HashWorld(base);
    for (const HashCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        SceneObject& o = make(w);
        // Without this check a hash that differed from world to world would pass the one below for
        // the wrong reason.
        EXPECT_EQ(HashWorld(w), same);
        c.change(w, o);
        EXPECT_NE(HashWorld(w), same);
    }
}

}  // namespace
