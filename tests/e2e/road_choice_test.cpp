#include "tests/e2e/host.h"

namespace e2e {
namespace {

using RoadChoice = Host;

TEST_F(RoadChoice, FollowsTheInstalledVersionsAnewForEachFirstInstance) {
    const struct {
        test::InstalledPrograms installed;
        LoginStatus first_status;
    } cases[] = {
        {{"4.6.0.0", "1.0.0"}, CompanionDisconnected},
        {{}, LoggedIn},
        {{"4.5.9.0", "11.0.0"}, NotSupported},
        {{"4.7.0", {}}, LoggedIn},
        {{"4.10.0", "10.4.0"}, CompanionDisconnected},
        {{{}, "10.3.9"}, LoggedIn},
        {{{}, "11.0.0"}, CompanionDisconnected},
        {{"Release 4.6.1", {}}, CompanionDisconnected},
        {{"4.6", {}}, NotSupported},
        {{".6.0", {}}, NotSupported},
        {{"5.0.0", "none"}, LoggedIn},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.installed.companion.value_or("-") + " " + expected.installed.sdk.value_or("-"));
        test::install(expected.installed);
        const auto phone = create("Phone");
        phone->events->SendLoginEvent();
        phone->instance.reset();
        ASSERT_THAT(phone->listener.calls.all(), testing::Not(IsEmpty()));
        EXPECT_EQ(phone->listener.calls.all().front(), "OnLoginStatus(" + std::to_string(expected.first_status) + ")");
    }
}

TEST_F(RoadChoice, HoldsWhileAnInstanceLivesAndATelephonyPageIsNotToldThatItIsUnsupported) {
    test::install({.companion = "4.5.0"});
    const auto page = create("Page", CreateTelephonyPageCallControlInterface);
    test::install({});
    const auto phone = create("Phone");

    EXPECT_THAT(page->listener.calls.all(), IsEmpty());
    EXPECT_THAT(phone->listener.calls.all(), ElementsAre("OnLoginStatus(4)"));
}

TEST_F(RoadChoice, ThePlatformInterfaceForcesTheStandaloneRoadEvenAfterAnotherWasChosen) {
    test::install({.companion = "4.6.0"});
    create("Earlier");

    test::RecordingPlatformListener listener;
    const std::unique_ptr<IPlatformInterface> platform(CreatePlatformInterface(log, listener, false));
    const auto phone = create("Phone");
    phone->events->SendLoginEvent();
    EXPECT_TRUE(phone->hears("OnLoginStatus(1)"));
}

}  // namespace
}  // namespace e2e
