// The rules between a softphone's events, its devices' states and the user's buttons, with the controllers left out.

#include <gmock/gmock.h>

#include <iomanip>
#include <sstream>

#include "engine/session_manager.h"
#include "tests/support/recording_listener.h"
#include "tests/support/recording_logger.h"

namespace wendle {
namespace {

using testing::_;
using testing::ElementsAre;
using velk_sdk::busylight::BLCallState;
using velk_sdk::busylight::SoftphoneStateInfo;
using Calls = std::vector<std::string>;

// Records what the headsets are told. It begins with "headset" active, the id that `Press` uses by
// default, so buttons act on the calls unless a test changes the device.
class Headsets final : public IHeadsetController {
public:
    void AddCCEventHandler(ISoftphoneEventHandler*, IHeadsetEventListener*, const SoftphoneInfoSt&, bool) override {}
    void RemoveCCEventHandler(ISoftphoneEventHandler*, IHeadsetEventListener*) override {}
    void NotifyCallDetails(const std::string&, const std::string&, const std::string& direction,
                           const std::string& start, const std::string& end) override {
        finished.push_back(direction);
        times.emplace_back(start, end);
    }
    void Reset() override {}
    bool SetActiveDevice(ISoftphoneEventHandler*, const std::string& id) override {
        return std::exchange(active, id) != id;
    }
    std::string GetActiveDeviceId(IHeadsetEventListener*) const override { return active; }
    bool UpdateHeadsetState(ISoftphoneEventHandler*, IHeadsetEventListener*, bool off_hook, bool hold, bool ringer,
                            bool mute) override {
        // The letters keep a fixed order: off hook, hold, ringer, mute. An active call beside a
        // held one, muted, gives "OHM"; an idle headset gives an empty string.
        states.push_back(std::string(off_hook ? "O" : "") + (hold ? "H" : "") + (ringer ? "R" : "") +
                         (mute ? "M" : ""));
        return true;
    }

    std::string active = "headset";
    std::vector<std::string> states;
    std::vector<std::string> finished;
    std::vector<std::pair<std::string, std::string>> times;
};

class Lights final : public velk_sdk::busylight::IBLController {
public:
    void ResetBLController() override {}
    void HandleStateInfo(const SoftphoneStateInfo& state) override { states.push_back(state); }
    void RemoveSoftphone(const std::string&) override {}
    bool SetDefaultSoftphone(const std::string&) override { return true; }
    bool ProcessDeviceUpgrade(int, bool) override { return true; }
    void ProcessBLConfigurationSettings(const velk_sdk::busylight::BLConfigurationSettings&) override {}
    std::string GetState(std::string&) override { return {}; }
    void InsertCustomState(const std::string& name, const std::string& color, const std::string& pattern) override {
        custom = name + " " + color + " " + pattern;
    }
    void AddPlatformListener(IPlatformListener*) override {}
    void RemovePlatformListener() override {}

    std::vector<SoftphoneStateInfo> states;
    std::string custom;
};

struct Softphone {
    /// `script` is a list of events such as "i1 a1": a letter for incoming, outgoing, active, held or ended, and an id.
    explicit Softphone(const std::string& script, bool sequenced = false)
        : sequencer(sequenced ? std::make_shared<CCallEventSequencer>(&log) : nullptr) {
        // Plays the opening events and throws away the listener calls they cause, so what a test
        // reads later stems from its own steps.
        Report(script);
    }

    // Sends the events and returns the listener calls made meanwhile, emptying the record. In
    // "a12" the letter picks the method and "12" is the id; "i" alone is an incoming call with an
    // empty id. An unknown letter makes `at` throw.
    Calls Report(const std::string& script) {
        using Handler = CSoftphoneEventHandler;
        static const std::map<char, void (Handler::*)(const std::string&)> kEvents{
            {'i', &Handler::SendIncomingCallEvent},
            {'o', &Handler::SendOutgoingCallEvent},
            {'a', &Handler::SendActiveCallEvent},
            {'h', &Handler::SendHoldCallEvent},
            {'e', &Handler::SendEndCallEvent}};
        std::istringstream words(script);
        for (std::string word; words >> word;) {
            // Times decide which call a button picks, so no two events may have the same.
            for (const auto start = CallInfo::Clock::now(); CallInfo::Clock::now() == start;) {
            }
            (events.*kEvents.at(word[0]))(word.substr(1));
        }
        return listener.calls.take();
    }

    // For the hook switch, `state` gives the direction: true for going off hook, false for going
    // back on.
    Calls Press(HeadsetEvent event, bool state = true, const std::string& device = "headset") {
        buttons.OnHeadsetEvent(device, event, state);
        return listener.calls.take();
    }

    // Declared first because the sequencer and both handlers below take its address while they are
    // constructed.
    test::RecordingLogger log;
    test::RecordingListener listener;
    // Shared by both handlers: the calls that `events` records are the ones `buttons` picks from.
    std::shared_ptr<CCallContext> context = std::make_shared<CCallContext>();
    std::shared_ptr<Headsets> headsets = std::make_shared<Headsets>();
    std::shared_ptr<Lights> lights = std::make_shared<Lights>();
    std::shared_ptr<ICallEventSequencer> sequencer;
    CSoftphoneEventHandler events{context, &log, sequencer, headsets, lights, &listener, {}, {"Phone", "Brand", "1"}};
    CHeadsetEventHandler buttons{context, &log, sequencer, &listener, headsets};
};

TEST(CallRules, TheDevicesShowTheWholeCallList) {
    // The headset shows the sum of the calls, the light a single state. In "a1 o2", call 1 goes on
    // hold when 2 starts, so the headset gets "OH" while the light shows CALL_OUTGOING. In "o1 i2"
    // the incoming call decides the light, although the headset is off hook as well.
    const struct {
        const char* script;
        const char* headset;
        BLCallState light;
    } cases[] = {
        {"i1", "R", BLCallState::CALL_INCOMING},        {"o1", "O", BLCallState::CALL_OUTGOING},
        {"i1 a1", "O", BLCallState::CALL_ACTIVE},       {"h1", "H", BLCallState::CALL_HOLD},
        {"a1 a2", "OH", BLCallState::CALL_ACTIVE_HOLD}, {"a1 i2", "OR", BLCallState::CALL_INCOMING_ACTIVE},
        {"a1 o2", "OH", BLCallState::CALL_OUTGOING},    {"o1 i2", "OR", BLCallState::CALL_INCOMING},
        {"a1 e1", "", BLCallState::UNDEFINED},          {"e9", "", BLCallState::UNDEFINED},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.script);
        const Softphone phone(expected.script);
        // `back()` needs at least one recorded state, so even "e9", the end of an unknown call,
        // has to refresh headset and light.
        EXPECT_EQ(phone.headsets->states.back(), expected.headset);
        EXPECT_EQ(phone.lights->states.back().callState, expected.light);
    }
}

TEST(CallRules, ANewCallHoldsTheActiveOneAndDropsTheOutgoingOne) {
    Softphone phone("i1 a1");
    // Call 1 is active and can be held when 2 begins. Call 2 is still outgoing when 3 becomes
    // active, so it is ended instead.
    EXPECT_THAT(phone.Report("o2"), ElementsAre("OnHoldCall(1)"));
    EXPECT_THAT(phone.Report("i3 a3"), ElementsAre("OnEndCall(2)"));

    // The softphone's confirmations change nothing more.
    phone.headsets->states.clear();
    phone.Report("h1 a3");
    EXPECT_THAT(phone.headsets->states, testing::IsEmpty());
    EXPECT_TRUE(phone.log.has("Call 1 with same state  Held already exists", velk::callcontrol::sdk::Warning));
    phone.Report("e2 e1");
    EXPECT_THAT(phone.headsets->finished, ElementsAre("Outgoing", "Incoming"));
}

TEST(CallRules, AFinishedCallKeepsItsDirectionAndSpansItsTimeSinceItBegan) {
    using namespace std::chrono;
    // Turns the text back into a time point. `tm` counts years from 1900 and months from 0, hence
    // the two corrections. The time zone is ignored, as the test uses the difference alone.
    const auto parse = [](const std::string& text) {
        std::tm fields{};
        std::istringstream(text) >> std::get_time(&fields, "%a %b %d %H:%M:%S %Y");
        return sys_days(year(fields.tm_year + 1900) / (fields.tm_mon + 1) / fields.tm_mday) + hours(fields.tm_hour) +
               minutes(fields.tm_min) + seconds(fields.tm_sec);
    };
    Softphone phone("i1 o1 h1");
    // More than a day, so that a span that lost its date would show 1 hour instead of 25.
    phone.context->GetCalls().front().startTime -= hours(25);
    phone.Report("e1");

    ASSERT_THAT(phone.headsets->finished, ElementsAre("Incoming"));
    const auto& [start, end] = phone.headsets->times.front();
    for (const std::string& text : {start, end}) {
        EXPECT_EQ(text.size(), 25U);
        EXPECT_EQ(text.back(), '\n');
    }
    // The texts hold whole seconds, so 25 hours and a few milliseconds can come out one second
    // longer when a new second begins in between.
    EXPECT_THAT(parse(end) - parse(start), testing::AllOf(testing::Ge(hours(25)), testing::Le(hours(25) + 1s)));
}

TEST(CallRules, AnEventHandledInsideAListenerCallIsNotOvertakenByTheOneItInterrupted) {
    Softphone phone("a1");
    // Reporting call 2 active makes the handler ask for a hold on call 1, and from inside that
    // request the listener ends call 2. The inner event must have the last word.
    phone.listener.react([&](const std::string&) { phone.events.SendEndCallEvent("2"); });
    phone.Report("a2");
    // Call 1 is held and 2 is gone. Had the outer event written its older view afterwards, the
    // headset would end on "OH".
    EXPECT_EQ(phone.headsets->states.back(), "H");
}

TEST(CallRules, ALogoutForgetsTheCallsWithoutReportingThemAndKeepsTheMuteState) {
    Softphone phone("a1 i2");
    phone.events.SendLoginEvent();
    phone.events.SendMuteStatus(true);
    phone.events.SendLogoutEvent();

    EXPECT_EQ(phone.headsets->states.back(), "M");
    // Call 1 is no longer known, so its late end reaches neither the listener nor the list of
    // finished calls.
    EXPECT_EQ(phone.Report("e1"), Calls{});
    EXPECT_THAT(phone.headsets->finished, testing::IsEmpty());
}

TEST(CallRules, DoNotDisturbSilencesTheHeadsetAloneAndMuteOutlastsCalls) {
    Softphone phone("");
    phone.events.SetDNDStatus(true);
    phone.events.SendMuteStatus(true);
    phone.Report("i1");
    phone.events.SetDNDStatus(false);
    phone.Report("e1");
    // In order: do not disturb on, mute on, call 1 ringing but silenced, do not disturb off while
    // it still rings, call ended.
    EXPECT_THAT(phone.headsets->states, ElementsAre("", "M", "M", "RM", "M"));
    // The first light state comes from "i1": neither do not disturb nor mute sent one before it,
    // and the light shows the ringing that the headset does not.
    EXPECT_EQ(phone.lights->states.front().callState, BLCallState::CALL_INCOMING);
}

TEST(CallRules, PresenceAndPresentingPersistButANotificationDoesNot) {
    Softphone phone("");
    phone.events.SetPresenceStatus("Away, back soon, really");
    // Name, colour and pattern are split at the commas, and the empty name becomes "None". The
    // first text has two commas as well, yet is kept whole as the presence.
    phone.events.SetPresenceStatus(",#102030,2");
    phone.events.SetIMNotificationEvent();
    phone.events.SetPresentingStatus(true);

    const auto is = [](bool notification, bool presenting, const char* presence) {
        return testing::FieldsAre(notification, presenting, "Phone", presence, _);
    };
    EXPECT_THAT(phone.lights->states, ElementsAre(is(false, false, "Away, back soon, really"), is(false, false, "None"),
                                                  is(true, false, "None"), is(false, true, "None")));
    EXPECT_EQ(phone.lights->custom, "None #102030 2");
}

// Neither the first nor the last reported call wins throughout: "i1 i2 h2 h1" resumes 2, "a1 h2 a3
// e3" resumes 1. With flash, "h0 a1 i2" moves on to incoming 2 rather than held 0, but "h1 i2",
// with no call in progress, resumes 1 and leaves 2 ringing.
TEST(CallRules, EachButtonActsOnTheRightCall) {
    constexpr auto kHook = HeadsetEvent::HookSwitch;
    constexpr auto kFlash = HeadsetEvent::Flash;
    const struct {
        const char* script;
        HeadsetEvent event;
        bool state;
        Calls actions;
        /// With the sequencer, the event that the second action waits for.
        const char* confirmation = nullptr;
    } cases[] = {
        {"", kHook, true, {"OnOffHook(headset)"}},
        {"h0 i1 i2", kHook, true, {"OnAcceptCall(1)"}},
        {"i1 i2 h2 h1", kHook, true, {"OnResumeCall(2)"}},
        {"a1 h2 a3 e3", kHook, true, {"OnResumeCall(1)"}},
        {"a1 i2", kHook, true, {}},
        {"i i2", kHook, true, {"OnOffHook(headset)"}},
        {"i1", kHook, false, {}},
        {"h1 a2", kHook, false, {"OnEndCall(2)"}},
        {"a1 i2", kHook, false, {"OnEndCall(1)", "OnAcceptCall(2)"}, "e1"},
        {"o1 i2", kHook, false, {"OnEndCall(1)", "OnAcceptCall(2)"}, "e1"},
        {"i1", kFlash, true, {}},
        {"a1", kFlash, true, {"OnHoldCall(1)"}},
        {"o1", kFlash, true, {"OnEndCall(1)"}},
        {"h1 i2", kFlash, true, {"OnResumeCall(1)"}},
        {"h0 a1 i2", kFlash, true, {"OnHoldCall(1)", "OnAcceptCall(2)"}, "h1"},
        {"h0 a1", kFlash, true, {"OnHoldCall(1)", "OnResumeCall(0)"}, "h1"},
        {"h0 o1 i2", kFlash, true, {"OnEndCall(1)", "OnAcceptCall(2)"}, "e1"},
        {"h0 o1", kFlash, true, {"OnEndCall(1)", "OnResumeCall(0)"}},
        {"a0 i1 i2", HeadsetEvent::Drop, true, {"OnRejectCall(1)"}},
        {"a0", HeadsetEvent::Drop, true, {}},
        {"", HeadsetEvent::Redial, true, {"OnRedial(headset)"}},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(testing::Message() << expected.script << " / " << static_cast<int>(expected.event));
        EXPECT_EQ(Softphone(expected.script).Press(expected.event, expected.state), expected.actions);

        Softphone sequenced(expected.script, true);
        const Calls at_once = sequenced.Press(expected.event, expected.state);
        // With a sequencer the second action waits until the softphone confirms the first: on
        // hanging up in "a1 i2", call 2 is accepted after "e1". Rows without a confirmation, "h0
        // o1" with flash among them, yield their whole list at once.
        if (expected.confirmation != nullptr) {
            EXPECT_THAT(at_once, ElementsAre(expected.actions[0]));
            EXPECT_THAT(sequenced.Report(expected.confirmation), ElementsAre(expected.actions[1]));
        } else {
            EXPECT_EQ(at_once, expected.actions);
        }
    }
}

TEST(CallRules, MuteIsAcknowledgedAndThenLeftToTheSoftphone) {
    Softphone phone("a1");
    EXPECT_THAT(phone.Press(HeadsetEvent::Mute), ElementsAre("OnCallMute(1)"));
    phone.events.SendMuteStatus(true);
    EXPECT_THAT(phone.Press(HeadsetEvent::Mute), ElementsAre("OnCallMute(0)"));
    // The active call gives "O". The first press shows "OM" and falls back to "O", the softphone's
    // report gives "OM", and the second press shows "O" and falls back to "OM".
    EXPECT_THAT(phone.headsets->states, ElementsAre("O", "OM", "O", "OM", "O", "OM"));
}

TEST(CallRules, OnlyANewlyChosenHeadsetIsShownTheCalls) {
    Softphone phone("i1");
    phone.headsets->states.clear();
    phone.events.SendActiveDeviceChanged(true, "other");
    phone.events.SendActiveDeviceChanged(true, "other");
    EXPECT_THAT(phone.headsets->states, ElementsAre("R"));
    EXPECT_EQ(phone.log.count("[SendActiveDeviceChanged]Active Device Changed with SupportedDevice:[1], "
                              "DeviceInstanceId:[other]"),
              1U);

    phone.events.SendActiveDeviceChanged(false, "speakers");
    // The given id is replaced by a fixed one that differs from "headset", so presses from that
    // headset then count as coming from an inactive device.
    EXPECT_EQ(phone.headsets->active, "UnsupportedDevice");
    EXPECT_THAT(phone.headsets->states, ElementsAre("R"));
}

TEST(CallRules, AHeadsetThatIsNotTheActiveDeviceCanOnlyGoOffHook) {
    Softphone phone("i1");
    // An empty id is ignored and leaves the earlier device active.
    phone.events.SendActiveDeviceChanged(true, "");
    EXPECT_EQ(phone.headsets->active, "headset");
    phone.events.SendActiveDeviceChanged(false, "speakers");
    EXPECT_EQ(phone.headsets->active, "UnsupportedDevice");

    // Call 1 is ringing, but the press does not accept it: from an inactive headset it becomes a
    // plain off-hook request, while hanging up and drop do nothing.
    EXPECT_THAT(phone.Press(HeadsetEvent::HookSwitch, true), ElementsAre("OnOffHook(headset)"));
    EXPECT_EQ(phone.Press(HeadsetEvent::HookSwitch, false), Calls{});
    EXPECT_EQ(phone.Press(HeadsetEvent::Drop), Calls{});
}

TEST(CallRules, WithoutAListenerTheCallsStillMoveAndTheButtonsAskNobody) {
    test::RecordingLogger log;
    const auto context = std::make_shared<CCallContext>();
    const auto headsets = std::make_shared<Headsets>();
    const auto sequencer = std::make_shared<CCallEventSequencer>(&log);
    CSoftphoneEventHandler events{context, &log, sequencer, headsets, std::make_shared<Lights>(), nullptr, {}, {}};
    CHeadsetEventHandler buttons{context, &log, sequencer, nullptr, headsets};

    // The first element names its type because the braced ones after it cannot be deduced. Call 2
    // puts 1 on hold, and call 4 ends the still outgoing 2.
    for (const auto& [report, id] : {std::pair{&CSoftphoneEventHandler::SendActiveCallEvent, "1"},
                                     {&CSoftphoneEventHandler::SendOutgoingCallEvent, "2"},
                                     {&CSoftphoneEventHandler::SendIncomingCallEvent, "3"},
                                     {&CSoftphoneEventHandler::SendActiveCallEvent, "4"}}) {
        (events.*report)(id);
    }
    events.RequestSystemInformation();
    // Calls 1, 3 and 4: the hold and the end that a listener would be asked for are carried out in
    // the list regardless.
    EXPECT_THAT(context->GetCalls(), ElementsAre(testing::Field(&CallInfo::state, CallState::Held),
                                                 testing::Field(&CallInfo::state, CallState::Incoming),
                                                 testing::Field(&CallInfo::state, CallState::Active)));
    EXPECT_THAT(headsets->finished, ElementsAre("Outgoing"));
    EXPECT_FALSE(log.has("Notifying EndCall"));

    headsets->states.clear();
    buttons.OnHeadsetVeduzavionChanged({}, true);
    buttons.OnActiveDeviceChanged({}, false);
    for (const HeadsetEvent event : {HeadsetEvent::HookSwitch, HeadsetEvent::Flash, HeadsetEvent::Mute,
                                     HeadsetEvent::Redial, HeadsetEvent::Drop}) {
        buttons.OnHeadsetEvent("headset", event, false);
    }
    buttons.OnHeadsetEvent("other", HeadsetEvent::HookSwitch, true);
    EXPECT_EQ(log.count("Call Control Listener interface returns nullptr", velk::callcontrol::sdk::Error), 4U);
    // Both come from the mute button: muted is shown, then the unchanged state. O stems from call
    // 4, H from 1 and R from 3. The other presses send the headset nothing.
    EXPECT_THAT(headsets->states, ElementsAre("OHRM", "OHR"));
    EXPECT_TRUE(log.has("Device is not active device hence ignoring the event  1"));
}

}  // namespace
}  // namespace wendle
