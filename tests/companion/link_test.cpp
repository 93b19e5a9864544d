// The whole link, on the real executor, against the simulated companion in another process.

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "common/shared_segment.h"
#include "common/task_executor.h"
#include "companion/mailbox_layout.h"
#include "companion/sdk_event_handler.h"
#include "companion/secure_ipc_client.h"
#include "companion/softphone_event_handler_sdk.h"
#include "tests/sim/companion/companion.h"
#include "tests/support/recording_listener.h"
#include "tests/support/recording_logger.h"

namespace {

using namespace std::chrono_literals;
using namespace velk_sdk::internal::secure_ipc;
using namespace velk_sdk::internal::secure_ipc_client;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using velk::callcontrol::sdk::CTaskExecutor;
using Handler = wendle::CSoftphoneEventHandlerSDK;
using Message = sim::CompanionMessage;

void on_executor(const std::function<void()>& task) {
    CTaskExecutor::GetInstance()->RunAndWait(task);
}

/// What the facade builds for one instance on the companion road, with a short cycle.
class Softphone {
public:
    Softphone() {
        const auto events = std::make_shared<wendle::CSDKEventHandler>(&log, &listener);
        client = CSecureIPCClient::GetInstance(events, std::make_shared<CSecureIPCLogger>(&log),
                                               std::make_shared<CSecureIPCTaskExecutor>(), {10ms, test::kPatience});
        handler_ = std::make_shared<Handler>(client, &log, &listener,
                                             velk::callcontrol::sdk::SoftphoneInfoSt{"Phone", "Brand", "1.0"});
        events->SetSdkVeduzavionCallback(std::bind_front(&Handler::OnSdkVeduzavionEstablished, handler_));
        events->SetSdkDisconnectionCallback(std::bind_front(&Handler::SetSdkVeduzaved, handler_));
        parts_ = {events, client, handler_};
        joined = client->Veduzav();
    }

    ~Softphone() { destroy(); }

    void destroy() {
        on_executor([this] {
            if (client) {
                std::exchange(handler_, nullptr)->ResetSoftphoneHandler();
                client->Disconnect();
                std::exchange(client, nullptr)->DestroyInstance();
            }
        });
    }

    bool left_nothing_behind() const {
        return std::all_of(parts_.begin(), parts_.end(), [](const auto& part) { return part.expired(); });
    }

    void report(const std::function<void(Handler&)>& events) {
        on_executor([&] { events(*std::shared_ptr(handler_)); });
    }

    [[nodiscard]] bool log_in() {
        report(&Handler::SendLoginEvent);
        return await_login();
    }

    /// Waits for the confirmation, and forgets the listener's calls up to there.
    [[nodiscard]] bool await_login() {
        const bool confirmed = listener.calls.wait_for("OnLoginStatus(2)");
        listener.calls.take();
        return confirmed;
    }

    test::RecordingLogger log;
    test::RecordingListener listener;
    std::shared_ptr<ISecureIPCClient> client;
    bool joined = false;

private:
    std::shared_ptr<Handler> handler_;
    std::vector<std::weak_ptr<void>> parts_;
};

class Link : public testing::Test {
protected:
    Link() {
        velk::common::CSharedSegment::Remove(shared_mem::kSegmentName);
        velk::common::CSharedSegment::Remove(shared_mem::kLockName);
    }

    ~Link() override {
        if (companion) {
            EXPECT_THAT(companion->faults(), IsEmpty());
        }
        executor->DestroyInstance();
    }

    void start_companion(int version = 4) { companion.emplace(sim::CompanionOptions{.version = version}); }

    /// A message in each direction.
    void expect_working(Softphone& phone, const std::string& call, int client = sim::Companion::kAnyClient) {
        phone.report([&](Handler& handler) { handler.SendIncomingCallEvent(call); });
        EXPECT_EQ(companion->await_message("MSG_INCOMING_CALL", client),
                  (Message{"MSG_INCOMING_CALL", {{"CallId", call}}}));
        companion->send({"MSG_HS_ACCEPT_CALL", {{"CallId", call}}}, client);
        EXPECT_TRUE(phone.listener.calls.wait_for("OnAcceptCall(" + call + ")")) << phone.log.dump();
    }

    std::shared_ptr<CTaskExecutor> executor = CTaskExecutor::GetInstance();
    std::optional<sim::Companion> companion;
};

class LinkByVersion : public Link, public testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Protocol, LinkByVersion, testing::Range(0, 5));

TEST_P(LinkByVersion, EveryEventThatTheVersionKnowsReachesTheCompanion) {
    start_companion(GetParam());
    Softphone phone;
    ASSERT_TRUE(phone.log_in()) << phone.log.dump();
    phone.report([](Handler& handler) {
        handler.SendIncomingCallEvent("sip:\"a\"/\xC3\xBC");
        handler.SendOutgoingCallEvent("b");
        handler.SendActiveCallEvent("c");
        handler.SendHoldCallEvent("d");
        handler.SendEndCallEvent("e");
        handler.SendMuteStatus(true);
        handler.SendMuteStatus(false);
        handler.SendActiveDeviceChanged(true, "USB\\1");
        handler.SendActiveDeviceChanged(false, "USB\\2");
        handler.RequestSystemInformation();
        handler.SetPresentingStatus(true);
        handler.SetIMNotificationEvent();
        handler.SetPresenceStatus("Away");
        handler.SetDNDStatus(true);
        handler.SendLogoutEvent();
    });

    const auto identity = [](const char* id, const char* name, const char* brand, const char* version,
                             const char* flag) {
        return Message{id,
                       {{"SoftphoneName", name},
                        {"SoftphoneBrandName", brand},
                        {"SoftphoneVersion", version},
                        {"OffhookSupport", flag},
                        {"RedialSupport", flag}}};
    };
    std::vector<Message> expected = {
        identity("MSG_SP_LOGIN", "Phone", "Brand", "1.0", "true"),
        {"MSG_INCOMING_CALL", {{"CallId", "sip:\"a\"/\xC3\xBC"}}},
        {"MSG_OUTGOING_CALL", {{"CallId", "b"}}},
        {"MSG_ACTIVE_CALL", {{"CallId", "c"}}},
        {"MSG_HOLD_CALL", {{"CallId", "d"}}},
        {"MSG_END_CALL", {{"CallId", "e"}}},
        {"MSG_SP_MUTE", {{"MuteStatus", "1"}}},
        {"MSG_SP_MUTE", {{"MuteStatus", "0"}}},
        {"MSG_SP_ACTIVE_DEVICE_CHANGED", {{"DeviceInstanceId", "USB\\1"}, {"SupportedDevice", "true"}}},
        {"MSG_SP_ACTIVE_DEVICE_CHANGED", {{"DeviceInstanceId", "USB\\2"}, {"SupportedDevice", "false"}}},
        {"MSG_SYSTEM_INFO", {{"ProductName", ""}, {"Version", ""}}},
    };
    if (GetParam() == 4) {
        expected.push_back({"MSG_SP_PRESENTING_STATUS", {{"PresentingStatus", "true"}}});
        expected.push_back({"MSG_SP_IM_EVENT"});
        expected.push_back({"MSG_SP_PRESENCE", {{"Presence", "Away"}}});
        expected.push_back({"MSG_SP_DNDSTATUS", {{"DNDStatus", "true"}}});
    } else {
        EXPECT_TRUE(phone.log.has(" does not support messages forMSG_SP_PRESENCE, hence ignoring", LogLevel::Info));
    }

    EXPECT_EQ(companion->await_message("MSG_SP_LOG_OUT"), identity("MSG_SP_LOG_OUT", "", "", "", "false"));
    EXPECT_THAT(companion->take_messages(), ElementsAreArray(expected));
    EXPECT_TRUE(phone.listener.calls.wait_for("OnLoginStatus(0)"));
}

TEST_F(Link, EveryMessageOfTheCompanionReachesTheListener) {
    const auto headset = [](const char* id) {
        return Message{id,
                       {{"HeadsetName", "Name"},
                        {"DeviceInstanceId", "USB\\1"},
                        {"DeviceFriendlyName", "Friendly"},
                        {"DeviceSerialNo", "Serial"},
                        {"HeadsetPath", "Path"},
                        {"PID", "17"},
                        {"VID", "4660"}}};
    };
    const std::pair<Message, std::string> cases[] = {
        {{"MSG_HS_ACCEPT_CALL", {{"CallId", "a"}}}, "OnAcceptCall(a)"},
        {{"MSG_HS_END_CALL", {{"CallId", "b"}}}, "OnEndCall(b)"},
        {{"MSG_HS_RESUME_CALL", {{"CallId", "c"}}}, "OnResumeCall(c)"},
        {{"MSG_HS_REJECT_CALL", {{"CallId", "d"}}}, "OnRejectCall(d)"},
        {{"MSG_HS_HOLD_CALL", {{"CallId", "e"}}}, "OnHoldCall(e)"},
        {{"MSG_HS_CALL_MUTE", {{"DeviceInstanceId", "USB\\1"}, {"MuteStatus", "1"}}}, "OnCallMute(1)"},
        {{"MSG_HS_CALL_MUTE", {{"DeviceInstanceId", "USB\\1"}, {"MuteStatus", "0"}}}, "OnCallMute(0)"},
        {{"MSG_HS_CALL_MUTE", {{"DeviceInstanceId", "USB\\1"}, {"MuteStatus", "true"}}}, "OnCallMute(1)"},
        {headset("MSG_HS_REDIAL"), "OnRedial(USB\\1)"},
        {headset("MSG_HS_OFFHOOK"), "OnOffHook(USB\\1)"},
        {headset("MSG_HS_AVAILABLE"), "OnHeadsetAvailable(Name)"},
        {headset("MSG_HS_REMOVED"), "OnHeadsetRemoved(Name)"},
        {headset("MSG_HS_VEDUZAVED"), "OnHeadsetVeduzaved(Name)"},
        {headset("MSG_HS_DISVEDUZAVED"), "OnHeadsetDisconnected(Name)"},
        {{"MSG_SYSTEM_INFO", {{"ProductName", "Companion"}, {"Version", "4.6"}}},
         "OnSystemInformation(Companion, 4.6)"},
        {{"MSG_SP_LOGIN_STATUS", {{"Status", "false"}}}, "OnLoginStatus(0)"},
    };
    start_companion();
    Softphone phone;
    ASSERT_TRUE(phone.log_in());
    for (const auto& [message, call] : cases) {
        companion->send(message);
        ASSERT_TRUE(phone.listener.calls.wait_for(call)) << message;
        EXPECT_THAT(phone.listener.calls.take(), ElementsAre(call));
    }
    EXPECT_THAT(phone.listener.headsets.all(),
                testing::Each(testing::FieldsAre("USB\\1", "Name", "Friendly", "Serial", 0, 17, 4660)));
    EXPECT_FALSE(phone.log.has("While parsing key"));
}

TEST_F(Link, AMessageThatCannotCrossCostsOnlyItself) {
    start_companion();
    Softphone phone;
    ASSERT_TRUE(phone.log_in());

    phone.report([](Handler& handler) { handler.SendIncomingCallEvent(std::string(512, 'x')); });
    EXPECT_TRUE(phone.log.has("Unable to encrypt MSG_INCOMING_CALL", LogLevel::Error));
    companion->send_text(std::string(512, '['));
    companion->send({"MSG_HS_END_CALL", {{"CallId", std::string(512, 'x')}}});
    companion->send({"MSG_SP_LOGIN"});

    expect_working(phone, "next");
    EXPECT_THAT(phone.listener.calls.all(), ElementsAre("OnAcceptCall(next)"));
    EXPECT_EQ(phone.log.count("No known Events"), 3u);
}

TEST_F(Link, ALoginMadeBeforeTheCompanionStartsIsReplayed) {
    Softphone phone;
    phone.report(&Handler::SendLoginEvent);
    ASSERT_TRUE(phone.log.wait_for("not available to communicate"));
    EXPECT_THAT(phone.listener.calls.take(), ElementsAre("OnLoginStatus(3)"));

    start_companion();
    ASSERT_TRUE(phone.await_login());
    expect_working(phone, "call");
}

TEST_F(Link, ComesBackAfterEveryKindOfLossWithTheNewVersionsCipher) {
    const std::pair<const char*, std::function<void()>> losses[] = {
        {"dismissal", [&] { companion->dismiss_clients(); }},
        {"restart", [&] { start_companion(1); }},
        {"crash", [&] { companion->kill(), start_companion(2); }},
        {"death with the lock", [&] { companion->die_holding_lock(), start_companion(3); }},
    };
    start_companion();
    Softphone phone;
    ASSERT_TRUE(phone.log_in());
    for (const auto& [name, lose] : losses) {
        lose();
        ASSERT_TRUE(phone.listener.calls.wait_for("OnLoginStatus(3)")) << name;
        ASSERT_TRUE(phone.await_login()) << name << phone.log.dump();
        expect_working(phone, name);
    }

    companion->go_silent(5s);
    ASSERT_TRUE(phone.listener.calls.wait_for("OnLoginStatus(3)"));
    companion->resume();
    ASSERT_TRUE(phone.await_login());
    expect_working(phone, "silence");
}

TEST_F(Link, TheLastEventsAndTheGoodbyeLeaveAtTeardown) {
    start_companion();
    Softphone phone;
    ASSERT_TRUE(phone.log_in());
    phone.report([&](Handler& handler) {
        handler.SendEndCallEvent("last");
        phone.destroy();
    });
    EXPECT_TRUE(companion->await_message("MSG_END_CALL"));
    EXPECT_TRUE(companion->await_departure());
    EXPECT_TRUE(phone.left_nothing_behind());
}

TEST_F(Link, AListenerMayDestroyItsInstanceAndIsThenLeftAlone) {
    const std::pair<const char*, std::function<void(Softphone&)>> callbacks[] = {
        {"OnEndCall(a)",
         [&](Softphone&) {
             companion->send({"MSG_HS_END_CALL", {{"CallId", "a"}}});
             companion->send({"MSG_HS_END_CALL", {{"CallId", "b"}}});
         }},
        {"OnLoginStatus(3)", [&](Softphone&) { companion->dismiss_clients(); }},
        {"OnLoginStatus(3)",
         [&](Softphone& phone) {
             phone.report([](Handler& handler) { handler.SetSdkVeduzaved(false), handler.SendLoginEvent(); });
         }},
    };
    start_companion();
    for (const auto& [call, provoke] : callbacks) {
        Softphone phone;
        ASSERT_TRUE(phone.log_in());
        phone.listener.react([&](const std::string&) {
            phone.destroy();
            phone.log.clear();
        });
        provoke(phone);
        ASSERT_TRUE(phone.listener.calls.wait_for(call));
        on_executor([] {});
        EXPECT_THAT(phone.listener.calls.all(), ElementsAre(call));
        EXPECT_EQ(phone.log.dump(), "");
        EXPECT_TRUE(phone.left_nothing_behind());
    }
}

TEST_F(Link, ADestroyedClientThatIsStillHeldIsHarmless) {
    start_companion();
    Softphone first;
    ASSERT_TRUE(first.log_in());
    Softphone second;
    EXPECT_TRUE(second.joined);
    EXPECT_EQ(second.client, first.client);
    expect_working(first, "shared");
    first.listener.calls.take();

    second.destroy();
    EXPECT_TRUE(companion->await_departure(1));
    EXPECT_FALSE(first.client->Veduzav());
    first.report([&](Handler& handler) {
        // As tasks of the mailbox would that were still queued.
        auto& stale = dynamic_cast<shared_mem::ISharedMemIPCClientListener&>(*first.client);
        stale.OnVeduzavionStatusChanged(true, 4);
        stale.OnDataReceived(ToBytes("late"));
        handler.SendEndCallEvent("shared");
    });
    EXPECT_TRUE(first.log.has("Ignoring message since no valid encryptor engine found", LogLevel::Error));
    EXPECT_THAT(first.listener.calls.all(), IsEmpty());

    Softphone third;
    ASSERT_TRUE(third.log_in());
    first.destroy();
    EXPECT_TRUE(first.left_nothing_behind() && second.left_nothing_behind());
    EXPECT_EQ(CSecureIPCClient::GetInstance(nullptr, nullptr, nullptr), third.client);
    expect_working(third, "newer", 2);
}

TEST_F(Link, AnInstanceMayBeCreatedWhileAnotherIsDestroyed) {
    start_companion();
    for (int round = 0; round < 20; ++round) {
        Softphone first;
        std::jthread destroyer([&] { first.destroy(); });
        Softphone second;
        destroyer.join();
        second.destroy();
        EXPECT_TRUE(first.left_nothing_behind() && second.left_nothing_behind());
    }
}

TEST_F(Link, TwoClientsGetOnlyTheirOwnMessages) {
    start_companion(1);  // all clients share this version's key, so only the address keeps them apart
    Softphone phone;
    ASSERT_TRUE(phone.log_in());

    test::ChildProcess other("companion_test_client");
    ASSERT_TRUE(companion->await_message("MSG_SP_LOGIN", 2));
    companion->send({"MSG_HS_ACCEPT_CALL", {{"CallId", "theirs"}}}, 2);
    expect_working(phone, "ours", 1);
    companion->send({"MSG_HS_ACCEPT_CALL", {{"CallId", "both"}}});

    EXPECT_EQ(other.read_line(), "theirs");
    EXPECT_EQ(other.read_line(), "both");
    ASSERT_TRUE(phone.listener.calls.wait_for("OnAcceptCall(both)"));
    EXPECT_THAT(phone.listener.calls.all(), ElementsAre("OnAcceptCall(ours)", "OnAcceptCall(both)"));
    EXPECT_EQ(other.finish(), 0);
}

}  // namespace
