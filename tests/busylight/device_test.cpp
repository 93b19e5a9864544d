#include "busylight/device.h"

#include "devicelib/base/exception.h"
#include "devicelib/model/device.h"
#include "tests/busylight/light_fixture.h"

namespace velk_sdk::busylight {
namespace {

using norv::ruvo::busylight_state_t;

/// A light that is pulled out while the state is on its way.
class VanishingLight : public norv::ruvo::Busylight {
public:
    norv::ruvo::result_e set_state(const busylight_state_t&) override {
        throw norv::ruvo::ruvo_exception(norv::ruvo::result_e::DeviceRemoved, L"Failed to send KEL device request");
    }
};

class BLDevice : public LightFixture {
protected:
    /// What one write through a wrapper returned and logged.
    std::string Write(std::shared_ptr<norv::ruvo::Busylight> busylight, busylight_state_t state = {}) {
        log->clear();
        CBLDevice device(std::move(busylight), log.get());
        const bool written = device.SetBLDeviceState(state);
        std::string lines;
        for (const int level : {0, 1, 2, 3}) {
            lines += std::to_string(log->count("", level));
        }
        return (written ? "written, lines by level " : "refused, lines by level ") + lines;
    }
};

TEST_F(BLDevice, WritesAStateAndTurnsEveryFailureIntoARefusal) {
    const std::shared_ptr<norv::ruvo::Busylight> busylight = first.device->create_busylight_interface();
    busylight_state_t out_of_range;
    out_of_range.led_pattern = static_cast<busylight_state_t::led_pattern_e>(5);

    EXPECT_EQ(Write(nullptr), "refused, lines by level 0100");
    EXPECT_EQ(Write(busylight, out_of_range), "refused, lines by level 0200");
    EXPECT_TRUE(log->has("[SetBLDeviceState]Busylight state is updated with code 1000", 1));
    EXPECT_EQ(Writes(), 0u);

    EXPECT_EQ(Write(busylight), "written, lines by level 0200");
    EXPECT_TRUE(log->has("[SetBLDeviceState]Busylight state is updated with code 0", 1));
    EXPECT_EQ(Writes(), 1u);

    EXPECT_EQ(Write(std::make_shared<VanishingLight>()), "refused, lines by level 0101");
    EXPECT_TRUE(log->has("Set Busy Light device state failed due to a RUVO exception:Error Code: 1003", 3));

    // Where the removal catches the write decides which refusal it is and with which code, and the device library may
    // still be logging the removal: only the refusal is certain.
    desk.unplug(first.light);
    EXPECT_THAT(Write(busylight), testing::StartsWith("refused, "));
}

}  // namespace
}  // namespace velk_sdk::busylight
