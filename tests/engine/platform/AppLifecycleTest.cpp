// The class-wide lifecycle notice: listeners hear every event in subscription order, the
// background flag spans from the first leaving event to the return, and a listener may
// unsubscribe while being told.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/AppLifecycle.h"

namespace {

using engine::AppLifecycle;
using engine::AppLifecycleEvent;

// Turns an event into one letter so that a whole run can be compared as a string: lower case for
// the Will events, upper case for the Did events.
char Letter(AppLifecycleEvent e) {
    switch (e) {
        case AppLifecycleEvent::WillEnterBackground:
            return 'b';
        case AppLifecycleEvent::DidEnterBackground:
            return 'B';
        case AppLifecycleEvent::WillEnterForeground:
            return 'f';
        case AppLifecycleEvent::DidEnterForeground:
            return 'F';
    }
    return '?';
}

TEST(AppLifecycleTest, ListenersHearEachEventInOrderAndTheBackgroundLastsUntilTheReturn) {
    std::string heard;
    std::string background;
    // The lambdas capture locals by reference, so both ids are kept and unsubscribed before the
    // test returns.
    const int a = AppLifecycle::Subscribe([&](AppLifecycleEvent e) { heard += Letter(e); });
    const int b = AppLifecycle::Subscribe([&](AppLifecycleEvent e) {
        // toupper leaves a capital unchanged, so Did events give '2' and Will events '1'. The
        // digit after each letter shows that the second listener ran after the first.
        heard += static_cast<char>(std::toupper(Letter(e)) == Letter(e) ? '2' : '1');
        background += AppLifecycle::inBackground() ? 'y' : 'n';
    });
    for (AppLifecycleEvent e :
         {AppLifecycleEvent::WillEnterBackground, AppLifecycleEvent::DidEnterBackground,
          AppLifecycleEvent::WillEnterForeground, AppLifecycleEvent::DidEnterForeground})
        AppLifecycle::Raise(e);
    AppLifecycle::Unsubscribe(a);
    AppLifecycle::Raise(AppLifecycleEvent::DidEnterBackground);
    AppLifecycle::Unsubscribe(b);
    // Nobody is subscribed now, so the strings stay as they are, but the event still clears the
    // shared background flag for the tests that follow.
    AppLifecycle::Raise(AppLifecycleEvent::DidEnterForeground);
    EXPECT_EQ(heard, "b1B2f1F22");
    // The third 'y' is WillEnterForeground: the app still counts as in the background until
    // DidEnterForeground gives the 'n'.
    EXPECT_EQ(background, "yyyny");
    EXPECT_FALSE(AppLifecycle::inBackground());
}

TEST(AppLifecycleTest, OnlyTheTwoBackgroundEventsAreLeaving) {
    EXPECT_TRUE(AppLifecycle::IsLeaving(AppLifecycleEvent::WillEnterBackground));
    EXPECT_TRUE(AppLifecycle::IsLeaving(AppLifecycleEvent::DidEnterBackground));
    EXPECT_FALSE(AppLifecycle::IsLeaving(AppLifecycleEvent::WillEnterForeground));
    EXPECT_FALSE(AppLifecycle::IsLeaving(AppLifecycleEvent::DidEnterForeground));
}

TEST(AppLifecycleTest, AListenerMayUnsubscribeWhileBeingTold) {
    int calls = 0;
    // Declared before the subscription because the lambda reads it by reference when it is called,
    // after the assignment below has filled it in.
    int id = 0;
    id = AppLifecycle::Subscribe([&](AppLifecycleEvent) {
        ++calls;
        AppLifecycle::Unsubscribe(id);
    });
    AppLifecycle::Raise(AppLifecycleEvent::WillEnterBackground);
    // A second event shows that the listener is gone, and also ends the background state the first
    // one began.
    AppLifecycle::Raise(AppLifecycleEvent::DidEnterForeground);
    EXPECT_EQ(calls, 1);
}

}  // namespace
