#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/sim/headset.h"
#include "tests/sim/light.h"
#include "tests/sim/usb_device.h"

namespace sim {

class Backend;

/// The USB ports of the machine on which the library runs; the same in every build.
///
///     sim::Desk desk;
///     auto headset = desk.plug_headset();
///     ... use the library, then release it ...
///     EXPECT_THAT(desk.problems(), IsEmpty());
///
/// A process has one desk at a time, which is made before the library starts looking for devices
/// and outlives its use of them. Every operation is thread-safe. The library learns of a change a
/// little later, on its own threads.
class Desk {
public:
    Desk();
    ~Desk();
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    std::shared_ptr<Headset> plug_headset(const HeadsetModel& model = {});
    std::shared_ptr<Light> plug_light(const LightModel& model = {});

    // Plugging what is plugged, or unplugging what is not, does nothing.
    void plug(const std::shared_ptr<UsbDevice>& device);
    void unplug(const std::shared_ptr<UsbDevice>& device);

    /// The device vanishes and comes back at once, with no memory; its old handles stay dead.
    void reboot(const std::shared_ptr<UsbDevice>& device);

    /// One line for each rule that the library has broken and for each resource that it still holds.
    /// Ask once the library has been released.
    std::vector<std::string> problems() const;

    /// For tests of what only one back end has.
    Backend& backend() { return *backend_; }

private:
    void forget_finished_devices();

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<UsbDevice>> devices_;  // Unplugged ones too: they may have problems.
    const std::unique_ptr<Backend> backend_;
};

}  // namespace sim
