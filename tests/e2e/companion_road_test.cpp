/*
 * Runs softphones on a machine where a companion program is installed, so that calls travel as
 * messages to and from it. A softphone logs in and sends its events, the simulated companion waits
 * for the matching messages or sends its own, and the softphone's listener records what arrives.
 * The end of the link is observed as the companion's departure.
 */
#include "tests/e2e/host.h"
#include "tests/sim/companion/companion.h"

namespace e2e {
namespace {

class CompanionRoad : public Host {
protected:
    CompanionRoad() { test::install({.companion = "4.6.0.0"}); }
    // The body runs while companion is still alive, after the test and its TearDown, so faults
    // from the whole test are included.
    ~CompanionRoad() override { EXPECT_THAT(companion.faults(), IsEmpty()); }

    std::unique_ptr<Softphone> log_in_via_companion(const std::string& name) {
        auto phone = create(name);
        phone->events->SendLoginEvent();
        EXPECT_TRUE(phone->hears("OnLoginStatus(2)"));
        return phone;
    }

    sim::Companion companion;
};

TEST_F(CompanionRoad, ACallCrossesInBothDirectionsAndTheLastEventsAreNotLost) {
    const auto headset = desk.plug_headset();
    auto phone = log_in_via_companion("Phone");

    phone->events->SendIncomingCallEvent("c1");
    const auto incoming = companion.await_message("MSG_INCOMING_CALL");
    ASSERT_TRUE(incoming);
    EXPECT_EQ((*incoming)["CallId"], "c1");
    companion.send({"MSG_HS_ACCEPT_CALL", {{"CallId", "c1"}}});
    ASSERT_TRUE(phone->hears("OnAcceptCall(c1)"));
    // The call was accepted through the companion alone, and the library did not open the headset
    // itself.
    EXPECT_EQ(headset->open_handles(), 0U);

    phone->events->SendActiveCallEvent("c1");
    phone->events->SendEndCallEvent("c1");
    phone->events->SendLogoutEvent();
    // Destroyed right after the last events, without waiting. Their messages must still reach the
    // companion before the link ends.
    phone.reset();
    for (const char* message : {"MSG_ACTIVE_CALL", "MSG_END_CALL", "MSG_SP_LOG_OUT"}) {
        EXPECT_TRUE(companion.await_message(message)) << message;
    }
    EXPECT_TRUE(companion.await_departure());
}

TEST_F(CompanionRoad, AnInstanceMayBeDestroyedFromItsOwnCallback) {
    const auto phone = log_in_via_companion("Phone");
    phone->listener.react([&](const std::string&) { phone->instance.reset(); });
    companion.send({"MSG_HS_END_CALL", {{"CallId", "c1"}}});
    ASSERT_TRUE(phone->hears("OnEndCall(c1)"));
    EXPECT_TRUE(companion.await_departure());

    log_in_via_companion("Again");
}

TEST_F(CompanionRoad, TwoInstancesShareOneLinkWhichEndsWithEitherAndOnlyALaterInstanceConnectsAgain) {
    auto first = log_in_via_companion("First");
    const auto second = create("Second");
    first.reset();
    ASSERT_TRUE(companion.await_departure());

    // The first instance took the shared link with it, and this login does not restore it: second
    // hears status 3 and nothing else, even after a third instance has connected.
    second->events->SendLoginEvent();
    const auto third = log_in_via_companion("Third");
    EXPECT_THAT(second->listener.calls.all(), ElementsAre("OnLoginStatus(3)"));
}

}  // namespace
}  // namespace e2e
