#include "bench/workplace.h"

#include <stdexcept>
#include <vector>

namespace bench {
namespace {

void await_report(sim::Headset& headset, uint8_t bits) {
    await([&] { return headset.outputs().last() == (sim::Headset::kVendor | bits); }, "a report to a headset");
}

}  // namespace

Workplace::Workplace() {
    softphone.events().SetPresenceStatus("Available");
    await_report(*headset, 0);
    await([&] { return light->state().mode == sim::LightState::Mode::Steady; }, "the light to show the presence");
    softphone.catch_up();
}

void Workplace::add_headsets(size_t count) {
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
    for (const std::string& problem : desk.problems()) {
        throw std::runtime_error(problem);
    }
    return elapsed;
}

}  // namespace bench
