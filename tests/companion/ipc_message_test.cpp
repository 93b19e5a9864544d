#include "companion/ipc_message.h"

#include <gmock/gmock.h>

namespace {

using namespace velk_sdk::internal::secure_ipc;
using testing::FieldsAre;

// Seven texts in a row are easily given in the wrong order; the handlers and the codec rely on this one.
TEST(IPCDeviceInfo, TakesItsSevenTextsInTheOrderOfTheWire) {
    const IPCDeviceInfo device("instance", "friendly", "serial", "headset", "path", "17", "4660");
    EXPECT_THAT(device, FieldsAre("instance", "friendly", 0, "serial", "headset", "path", "17", "4660"));
}

TEST(IPCMessage, ACopyCarriesTheWholeDeviceRecord) {
    CIPCMessage message(MSG_HS_AVAILABLE);
    message.DeviceInfo = {"instance", "friendly", "serial", "headset", "path", "17", "4660"};
    message.DeviceInfo.DeviceRole = 2;

    CIPCMessage copy;
    copy = message;
    EXPECT_EQ(copy.MessageType, MSG_HS_AVAILABLE);
    EXPECT_THAT(copy.DeviceInfo, FieldsAre("instance", "friendly", 2, "serial", "headset", "path", "17", "4660"));
}

}  // namespace
