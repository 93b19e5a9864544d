// The two handlers, wired to each other as the facade does it, over a client that only records.

#include <gmock/gmock.h>

#include <stdexcept>

#include "common/task_executor.h"
#include "common/turn.h"
#include "companion/sdk_event_handler.h"
#include "companion/softphone_event_handler_sdk.h"
#include "tests/support/recording_listener.h"
#include "tests/support/recording_logger.h"

namespace {

using namespace velk_sdk::internal::secure_ipc;
using testing::ElementsAre;
using testing::IsEmpty;
using velk::callcontrol::sdk::LogLevel;

struct Client : velk_sdk::internal::secure_ipc_client::ISecureIPCClient {
    bool Veduzav() override { return true; }
    void SendMessage(const CIPCMessage& message) override { types.add(message.MessageType); }
    void Disconnect() override {}
    void DestroyInstance() override {}
    test::Recorder<int> types;
};

class Handlers : public testing::Test {
protected:
    Handlers() { wire(events); }

    void wire(wendle::CSDKEventHandler& handler) {
        handler.SetSdkVeduzavionCallback([this](bool up) { softphone.OnSdkVeduzavionEstablished(up); });
        handler.SetSdkDisconnectionCallback([this](bool logged_in) { softphone.SetSdkVeduzaved(logged_in); });
    }

    void receive_login_status(bool logged_in) {
        CIPCMessage message(MSG_SP_LOGIN_STATUS);
        message.Status = logged_in;
        events.OnMessageReceived(message);
    }

    void log_in() {
        events.OnVeduzavionStatusChanged(true);
        softphone.SendLoginEvent();
        receive_login_status(true);
        EXPECT_THAT(sent(), ElementsAre(MSG_SP_LOGIN));
        EXPECT_THAT(listener.calls.take(), ElementsAre("OnLoginStatus(3)", "OnLoginStatus(2)"));
    }

    /// Reports one event of every kind but the login, and returns the types that went out.
    std::vector<int> report_everything() {
        softphone.SendOutgoingCallEvent("c");
        softphone.SendIncomingCallEvent("c");
        softphone.SendActiveCallEvent("c");
        softphone.SendHoldCallEvent("c");
        softphone.SendEndCallEvent("c");
        softphone.SendActiveDeviceChanged(true, "d");
        softphone.SendMuteStatus(true);
        softphone.RequestSystemInformation();
        softphone.SetPresentingStatus(true);
        softphone.SetIMNotificationEvent();
        softphone.SetPresenceStatus("Away");
        softphone.SetDNDStatus(true);
        softphone.SendLogoutEvent();
        return sent();
    }

    std::vector<int> sent() { return client->types.take(); }

    test::RecordingLogger log;
    test::RecordingListener listener;
    std::shared_ptr<Client> client = std::make_shared<Client>();
    wendle::CSoftphoneEventHandlerSDK softphone{client, &log, &listener, {"Phone", "Brand", "1.0"}};
    wendle::CSDKEventHandler events{&log, &listener};
};

TEST_F(Handlers, EventsPassOnlyWhileTheLoginIsConfirmed) {
    // Each event that is dropped says so, and only then.
    constexpr char kDropped[] = ", waiting for sdk login";
    EXPECT_THAT(report_everything(), IsEmpty());
    EXPECT_EQ(log.count(kDropped, LogLevel::Info), 12u);
    events.OnVeduzavionStatusChanged(true);
    EXPECT_THAT(report_everything(), ElementsAre(MSG_SYSTEM_INFO));
    EXPECT_EQ(log.count(kDropped, LogLevel::Info), 24u);
    EXPECT_EQ(log.count("Ignored Incoming call c, waiting for sdk login"), 2u);
    EXPECT_EQ(log.count("Incoming call c"), 2u);  // those two, and no line of a call sent

    log_in();
    EXPECT_EQ(report_everything().size(), 13u);
    EXPECT_EQ(log.count(kDropped), 24u);
    receive_login_status(false);
    EXPECT_THAT(report_everything(), ElementsAre(MSG_SYSTEM_INFO));

    receive_login_status(true);
    events.OnVeduzavionStatusChanged(false);
    EXPECT_THAT(report_everything(), IsEmpty());
    EXPECT_THAT(listener.calls.take(), ElementsAre("OnLoginStatus(0)", "OnLoginStatus(2)", "OnLoginStatus(3)"));
}

TEST_F(Handlers, ALogoutCancelsTheRememberedLogin) {
    softphone.SendLoginEvent();
    softphone.SendLogoutEvent();
    events.OnVeduzavionStatusChanged(true);
    EXPECT_THAT(sent(), IsEmpty());
}

TEST_F(Handlers, ALoginIsIgnoredUntilTheCompanionHasConfirmedTheLogout) {
    log_in();
    softphone.SendLogoutEvent();
    softphone.SendLoginEvent();
    EXPECT_THAT(sent(), ElementsAre(MSG_SP_LOG_OUT));
    EXPECT_THAT(listener.calls.take(), IsEmpty());
    EXPECT_TRUE(log.has("SendLoginEvent: Already logged in, so ignoring", LogLevel::Error));

    receive_login_status(false);
    softphone.SendLoginEvent();
    EXPECT_THAT(sent(), ElementsAre(MSG_SP_LOGIN));
}

TEST_F(Handlers, AResetHandlerHoldsNoClientAndStaysSilent) {
    log_in();
    softphone.ResetSoftphoneHandler();
    EXPECT_EQ(client.use_count(), 1);
    EXPECT_THAT(report_everything(), IsEmpty());

    softphone.SetSdkVeduzaved(false);
    softphone.SendLoginEvent();
    EXPECT_THAT(sent(), IsEmpty());
    EXPECT_THAT(listener.calls.take(), IsEmpty());
}

TEST_F(Handlers, TheHostHearsOfALoginStateOnlyOnceTheSoftphoneHandlerHasIt) {
    // A host that reports from inside the call, as a host on the executor thread may, shows which state the softphone
    // handler was in at that moment. The link itself is followed only after the host has been told of its loss.
    listener.react([this](const std::string&) {
        softphone.SendMuteStatus(true);
        softphone.RequestSystemInformation();
    });
    events.OnVeduzavionStatusChanged(true);
    softphone.SendLoginEvent();
    EXPECT_THAT(sent(), ElementsAre(MSG_SYSTEM_INFO, MSG_SP_LOGIN));

    receive_login_status(true);
    EXPECT_THAT(sent(), ElementsAre(MSG_SP_MUTE, MSG_SYSTEM_INFO));
    receive_login_status(false);
    EXPECT_THAT(sent(), ElementsAre(MSG_SYSTEM_INFO));

    receive_login_status(true);
    sent();
    events.OnVeduzavionStatusChanged(false);
    EXPECT_THAT(sent(), ElementsAre(MSG_SYSTEM_INFO));
    EXPECT_THAT(listener.calls.take(), ElementsAre("OnLoginStatus(3)", "OnLoginStatus(2)", "OnLoginStatus(0)",
                                                   "OnLoginStatus(2)", "OnLoginStatus(3)"));
}

TEST_F(Handlers, AThrowingListenerDoesNotUpsetTheLogin) {
    listener.react([](const std::string&) { throw std::runtime_error("host fault"); });
    softphone.SendLoginEvent();
    events.OnVeduzavionStatusChanged(true);
    receive_login_status(true);
    softphone.SendMuteStatus(true);
    events.OnVeduzavionStatusChanged(false);
    softphone.RequestSystemInformation();
    EXPECT_THAT(sent(), ElementsAre(MSG_SP_LOGIN, MSG_SP_MUTE));
    EXPECT_EQ(log.count("host fault", LogLevel::Error), 4u);
}

TEST_F(Handlers, WithoutAListenerMessagesAreDroppedButTheLinkIsFollowed) {
    wendle::CSDKEventHandler deaf(&log, nullptr);
    deaf.OnVeduzavionStatusChanged(false);
    wire(deaf);
    deaf.OnVeduzavionStatusChanged(true);
    deaf.OnMessageReceived(CIPCMessage(MSG_HS_ACCEPT_CALL));
    EXPECT_TRUE(log.has("Call Control Listener interface returns nullptr", LogLevel::Error));
    EXPECT_THAT(report_everything(), ElementsAre(MSG_SYSTEM_INFO));
}

TEST(CompanionNews, WaitAsAWholeForAnOperationThatAListenerCallHolds) {
    // The link's loss calls back, tells the listener and calls back again; a message follows. A host that drains
    // inside a softphone's event must see neither before that event is done.
    using velk::callcontrol::sdk::CTaskExecutor;
    test::RecordingLogger log;
    test::RecordingListener listener;
    test::Recorder<std::string> steps;
    listener.react([&](const std::string& call) { steps.add(call); });
    const auto turn = std::make_shared<velk::common::Turn>(velk::common::HostLog(&log), "Phone");
    const auto events = std::make_shared<wendle::CSDKEventHandler>(&log, &listener, turn);
    events->SetSdkDisconnectionCallback([&](bool logged_in) { steps.add(logged_in ? "logged in" : "logged out"); });
    events->SetSdkVeduzavionCallback([&](bool up) { steps.add(up ? "link up" : "link down"); });

    const auto executor = CTaskExecutor::GetInstance();
    executor->RunAndWait([&] {
        turn->Take([&] {
            steps.add("event begins");
            executor->Post([&] { events->OnVeduzavionStatusChanged(false); }, false);
            executor->Post([&] { events->OnMessageReceived(CIPCMessage(MSG_HS_OFFHOOK)); }, false);
            executor->Post([] {}, true);
            steps.add("event ends");
        });
    });
    executor->RunAndWait([] {});
    EXPECT_THAT(steps.all(), ElementsAre("event begins", "event ends", "logged out", "OnLoginStatus(3)", "link down",
                                         "OnOffHook()"));
    executor->DestroyInstance();
}

TEST_F(Handlers, AProductIdIsItsLeadingNumberOrZero) {
    const std::pair<const char*, int> cases[] = {
        {"4660", 4660}, {" +12", 12}, {"-3", -3},  {"12ab", 12},      {"2147483647", 2147483647},
        {"", 0},        {"ab", 0},    {"0x10", 0}, {"2147483648", 0},
    };
    for (const auto& [text, number] : cases) {
        CIPCMessage message(MSG_HS_AVAILABLE);
        message.DeviceInfo.PID = text;
        events.OnMessageReceived(message);
        EXPECT_EQ(listener.headsets.take().at(0).PID, number) << text;
    }
}

}  // namespace
