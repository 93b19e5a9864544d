#include "companion/json_message_util.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/sim/companion/companion_message.h"
#include "tests/support/recording_logger.h"

namespace {

using namespace velk_sdk::internal::secure_ipc;

// The keys and forms of each type in its own direction are also checked against the simulated companion, in
// link_test.cpp.
class Codec : public testing::Test {
protected:
    test::RecordingLogger log;
    CSecureIPCLogger logger{&log};
    CJsonMessageUtil codec{&logger};
};

using Keys = std::vector<std::pair<const char*, const char*>>;

/// The pretty form of the peer's JSON writer: one key per line, every value a string.
std::string Json(const char* type, const Keys& keys) {
    std::string text = std::string("{\n    \"MessageId\": \"") + type + "\"";
    for (const auto& [key, value] : keys) {
        text += std::string(",\n    \"") + key + "\": \"" + value + "\"";
    }
    return text + "\n}\n";
}

TEST_F(Codec, WritesEveryTypeAsThePeerSeesItAndReadsItBack) {
    CIPCMessage message;
    message.SoftphoneName = "name";
    message.SoftphoneBrandName = "brand";
    message.SoftphoneVersion = "1.2";
    message.CallId = "call 7";
    message.DeviceInfo = {"instance", "friendly", "serial", "headset", "path", "1", "2"};
    message.ProductName = "product";
    message.Version = "3.4";
    message.Presence = "Away";
    message.MuteStatus = message.Status = message.PresentingStatus = message.DNDStatus = true;
    message.RedialSupport = true;  // and OffhookSupport and SupportedDevice false, which readers take by default

    const Keys login{{"SoftphoneName", "name"},
                     {"SoftphoneBrandName", "brand"},
                     {"SoftphoneVersion", "1.2"},
                     {"OffhookSupport", "false"},
                     {"RedialSupport", "true"}};
    const Keys call{{"CallId", "call 7"}};
    const Keys headset{{"HeadsetName", "headset"},
                       {"DeviceInstanceId", "instance"},
                       {"DeviceFriendlyName", "friendly"},
                       {"DeviceSerialNo", "serial"},
                       {"HeadsetPath", "path"},
                       {"PID", "1"},
                       {"VID", "2"}};
    const std::string expected[] = {
        Json("MSG_SP_LOGIN", login),
        Json("MSG_SP_LOG_OUT", login),
        Json("MSG_INCOMING_CALL", call),
        Json("MSG_OUTGOING_CALL", call),
        Json("MSG_ACTIVE_CALL", call),
        Json("MSG_SP_MUTE", {{"MuteStatus", "1"}}),
        Json("MSG_HOLD_CALL", call),
        Json("MSG_END_CALL", call),
        Json("MSG_SP_ACTIVE_DEVICE_CHANGED", {{"DeviceInstanceId", "instance"}, {"SupportedDevice", "false"}}),
        Json("MSG_SP_LOGIN_STATUS", {{"Status", "true"}}),
        Json("MSG_HS_ACCEPT_CALL", call),
        Json("MSG_HS_END_CALL", call),
        Json("MSG_HS_RESUME_CALL", call),
        Json("MSG_HS_REJECT_CALL", call),
        Json("MSG_HS_HOLD_CALL", call),
        Json("MSG_HS_CALL_MUTE", {{"DeviceInstanceId", "instance"}, {"MuteStatus", "1"}}),
        Json("MSG_HS_REDIAL", headset),
        Json("MSG_HS_AVAILABLE", headset),
        Json("MSG_HS_REMOVED", headset),
        Json("MSG_HS_VEDUZAVED", headset),
        Json("MSG_HS_DISVEDUZAVED", headset),
        Json("MSG_HS_OFFHOOK", headset),
        Json("MSG_SYSTEM_INFO", {{"ProductName", "product"}, {"Version", "3.4"}}),
        Json("MSG_SP_PRESENTING_STATUS", {{"PresentingStatus", "true"}}),
        Json("MSG_SP_IM_EVENT", {}),
        Json("MSG_SP_PRESENCE", {{"Presence", "Away"}}),
        Json("MSG_SP_DNDSTATUS", {{"DNDStatus", "true"}}),
    };
    ASSERT_EQ(std::size(expected), 27u);

    for (message.MessageType = 1; message.MessageType <= 27; ++message.MessageType) {
        const std::string& json = expected[message.MessageType - 1];
        EXPECT_EQ(codec.MessageToJsonStr(message), json);
        const CIPCMessage read = codec.JsonStrToMessage(json);
        EXPECT_EQ(read.MessageType, message.MessageType) << json;
        EXPECT_EQ(codec.MessageToJsonStr(read), json) << "every key is read under its own name";
    }
    EXPECT_FALSE(log.has("", LogLevel::Error)) << log.dump();
}

TEST_F(Codec, EscapesATextAsThePeerDoes) {
    CIPCMessage message(MSG_END_CALL);
    message.CallId = "\"quoted\\\" /\n\x01 gr\xC3\xBC\xC3\x9F" + std::string(40, '[');
    const std::string json =
        "{\n    \"MessageId\": \"MSG_END_CALL\",\n    \"CallId\": "
        "\"\\\"quoted\\\\\\\" \\/\\n\\u0001 gr\xC3\xBC\xC3\x9F" +
        std::string(40, '[') + "\"\n}\n";
    EXPECT_EQ(codec.MessageToJsonStr(message), json);
    EXPECT_EQ(codec.JsonStrToMessage(json).CallId, message.CallId);
    EXPECT_TRUE(sim::CompanionMessage::from_json(json));
}

TEST_F(Codec, HasNoNameOrKeysForOtherTypes) {
    for (const int type : {-1, 0, 28}) {
        EXPECT_EQ(codec.GetMessageTypeName(type), "MSG_UNKNOWN");
        EXPECT_EQ(codec.MessageToJsonStr(CIPCMessage(type)).find('"'), std::string::npos);
    }
}

TEST_F(Codec, MissingAndBadKeysGetTheirDefaultsAndShareOneErrorLine) {
    const CIPCMessage login = codec.JsonStrToMessage(
        R"({"MessageId":"MSG_SP_LOGIN", "SoftphoneName":"a", "SoftphoneVersion":"c", "OffhookSupport":"maybe"})");
    EXPECT_EQ(login.MessageType, MSG_SP_LOGIN);
    EXPECT_EQ(login.SoftphoneBrandName, "");
    EXPECT_EQ(login.SoftphoneVersion, "c");
    EXPECT_TRUE(login.OffhookSupport && login.RedialSupport);
    EXPECT_EQ(log.count("", LogLevel::Error), 1u);
    EXPECT_TRUE(log.has("While parsing key SoftphoneBrandName, exception caught for bad path: "));
    EXPECT_FALSE(log.has(":While parsing key SoftphoneBrandName"));
    EXPECT_TRUE(log.has(":While parsing key OffhookSupportException caught for bad data: "));

    EXPECT_TRUE(codec.JsonStrToMessage(R"({"MessageId":"MSG_SP_ACTIVE_DEVICE_CHANGED"})").SupportedDevice);
    EXPECT_FALSE(codec.JsonStrToMessage(R"({"MessageId":"MSG_SP_LOGIN_STATUS", "Status":"yes"})").Status);
    EXPECT_FALSE(codec.JsonStrToMessage(R"({"MessageId":"MSG_HS_CALL_MUTE"})").MuteStatus);
}

TEST_F(Codec, WhatIsNoMessageBecomesUnknown) {
    const std::string deep(1'000'000, '[');
    const std::string texts[] = {
        "",
        "{}",
        "[1, 2]",
        R"({"MessageId":"MSG_UNKNOWN"})",
        R"({"MessageId":{"MessageId":"MSG_SP_LOGIN"}})",
        R"({"MessageId":"MSG_HS_END_CALL", "CallId":"c")",
        "{\"MessageId\":\"MSG_HS_END_CALL\", \"CallId\":\"\xFF\"}",
        deep,
        R"(["\\",)" + deep,
        R"(["\"",)" + deep,
        "\xEF\"x" + deep,  // the parser skips this quote as part of a byte-order mark
    };
    for (const std::string& text : texts) {
        log.clear();
        EXPECT_EQ(codec.JsonStrToMessage(text).MessageType, MSG_UNKNOWN) << text.substr(0, 60);
        EXPECT_TRUE(log.has("Unhandled Event: MSG_UNKNOWN", LogLevel::Error)) << text.substr(0, 60);
    }
}

}  // namespace
