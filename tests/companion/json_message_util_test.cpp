#include "companion/json_message_util.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/sim/companion/companion_message.h"
#include "tests/support/recording_logger.h"

namespace {

using namespace velk_sdk::internal::secure_ipc;

// The keys and forms of each type in its own direction are checked against the simulated companion, in link_test.cpp.
class Codec : public testing::Test {
protected:
    test::RecordingLogger log;
    CSecureIPCLogger logger{&log};
    CJsonMessageUtil codec{&logger};
};

TEST_F(Codec, ReadsBackEveryTypeThatItWrites) {
    CIPCMessage message;
    message.SoftphoneName = "name";
    message.SoftphoneBrandName = "brand";
    message.SoftphoneVersion = "1.2";
    message.CallId = "\"quoted\\\" /\n\x01 gr\xC3\xBC\xC3\x9F" + std::string(40, '[');
    message.DeviceInfo = {"instance", "friendly", "serial", "headset", "path", "1", "2"};
    message.ProductName = "product";
    message.Version = "3.4";
    message.Presence = "Away";
    message.MuteStatus = message.Status = message.PresentingStatus = message.DNDStatus = true;

    for (message.MessageType = 1; message.MessageType <= 27; ++message.MessageType) {
        const std::string json = codec.MessageToJsonStr(message);
        EXPECT_TRUE(sim::CompanionMessage::from_json(json)) << json;
        const CIPCMessage read = codec.JsonStrToMessage(json);
        EXPECT_EQ(read.MessageType, message.MessageType);
        EXPECT_EQ(codec.MessageToJsonStr(read), json);
    }
    EXPECT_FALSE(log.has("", LogLevel::Error)) << log.dump();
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
