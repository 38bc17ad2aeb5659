// The class-wide focus notice: every listener hears each change in subscription order, an
// unsubscribed one no longer, and one may unsubscribe while being told.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/WindowFocus.h"

namespace {

using engine::WindowFocus;

TEST(WindowFocusTest, ListenersHearChangesInOrderUntilTheyUnsubscribe) {
    std::string heard;
    const int a = WindowFocus::Subscribe([&](bool f) { heard += f ? "A+" : "A-"; });
    const int b = WindowFocus::Subscribe([&](bool f) { heard += f ? "B+" : "B-"; });
    WindowFocus::Raise(false);
    EXPECT_FALSE(WindowFocus::hasFocus());
    WindowFocus::Raise(true);
    EXPECT_TRUE(WindowFocus::hasFocus());
    WindowFocus::Unsubscribe(a);
    WindowFocus::Raise(false);
    WindowFocus::Unsubscribe(b);
    WindowFocus::Raise(true);
    EXPECT_EQ(heard, "A-B-A+B+B-");
}

TEST(WindowFocusTest, AListenerMayUnsubscribeWhileBeingTold) {
    int calls = 0;
    int id = 0;
    id = WindowFocus::Subscribe([&](bool) {
        ++calls;
        WindowFocus::Unsubscribe(id);
    });
    WindowFocus::Raise(false);
    WindowFocus::Raise(true);
    EXPECT_EQ(calls, 1);
}

}  // namespace
