#include <gmock/gmock.h>

#include <filesystem>
#include <thread>

#include "devicelib/model/device_enumerator.h"
#include "tests/devicelib/model/event_log.h"
#include "tests/sim/desk.h"

namespace norv::ruvo {
namespace {

std::ptrdiff_t count_threads() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {});
}

TEST(Threads, NoneIsLeftOnceTheEnumeratorIsReleasedEvenIfItsDevicesAreKept) {
    sim::Desk desk;
    desk.plug_headset();
    desk.plug_light();
    std::thread([] {}).join();  // A sanitizer starts a thread of its own along with the first one.
    const auto before = count_threads();

    const auto listener = std::make_shared<test::EventLog>();
    auto enumerator = DeviceEnumerator::create({});
    enumerator->add_listener(listener);
    enumerator->start_device_tracking(nullptr);
    const auto headset = listener->wait_for("Velk Headset");
    const auto light = listener->wait_for("Velk Busylight");
    ASSERT_TRUE(headset && light);
    EXPECT_GT(count_threads(), before);

    enumerator.reset();
    // The kernel lists a thread for a moment after it has been joined.
    EXPECT_TRUE(test::wait_until([&] { return count_threads() <= before; }));
    EXPECT_EQ(headset->get_state(), device_state_e::Removed);
}

}  // namespace
}  // namespace norv::ruvo
