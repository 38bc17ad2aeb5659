// The layout skips canvas trees in which nothing it reads changed. Each case below changes one
// thing a layout depends on and checks that the next (lazy) layout leaves exactly what a full
// layout of every tree leaves, and that the case did change the layout or the pointer targets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VerifyLazyLayout.h"
#include "engine/platform/Platform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WidgetFactory.h"

using namespace engine;

namespace {

// A screen canvas with a panel holding a picture, a second panel beside it, and a world-space
// canvas carried by a plain object (a health bar on an enemy), its fill a ray-cast target.
struct LazyTree {
    // The world owns the objects the pointers below lead to. A case may destroy some of them, so
    // code that runs after a change goes through Alive.
    World world;
    Canvas* hud;
    RectTransform* panel;
    Image* picture;
    RectTransform* marker;  // with its tip, no ray-cast target: laid out on its own when it moves
    Image* tip;
    RectTransform* other;
    SceneObject* mover;
    Canvas* bar;
    Image* fill;

    // Built with a mix of fixed and stretched anchors, so that a change to a parent shows in some
    // children as a move and in others as a new size.
    LazyTree() {
        SetScreen(1280, 720);
        hud = &WidgetFactory::CreateCanvas(world, "Hud", {1280, 720}, 0.f);
        panel = &WidgetFactory::CreateRect(hud->transform(), "Panel", {100, 50}, {400, 200});
        panel->SetAnchors({0, 0}, {0, 0});  // from the screen's corner: follows the screen's shape
        picture = &WidgetFactory::CreateImage(panel->transform(), "Picture", {10, 20}, {50, 40});
        marker = &WidgetFactory::CreateRect(panel->transform(), "Marker", {-100, -50}, {80, 30});
        marker->SetAnchors({0, 0}, {1, 0});  // along the panel's bottom edge
        tip = &WidgetFactory::CreateImage(marker->transform(), "Tip", {}, {});
        tip->rectTransform().SetAnchors({0, 0}, {1, 1});
        // Keeps the whole marker branch free of pointer targets. Moving it then changes placements
        // without changing what a ray cast can hit, which is a separate path for the layout to get
        // right.
        tip->SetRaycastTarget(false);
        other = &WidgetFactory::CreateImage(hud->transform(), "Other", {-300, 0}, {120, 120}).rectTransform();
        mover = &world.CreateObject("Mover");
        SceneObject& barObject = world.CreateObject("Bar");
        // The canvas sits below an object that is no canvas element, so moving that object has to
        // reach the layout from above the root.
        barObject.transform().SetParent(&mover->transform(), false);
        bar = &barObject.AddComponent<Canvas>();
        bar->renderMode = Canvas::RenderMode::WorldSpace;
        bar->GetComponent<RectTransform>()->SetSizeDelta({2, 0.25f});
        fill = &WidgetFactory::CreateImage(barObject.transform(), "Fill", {}, {});
        fill->rectTransform().SetAnchors({0, 0}, {1, 1});
        // The mover is left out because Placements needs a RectTransform on each part. The ids are
        // taken now, while the objects exist, and stay in step with parts by index.
        parts = {hud, panel, picture, marker, tip, other, bar, fill};
        for (Component* c : parts) ids.push_back(c->objectId());
    }
    std::vector<Component*> parts;
    std::vector<ObjectId> ids;

    void SetScreen(int w, int h) { world.platform().screen().ReportWindow(w, h, FullScreenMode::Windowed); }
    RectTransform& rect(Component& c) { return *c.GetComponent<RectTransform>(); }

    // What one element looks like after a layout. The default comparison is exact, so the lazy
    // result has to equal the full one bit for bit, apart from the two float zeros.
    struct Placement {
        std::string name;
        Vec3 position, scale;
        Vec2 anchoredPosition;
        Rect laidOut;
        bool operator==(const Placement&) const = default;
    };
    // Every element of the fixture still alive, looked up by id so destroyed ones are skipped.
    std::vector<Component*> Alive() {
        // The id is checked before the pointer is handed out, since a pointer to a destroyed
        // component must not be followed.
        std::vector<Component*> out;
        for (size_t i = 0; i < parts.size(); ++i)
            if (world.IsAlive(ids[i])) out.push_back(parts[i]);
        return out;
    }
    // Follows the order of parts, so two lists taken with the same objects alive can be compared
    // entry by entry.
    std::vector<Placement> Placements() {
        std::vector<Placement> out;
        for (Component* c : Alive()) {
            const Transform& t = c->transform();
            const RectTransform& r = rect(*c);
            out.push_back({c->sceneObject().name(), t.position(), t.lossyScale(), r.anchoredPosition(),
                           r.laidOutRect()});
        }
        return out;
    }
    // The roots whose graphics are drawn, in drawing order.
    std::vector<Canvas*> DrawnRoots() {
        // Collapses runs of graphics under the same root into one entry. A root whose graphics
        // were split by another root's would appear twice and fail the comparison with the draw
        // order.
        std::vector<Canvas*> out;
        UiSystem::ForEachLaidOutGraphic(world, [&out](Graphic&, Canvas& root) {
            if (out.empty() || out.back() != &root) out.push_back(&root);
        });
        return out;
    }
    // Lays out every tree again, whatever the layout thinks changed.
    void LayOutInFull() {
        // Invalidates each living element and not just the roots, so a part that was moved to
        // another tree or became a root itself is covered too.
        for (Component* c : Alive()) UiSystem::Invalidate(c->transform());
        UiSystem::UpdateLayout(world);
    }
};

// One change to apply to a fresh tree; the name becomes the test's name.
struct LazyCase {
    const char* name;
    std::function<void(LazyTree&)> change;
};

// The test library finds this overload by argument type and prints the name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const LazyCase& c, std::ostream* os) {
    *os << c.name;
}

class UiLazyLayoutTest : public ::testing::TestWithParam<LazyCase> {
protected:
    // A missed change must show here as a failed expectation, not as the checker's abort.
    void SetUp() override {
        // The flag is shared by the whole program, so the value found here is kept and put back
        // after the test.
        verify_ = UiSystem::verifyLazyLayout();
        UiSystem::SetVerifyLazyLayout(false);
    }
    void TearDown() override { UiSystem::SetVerifyLazyLayout(verify_); }

private:
    bool verify_ = false;
};

// Compares three states: settled, after the change with a lazy layout, and after a full layout.
// Lazy and full must agree, and settled and lazy must differ.
TEST_P(UiLazyLayoutTest, NextLayoutIsWhatAFullLayoutGives) {
    LazyTree f;
    UiSystem::UpdateLayout(f.world);
    // Nothing changed since the first layout, so the placements and generation recorded next
    // belong to a tree at rest.
    UiSystem::UpdateLayout(f.world);
    const auto before = f.Placements();
    // The generation stands for the set of pointer targets. Comparing it shows changes that leave
    // the placements alone.
    const uint64_t generationBefore = UiSystem::generation(f.world);

    GetParam().change(f);
    UiSystem::UpdateLayout(f.world);
    const auto lazy = f.Placements();
    const uint64_t generationLazy = UiSystem::generation(f.world);

    std::vector<Canvas*> roots;
    UiSystem::RootCanvasesInDrawOrder(f.world, roots);
    // Checked before the full layout, which could otherwise repair a wrong drawing order. This is
    // what tests the cases that reorder or disable canvases.
    EXPECT_EQ(f.DrawnRoots(), roots);
    f.LayOutInFull();
    EXPECT_EQ(lazy, f.Placements());
    // If the lazy pass had already brought the targets up to date, laying everything out again
    // finds nothing new and leaves the number as it was.
    EXPECT_EQ(UiSystem::generation(f.world), generationLazy) << "the pointer targets were out of date";
    // Either sign of change will do, because some cases have just one: StopRayCasts moves nothing
    // and can show only in the generation.
    EXPECT_TRUE(lazy != before || generationLazy != generationBefore) << "the case changes nothing";
}

// Each case gets its own tree. The names go to the test library unchanged, so they must be made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, UiLazyLayoutTest,
    ::testing::Values(
        LazyCase{"MoveAParent",
                 [](LazyTree& f) {
                     f.panel->transform().SetLocalPosition({-40, 10, 0});
                 }},
        LazyCase{"TurnAParent",
                 [](LazyTree& f) {
                     f.panel->transform().SetLocalEulerAngles({0, 0, 30});
                 }},
        LazyCase{"ScaleAParent",
                 [](LazyTree& f) {
                     f.panel->transform().SetLocalScale({2, 2, 1});
                 }},
        LazyCase{"AnchoredPosition",
                 [](LazyTree& f) {
                     f.rect(*f.picture).SetAnchoredPosition({-60, 0});
                 }},
        LazyCase{"SizeDeltaOfTheParent",
                 [](LazyTree& f) {
                     // The marker is anchored across the panel's width, so the parent's new size
                     // has to change the child's rectangle and not just its place.
                     f.panel->SetSizeDelta({300, 100});
                 }},
        LazyCase{"Anchors",
                 [](LazyTree& f) {
                     f.rect(*f.picture).SetAnchors({0, 0}, {1, 0.5f});
                 }},
        LazyCase{"Pivot",
                 [](LazyTree& f) {
                     f.panel->SetPivot({0, 1});
                 }},
        LazyCase{"OffsetMin",
                 [](LazyTree& f) {
                     f.rect(*f.picture).SetOffsetMin({-100, -100});
                 }},
        LazyCase{
            "SizeWithCurrentAnchors",
            [](LazyTree& f) { f.panel->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 90); }},
        LazyCase{"MoveAnElementWithoutTargets", [](LazyTree& f) { f.marker->transform().SetLocalPosition({5, 5, 0}); }},
        LazyCase{"ResizeAnElementWithoutTargets", [](LazyTree& f) { f.marker->SetSizeDelta({10, 90}); }},
        LazyCase{"MoveAnElementAndItsChild",
                 [](LazyTree& f) {
                     // The child is changed before its parent. Handling the two in the order of
                     // the changes would place the tip from where the marker used to be.
                     f.tip->rectTransform().SetAnchors({0, 0}, {0.5f, 1});
                     f.marker->SetAnchoredPosition({0, 0});
                 }},
        LazyCase{"MoveAnElementThenMakeItsChildATarget",
                 [](LazyTree& f) {
                     // When the marker moves, its branch has no targets; by the time of the layout
                     // it has one. A decision taken at the moment of the move would leave the
                     // targets out of date.
                     f.marker->SetAnchoredPosition({0, 0});
                     f.tip->SetRaycastTarget(true);
                 }},
        LazyCase{"MoveAnElementUnderAnInactiveOne",
                 [](LazyTree& f) {
                     f.marker->sceneObject().SetActive(false);
                     // This layout runs while the branch is inactive. The tip's change comes
                     // afterwards and must still be found once the marker is active again.
                     UiSystem::UpdateLayout(f.world);
                     f.tip->rectTransform().SetAnchoredPosition({1, 2});
                     f.marker->sceneObject().SetActive(true);
                 }},
        LazyCase{"MoveManyElements",
                 [](LazyTree& f) {
                     // The dots are created and laid out first, so that what follows is a move of
                     // many known elements and not the arrival of new ones.
                     for (int i = 0; i < 20; ++i)
                         WidgetFactory::CreateRect(f.marker->transform(), "Dot", {}, {1, 1});
                     UiSystem::UpdateLayout(f.world);
                     // The marker's children include the tip, so 21 elements move, and the tip is
                     // the one that Placements reports.
                     for (Transform* dot : f.marker->transform().children())
                         dot->SetLocalPosition({3, 3, 0});
                 }},
        LazyCase{"Deactivate", [](LazyTree& f) { f.picture->sceneObject().SetActive(false); }},
        LazyCase{"ActivateAfterAChangeWhileInactive",
                 [](LazyTree& f) {
                     // Like the inactive marker case, but the branch holds a pointer target, so
                     // the target list has to recover along with the placement.
                     f.panel->sceneObject().SetActive(false);
                     UiSystem::UpdateLayout(f.world);
                     f.picture->transform().SetLocalPosition({7, 7, 0});
                     f.panel->sceneObject().SetActive(true);
                 }},
        LazyCase{"DisableAGraphic", [](LazyTree& f) { f.picture->SetEnabled(false); }},
        LazyCase{"StopRayCasts", [](LazyTree& f) { f.picture->SetRaycastTarget(false); }},
        LazyCase{"ResizeTheScreen", [](LazyTree& f) { f.SetScreen(1000, 1000); }},
        LazyCase{"CanvasScaler",
                 [](LazyTree& f) {
                     // A plain field write with no setter to announce it; the layout has to notice
                     // the new value itself. The render mode and sorting order cases below work
                     // the same way.
                     f.hud->GetComponent<CanvasScaler>()->referenceResolution = {640, 360};
                 }},
        LazyCase{"Reparent",
                 [](LazyTree& f) { f.picture->transform().SetParent(&f.other->transform(), false); }},
        LazyCase{"ReparentIntoTheWorldCanvas",
                 [](LazyTree& f) { f.picture->transform().SetParent(&f.bar->transform(), false); }},
        LazyCase{"SiblingOrder", [](LazyTree& f) { f.other->transform().SetAsFirstSibling(); }},
        LazyCase{"DestroyAChild",
                 [](LazyTree& f) {
                     // Placements then skips the picture by its id, so the list is one entry
                     // shorter than before, and that counts as the change.
                     f.world.Destroy(f.picture->sceneObject());
                     f.world.Step(0.02f);
                 }},
        LazyCase{"AddAChild",
                 [](LazyTree& f) {
                     // The new image is not among the recorded parts and moves none of them, so
                     // this case has to show through the generation.
                     WidgetFactory::CreateImage(f.panel->transform(), "New", {0, -50}, {20, 20});
                 }},
        LazyCase{"AddAGraphic", [](LazyTree& f) { f.panel->sceneObject().AddComponent<Image>(); }},
        LazyCase{"WorldCanvasOnAMovingObject",
                 [](LazyTree& f) {
                     // Nothing inside the canvas is touched. The root must follow a transform
                     // above it that belongs to no canvas.
                     f.mover->transform().SetPosition({3, -2, 0});
                 }},
        LazyCase{"MoveTheWorldCanvas",
                 [](LazyTree& f) {
                     f.bar->transform().SetLocalPosition({0, 1, 0});
                 }},
        LazyCase{"WorldCanvasSize",
                 [](LazyTree& f) {
                     f.rect(*f.bar).SetSizeDelta({4, 1});
                 }},
        LazyCase{"WorldCanvasToScreen",
                 [](LazyTree& f) { f.bar->renderMode = Canvas::RenderMode::ScreenSpaceOverlay; }},
        LazyCase{"WorldCanvasToScreenBelowTheHud",
                 [](LazyTree& f) {
                     f.bar->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
                     // Together with the new render mode this moves the bar to another place among
                     // the roots, which the comparison of drawn roots with the draw order checks.
                     f.bar->sortingOrder = -1;
                 }},
        LazyCase{"DeactivateTheCarrier", [](LazyTree& f) { f.mover->SetActive(false); }},
        LazyCase{"NestTheCarrierInTheHud",
                 [](LazyTree& f) { f.mover->transform().SetParent(&f.hud->transform(), false); }},
        LazyCase{"DisableACanvas", [](LazyTree& f) { f.bar->SetEnabled(false); }},
        LazyCase{"DestroyTheCarrier",
                 [](LazyTree& f) {
                     // The canvas and its fill hang below the mover and go with it, so a whole
                     // root disappears from both lists.
                     f.world.Destroy(*f.mover);
                     f.world.Step(0.02f);
                 }},
        LazyCase{"ScreenCanvasToWorld",
                 [](LazyTree& f) { f.hud->renderMode = Canvas::RenderMode::WorldSpace; }}),
    [](const ::testing::TestParamInfo<LazyCase>& p) { return std::string(p.param.name); });

// Without a change the trees are not laid out again: moving an element's transform behind the
// toolkit's back (as no caller can) shows in the placements only after a full layout.
TEST(UiLazyLayout, AnUnchangedTreeIsNotLaidOutAgain) {
    // Saved and restored by hand, because this test does not use the fixture that does it for the
    // others.
    bool verify = UiSystem::verifyLazyLayout();
    UiSystem::SetVerifyLazyLayout(false);
    LazyTree f;
    UiSystem::UpdateLayout(f.world);
    RectTransform& picture = f.rect(*f.picture);
    // The reflected field gives the raw address of the value. Writing through it bypasses
    // SetAnchoredPosition, so nothing tells the layout about the change.
    const FieldInfo* field = RectTransform::StaticType().FindField("anchoredPosition");
    ASSERT_NE(field, nullptr);
    *static_cast<Vec2*>(field->address(picture)) = {-90, 0};
    UiSystem::UpdateLayout(f.world);
    // The old place is the proof that the tree was skipped. The picture is anchored at its
    // parent's centre, so its local position equals the anchored position it was last laid out
    // with.
    EXPECT_EQ(picture.transform().localPosition(), (Vec3{10, 20, 0}));
    // The same write takes effect once the elements are invalidated, which shows that the value
    // was there and had merely not been read.
    f.LayOutInFull();
    EXPECT_EQ(picture.transform().localPosition(), (Vec3{-90, 0, 0}));
    UiSystem::SetVerifyLazyLayout(verify);
}

// Body of the death test. The flag is not put back because this runs in a child process that is
// expected to end in the last layout.
void LayOutAfterAMissedChange() {
    UiSystem::SetVerifyLazyLayout(true);
    LazyTree f;
    // Gives the checker a settled tree, so the size written next is the one difference between a
    // lazy and a full result.
    UiSystem::UpdateLayout(f.world);
    const FieldInfo* field = RectTransform::StaticType().FindField("sizeDelta");
    *static_cast<Vec2*>(field->address(f.rect(*f.picture))) = {5, 5};
    UiSystem::UpdateLayout(f.world);
}

// The checker the test programs run with catches such a missed change and names the object.
TEST(UiLazyLayoutDeathTest, TheCheckerAbortsOnAMissedChange) {
    // In this style the child starts the test program afresh and runs just this test, and so does
    // not depend on threads that are running in the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is matched against the child's error output and includes the quoted object name,
    // so an abort for another reason or another object does not pass.
    EXPECT_DEATH(LayOutAfterAMissedChange(), "lazy layout: .*\"Picture\"");
}

}  // namespace
