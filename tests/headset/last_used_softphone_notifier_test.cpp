/*
 * Checks who counts as the last used softphone when several report that they are busy or idle. A
 * call returns true when it changes the answer: a busy softphone takes the place of an idle one,
 * but not of another busy one.
 */
#include "headset/last_used_softphone_notifier.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/recording_listener.h"

namespace wendle {
namespace {

constexpr bool kIdle = true;
constexpr bool kBusy = false;

TEST(LastUsedSoftphoneNotifier, ABusySoftphoneIsNotDisplacedUntilItIsIdle) {
    test::RecordingPlatformListener platform;
    CLastUsedSoftphoneNotifier notifier(nullptr);
    notifier.SetPlatformListener(&platform);

    EXPECT_TRUE(notifier.UpdateLastUsedSoftphone("A", kBusy));
    EXPECT_FALSE(notifier.UpdateLastUsedSoftphone("B", kIdle));
    EXPECT_FALSE(notifier.UpdateSoftphoneLoginStatus("B", true));
    EXPECT_FALSE(notifier.UpdateLastUsedSoftphone("B", kBusy));
    // A stays the last used one when it goes idle; it has merely become replaceable, as the next
    // call shows.
    EXPECT_FALSE(notifier.UpdateLastUsedSoftphone("A", kIdle));
    EXPECT_TRUE(notifier.UpdateLastUsedSoftphone("B", kBusy));

    EXPECT_THAT(platform.calls.all(),
                testing::ElementsAre("OnLastUsedSoftphoneChanged(A)", "OnLastUsedSoftphoneChanged(B)"));
}

TEST(LastUsedSoftphoneNotifier, AfterALogoutNobodyIsProtectedUntilTheNextLogin) {
    CLastUsedSoftphoneNotifier notifier(nullptr);
    notifier.UpdateLastUsedSoftphone("A", kBusy);

    EXPECT_FALSE(notifier.UpdateSoftphoneLoginStatus("A", false));
    EXPECT_TRUE(notifier.UpdateLastUsedSoftphone("B", kBusy));
    // B is busy and still displaced, because the logout has suspended the protection.
    EXPECT_TRUE(notifier.UpdateLastUsedSoftphone("C", kBusy));

    EXPECT_TRUE(notifier.UpdateSoftphoneLoginStatus("C", true));
    EXPECT_TRUE(notifier.UpdateLastUsedSoftphone("B", kBusy)) << "a login counts as idle";
    EXPECT_FALSE(notifier.UpdateLastUsedSoftphone("C", kBusy));
}

}  // namespace
}  // namespace wendle
