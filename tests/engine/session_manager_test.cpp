// The register of softphones: who hears what, and in which order, as softphones come, log in and out, and go.

#include "engine/session_manager.h"

#include <gmock/gmock.h>

#include "tests/support/recording_listener.h"
#include "tests/support/recording_logger.h"

namespace wendle {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using velk::callcontrol::sdk::Error;
using Journal = std::vector<std::string>;

/// A softphone as the facade registers it: its two handlers and its listener, which all write into one journal.
struct Softphone {
    Softphone(std::string name, Journal& journal) : label(std::move(name)) {
        // The lambda holds the shared journal by reference, so the journal has to outlive this
        // object.
        listener.react([&journal](const std::string& call) { journal.push_back(call); });
    }

    std::string label;
    test::RecordingListener listener;
    std::shared_ptr<CCallContext> calls = std::make_shared<CCallContext>();
    std::shared_ptr<CSoftphoneEventHandler> events;
    std::shared_ptr<CHeadsetEventHandler> buttons;
};

class Headsets final : public IHeadsetController {
public:
    explicit Headsets(Journal& journal) : journal_(journal) {}

    void AddCCEventHandler(ISoftphoneEventHandler* handler, IHeadsetEventListener* listener, const SoftphoneInfoSt&,
                           bool) override {
        journal_.push_back("headsets+" + label(handler, listener));
    }
    void RemoveCCEventHandler(ISoftphoneEventHandler* handler, IHeadsetEventListener* listener) override {
        journal_.push_back("headsets-" + label(handler, listener));
    }
    void NotifyCallDetails(const std::string&, const std::string&, const std::string&, const std::string&,
                           const std::string&) override {}
    void Reset() override {}
    bool SetActiveDevice(ISoftphoneEventHandler*, const std::string&) override { return false; }
    std::string GetActiveDeviceId(IHeadsetEventListener*) const override { return {}; }
    bool UpdateHeadsetState(ISoftphoneEventHandler*, IHeadsetEventListener*, bool, bool, bool, bool) override {
        return false;
    }

    // Not owned. Gives the name behind a pair of handlers; a softphone that is not entered here
    // before its login shows up as "?".
    std::vector<const Softphone*> softphones;

private:
    /// The softphone whose two handlers these are, or "?" when they do not belong together.
    std::string label(const ISoftphoneEventHandler* handler, const IHeadsetEventListener* listener) const {
        for (const Softphone* phone : softphones) {
            if (phone->events.get() == handler && phone->buttons.get() == listener) {
                return phone->label;
            }
        }
        return "?";
    }

    Journal& journal_;
};

class Lights final : public velk_sdk::busylight::IBLController {
public:
    explicit Lights(Journal& journal) : journal_(journal) {}

    void ResetBLController() override {}
    void HandleStateInfo(const velk_sdk::busylight::SoftphoneStateInfo&) override {}
    // The name is all that arrives here, so two softphones both registered as "Phone" leave the
    // same entry.
    void RemoveSoftphone(const std::string& name) override { journal_.push_back("lights-" + name); }
    bool SetDefaultSoftphone(const std::string&) override { return true; }
    bool ProcessDeviceUpgrade(int, bool) override { return true; }
    void ProcessBLConfigurationSettings(const velk_sdk::busylight::BLConfigurationSettings&) override {}
    std::string GetState(std::string&) override { return {}; }
    void InsertCustomState(const std::string&, const std::string&, const std::string&) override {}
    void AddPlatformListener(IPlatformListener*) override {}
    void RemovePlatformListener() override {}

private:
    Journal& journal_;
};

class Sessions : public testing::Test {
protected:
    /// Registers a softphone under the name "Phone", as an instance of the facade would.
    Softphone& Register(const std::string& label, bool with_listener = true) {
        // Held by pointer so that the addresses in `headsets->softphones` and the returned
        // references stay valid when `phones` grows.
        auto& phone = *phones.emplace_back(std::make_unique<Softphone>(label, journal));
        // This handler gets no sequencer, headsets or lights, so it cannot write controller
        // entries into the journal itself.
        phone.events = std::make_shared<CSoftphoneEventHandler>(phone.calls, &log, nullptr, nullptr, nullptr,
                                                                &phone.listener, manager, info);
        phone.buttons = std::make_shared<CHeadsetEventHandler>(phone.calls, &log, nullptr, &phone.listener, headsets);
        headsets->softphones.push_back(&phone);
        // `with_listener` false withholds the listener from the manager alone; both handlers keep
        // it.
        manager->SetEventHandlers(phone.events, phone.buttons, with_listener ? &phone.listener : nullptr, info, false);
        return phone;
    }

    // Empties the journal as it reads, so an expectation covers what happened since the previous
    // `Take`.
    Journal Take() { return std::exchange(journal, {}); }

    const velk::callcontrol::sdk::SoftphoneInfoSt info{"Phone", "Brand", "1"};
    // Declared before the controllers and softphones that write to it, so that it is built before
    // them and destroyed after them.
    Journal journal;
    test::RecordingLogger log;
    std::shared_ptr<Headsets> headsets = std::make_shared<Headsets>(journal);
    std::shared_ptr<ISessionManager> manager =
        std::make_shared<CSessionManager>(&log, headsets, std::make_shared<Lights>(journal));
    std::vector<std::unique_ptr<Softphone>> phones;
};

TEST_F(Sessions, TheListenerHearsOfALoginFirstAndOfALogoutLast) {
    const Softphone& phone = Register("A");
    manager->Login("Phone", phone.events.get());
    EXPECT_THAT(Take(), ElementsAre("OnLoginStatus(1)", "headsets+A"));
    EXPECT_TRUE(manager->IsLoggedIn("Phone"));

    manager->Logout("Phone", phone.events.get());
    EXPECT_THAT(Take(), ElementsAre("lights-Phone", "headsets-A", "OnLoginStatus(0)"));
    EXPECT_FALSE(manager->IsLoggedIn("Phone"));

    manager->Login("Phone", phone.events.get());
    // Removal while logged in includes the full logout, in the same order, and forgets the name,
    // so a second removal concerns an unknown softphone.
    manager->RemoveEventHandlers("Phone", phone.events.get());
    EXPECT_THAT(Take(),
                ElementsAre("OnLoginStatus(1)", "headsets+A", "lights-Phone", "headsets-A", "OnLoginStatus(0)"));
    manager->RemoveEventHandlers("Phone", phone.events.get());
    EXPECT_TRUE(log.has("Remove event handlers requested for unknown softphone Phone", Error));
}

TEST_F(Sessions, WhatCannotApplyIsLoggedAndTellsNobody) {
    const Softphone& phone = Register("A");
    // Registered but not logged in: the attempt is logged at Info and refused with an Error.
    manager->Logout("Phone", phone.events.get());
    EXPECT_TRUE(log.has("Removing softphone event handlers for softphonePhone", velk::callcontrol::sdk::Info));
    EXPECT_TRUE(log.has("Softphone not logged in", Error));

    manager->Login("Other", phone.events.get());
    EXPECT_TRUE(log.has("Login requested for unknown softphone Other", Error));
    EXPECT_FALSE(manager->IsLoggedIn("Other"));

    manager->Login("Phone", phone.events.get());
    // Clears the entries of the successful login, since the check at the end expects an empty
    // journal.
    Take();
    manager->Login("Phone", phone.events.get());
    EXPECT_TRUE(log.has("Softphone already logged in", Error));

    // The `{}` gives an empty name, under which nothing can be registered.
    manager->SetEventHandlers(phone.events, phone.buttons, nullptr, {}, false);
    EXPECT_TRUE(log.has("SetEventHandlers softphone name is empty", Error));
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(Sessions, ASoftphoneWithoutAListenerStillGetsItsHeadsets) {
    const Softphone& phone = Register("A", false);
    manager->Login("Phone", phone.events.get());
    // A null listener is logged as an error but does not keep the headsets from getting the
    // handlers.
    EXPECT_THAT(Take(), ElementsAre("headsets+A"));
    EXPECT_TRUE(log.has("call control listener is null", Error));
}

TEST_F(Sessions, ANameTakenOverLeavesTheControllersAndOnlyItsNewOwnerCanEndIt) {
    const Softphone& old = Register("A");
    manager->Login("Phone", old.events.get());
    Take();
    const Softphone& phone = Register("B");
    // Registering B under the name that A is logged in with takes A from lights and headsets at
    // once. A's listener gets no "OnLoginStatus(0)", and B is not logged in by this: it needs a
    // `Login` of its own.
    EXPECT_THAT(Take(), ElementsAre("lights-Phone", "headsets-A"));

    // The predecessor's own logout and teardown, which follow, concern a session that is no longer there.
    manager->Login("Phone", old.events.get());
    // The name still exists, but now belongs to B. A session is found by name and handler
    // together, so A's handler no longer matches.
    manager->Logout("Phone", old.events.get());
    manager->RemoveEventHandlers("Phone", old.events.get());
    EXPECT_THAT(Take(), IsEmpty());

    manager->Login("Phone", phone.events.get());
    EXPECT_THAT(Take(), ElementsAre("OnLoginStatus(1)", "headsets+B"));
    // `all` goes back to A's beginning, beyond the last `Take`, so this covers the takeover as
    // well.
    EXPECT_THAT(old.listener.calls.all(), ElementsAre("OnLoginStatus(1)"));
}

TEST_F(Sessions, ASessionEndedFromInsideTheLoginCallIsNotIntroducedToTheHeadsets) {
    const Softphone& phone = Register("A");
    const auto* handler = phone.events.get();
    // Replaces the reaction set at construction, so it has to write to the journal itself.
    phones.back()->listener.react([&](const std::string& call) {
        journal.push_back(call);
        // Reacts to the login alone, as ending the session may bring a further status call back
        // into this lambda.
        if (call == "OnLoginStatus(1)") {
            manager->RemoveEventHandlers("Phone", handler);
        }
    });
    manager->Login("Phone", handler);
    // Once the listener returns, `Login` has to look again whether the session still stands. Going
    // on blindly would hand the headsets a pair of handlers that has just been removed.
    EXPECT_THAT(Take(), testing::Not(testing::Contains("headsets+A")));
    EXPECT_FALSE(manager->IsLoggedIn("Phone"));
}

TEST_F(Sessions, ASessionBegunAnewFromInsideTheLoginCallIsIntroducedToTheHeadsetsOnce) {
    const Softphone& phone = Register("A");
    const auto* handler = phone.events.get();
    bool again = true;
    phones.back()->listener.react([&](const std::string& call) {
        journal.push_back(call);
        // `again` is true for the first login call alone. The nested login calls the listener too,
        // and without this guard it would log out and in without end.
        if (call == "OnLoginStatus(1)" && std::exchange(again, false)) {
            manager->Logout("Phone", handler);
            manager->Login("Phone", handler);
        }
    });
    manager->Login("Phone", handler);
    // The nested logout and login take place inside the outer login's listener call. When the
    // outer login goes on, the name is logged in again, so checking that alone would add the
    // handlers twice; one of the two logins has to leave the headsets to the other.
    EXPECT_THAT(Take(), ElementsAre("OnLoginStatus(1)", "lights-Phone", "headsets-A", "OnLoginStatus(0)",
                                    "OnLoginStatus(1)", "headsets+A"));
    EXPECT_TRUE(manager->IsLoggedIn("Phone"));
}

}  // namespace
}  // namespace wendle
