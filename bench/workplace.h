#pragma once

#include <cstddef>
#include <memory>

#include "bench/softphone.h"
#include "bench/timing.h"
#include "tests/sim/desk.h"
#include "tests/support/installation.h"

namespace bench {

struct WorkplaceSetup {
    /// The devices take no time over a report, so that more calls fit where no time is measured.
    bool instant_devices = false;

    /// The process's platform interface comes first, so that the library writes the light at each change.
    bool local_lights = false;

    SoftphoneSetup softphone = {};
};

/// A softphone that is logged in at a desk with a headset and a light.
class Workplace {
public:
    /// Returns when the devices have settled: the headset is idle and the light shows a presence.
    explicit Workplace(const WorkplaceSetup& setup = {});

    /// Plugs headsets that the softphone does not use, and waits until they have settled.
    void add_headsets(size_t count);

    /// Owns the headset also between calls, by being muted.
    void keep_headset();

    /// Destroys the instance, answers how long that took, and throws when the library has broken a rule of the desk.
    Clock::duration tear_down();

    const test::Installation no_companion;
    sim::Desk desk;
    const std::shared_ptr<sim::Headset> headset;
    const std::shared_ptr<sim::Light> light;
    std::unique_ptr<PlatformHost> platform;
    Softphone softphone;
};

}  // namespace bench
