/*
 * Checks which road an instance takes, standalone or by way of an installed companion or SDK, or
 * whether it is refused as unsupported. The choice cannot be read directly, so the tests install
 * made-up versions, create an instance and look at its first login status or at the log. The first
 * instance makes the choice and later ones share it while any lives, so versions have to be
 * installed before that instance is created, and each case has to end its instance before the next
 * begins.
 */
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
        // Ends the instance so that the next case chooses anew. The teardown may add reports of
        // its own, which is why only the first one is compared.
        phone->instance.reset();
        ASSERT_THAT(phone->listener.calls.all(), testing::Not(IsEmpty()));
        // The status is compared as its number, so LoggedIn is expected as OnLoginStatus(1).
        EXPECT_EQ(phone->listener.calls.all().front(), "OnLoginStatus(" + std::to_string(expected.first_status) + ")");
    }
}

TEST_F(RoadChoice, IsLoggedWithTheVersionsFoundAndTheTeardownThatItNeeds) {
    using Lines = std::vector<std::pair<int, std::string>>;
    const struct {
        test::InstalledPrograms installed;
        Softphone::Factory factory;
        // Each of these is logged exactly once, at the given level.
        Lines lines;
        std::vector<std::string> absent;
    } cases[] = {
        {{},
         CreateCallControlInstance,
         {{Info, "Veduzaved to standalone Velk"}, {Info, "Adding task to reset last remaining standalone members"}},
         {"Detected", "status: true"}},
        {{{}, "10.3.9"},
         CreateCallControlInterfaceWithSequenceHeadsetEvents,
         {{Debug, "f_bSequenceHeadsetEvents status: true"},
          {Info, "[CCallControlInterface] Detected Velk SDK Version: 10.3.9"},
          {Info, "Veduzaved to standalone Velk"}},
         {"Supported Velk SDK", "f_bForceVelkStandalone"}},
        {{"4.5.0", "11.0.0"},
         CreateCallControlInstance,
         {{Info, "[CCallControlInterface] Detected Norv Veduzav Version: 4.5.0"},
          {Info, "[CCallControlInterface] Supported Norv Veduzav is not installed: 4.5.0"},
          {Info,
           "[CCallControlInterface] Installed SDK version is less than supported version. Hence the call "
           "control is not supported."}},
         {"Detected Velk SDK", "Adding task", "Adding reset task"}},
        {{"4.6.0.0", {}},
         CreateCallControlInstance,
         {{Info, "[CCallControlInterface] Supported Norv Veduzav is installed: 4.6.0.0"},
          {Info, "Supported version of SDK is installed"},
          {Info, "Adding task to reset IPC members"}},
         {"Detected Velk SDK"}},
        {{"4.7.0", "10.4.0"},
         CreateCallControlInstance,
         {{Info, "[CCallControlInterface] Detected Norv Veduzav Version: 4.7.0"},
          {Info, "[CCallControlInterface] Detected Velk SDK Version: 10.4.0"},
          {Info, "[CCallControlInterface] Supported Velk SDK Version is installed: 10.4.0"},
          {Info, "Supported version of SDK is installed"},
          {Info, "Adding task to reset IPC members"}},
         {"Supported Norv Veduzav"}},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.lines.back().second);
        test::install(expected.installed);
        log.clear();
        // The result is not kept, so the instance is created and destroyed in this one statement,
        // and the log holds its whole life.
        create("Phone", expected.factory);

        // Common to all the roads, the refused one included. Texts that end in 0x stop before an
        // address that differs from run to run.
        for (const auto& [level, text] : Lines{{Debug, "CCallControlInterface constructor: 0x"},
                                               {Debug, " Acquired mutex"},
                                               {Debug, "First instance of call control interface"},
                                               {Debug, "CCallControlInterface constructor: pTaskExecutor 0x"},
                                               {Info, "CCallControlInterface TaskExecutor DestroyInstance"},
                                               {Info, "CallControlInterface dtor completed"}}) {
            EXPECT_TRUE(log.has(text, level)) << text;
        }
        for (const auto& [level, text] : expected.lines) {
            EXPECT_EQ(log.count(text, level), 1U) << text;
        }
        for (const std::string& text : expected.absent) {
            EXPECT_FALSE(log.has(text)) << text;
        }
        // An instance never leaves more than one reset task behind, whichever road it took.
        EXPECT_LE(log.count("Adding task"), 1U);
    }
}

TEST_F(RoadChoice, HoldsWhileAnInstanceLivesAndATelephonyPageIsNotToldThatItIsUnsupported) {
    test::install({.companion = "4.5.0"});
    const auto page = create("Page", CreateTelephonyPageCallControlInterface);
    // With nothing installed a first instance would go standalone, but Page is alive and its
    // choice holds.
    test::install({});
    const auto phone = create("Phone");

    EXPECT_THAT(page->listener.calls.all(), IsEmpty());
    // Phone is told that it is unsupported on creation, without asking to log in; Page, on the
    // same road, hears nothing.
    EXPECT_THAT(phone->listener.calls.all(), ElementsAre("OnLoginStatus(4)"));
}

TEST_F(RoadChoice, ThePlatformInterfaceForcesTheStandaloneRoadEvenAfterAnotherWasChosen) {
    test::install({.companion = "4.6.0"});
    // Chooses the companion's road and is gone again at once, so that the interface below can
    // still come first.
    create("Earlier");

    log.clear();
    // Declared before the interface, so that it is destroyed after it.
    test::RecordingPlatformListener listener;
    const std::unique_ptr<IPlatformInterface> platform(CreatePlatformInterface(log, listener, false));
    EXPECT_TRUE(log.has("f_bForceVelkStandalone status: true", Debug));
    // The interface has settled the road without looking at versions: 4.6.0 is still installed,
    // yet Phone's login below succeeds as a standalone one.
    EXPECT_FALSE(log.has("First instance"));
    EXPECT_FALSE(log.has("Detected"));
    const auto phone = create("Phone");
    phone->events->SendLoginEvent();
    EXPECT_TRUE(phone->hears("OnLoginStatus(1)"));
}

}  // namespace
}  // namespace e2e
