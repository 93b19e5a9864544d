/*
 * Builds a simulated desk with a headset, a light and a logged-in softphone, and holds each step
 * back until the devices show its result. Set-up and the adding of headsets end with `catch_up`,
 * so that work still queued does not run into a later measurement. Tear-down times the instance
 * alone, then asks the desk for broken rules.
 */
#include "bench/workplace.h"

#include <stdexcept>
#include <vector>

namespace bench {
namespace {

using namespace std::chrono_literals;

void await_report(sim::Headset& headset, uint8_t bits) {
    await([&] { return headset.outputs().last() == (sim::Headset::kVendor | bits); }, "a report to a headset");
}

}  // namespace

Workplace::Workplace(const WorkplaceSetup& setup)
    : headset(desk.plug_headset({.output_time = setup.instant_devices ? 0ms : sim::HeadsetModel{}.output_time})),
      light(desk.plug_light({.output_time = setup.instant_devices ? 0ms : sim::LightModel{}.output_time})),
      platform(setup.local_lights ? std::make_unique<PlatformHost>() : nullptr),
      softphone(setup.softphone) {
    softphone.events().SetPresenceStatus("Available");
    await_report(*headset, 0);
    await([&] { return light->state().mode == sim::LightState::Mode::Steady; }, "the light to show the presence");
    softphone.catch_up();
}

void Workplace::add_headsets(size_t count) {
    // Read before plugging, because the count rises as headsets are announced: with 1 there and 3
    // to add, it waits for 4.
    const size_t total = softphone.headsets + count;
    std::vector<std::shared_ptr<sim::Headset>> added;
    while (added.size() < count) {
        added.push_back(desk.plug_headset());
    }
    await([&] { return softphone.headsets == total; }, "the headsets to be announced");
    for (const auto& other : added) {
        await_report(*other, 0);
    }
    softphone.catch_up();
}

void Workplace::keep_headset() {
    softphone.events().SendMuteStatus(true);
    await_report(*headset, sim::Headset::kMuted);
}

Clock::duration Workplace::tear_down() {
    const auto start = Clock::now();
    softphone.destroy_instance();
    const auto elapsed = Clock::now() - start;
    platform.reset();  // After the softphones, since it resets the lights' control that they share.
    // Throws at the first problem, so a time is returned only when the desk reports none.
    for (const std::string& problem : desk.problems()) {
        throw std::runtime_error(problem);
    }
    return elapsed;
}

}  // namespace bench
