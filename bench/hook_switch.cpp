#include "bench/hook_switch.h"

#include <thread>

namespace bench {

using namespace std::chrono_literals;

HookSwitch::HookSwitch(sim::Headset& headset, Softphone& softphone) : headset_(headset), softphone_(softphone) {
    headset.outputs().observe([changes = changes_](uint8_t bits) {
        const bool off_hook = (bits & sim::Headset::kOffHook) != 0;
        const std::lock_guard lock(changes->mutex);
        if (off_hook != changes->off_hook) {
            changes->off_hook = off_hook;
            changes->time = Clock::now();
        }
    });
}

HookSwitch::~HookSwitch() {
    headset_.outputs().observe(nullptr);
}

bool HookSwitch::shows_off_hook() const {
    const std::lock_guard lock(changes_->mutex);
    return changes_->off_hook;
}

void HookSwitch::move(bool off_hook) {
    // The desk sees a report while the library writes it, and the library reads its clock once the write has returned;
    // on a loaded machine that can be later still.
    constexpr auto kQuiet = 1100ms;
    constexpr auto kLaterEachTime = 500ms;
    constexpr size_t kAttempts = 5;

    const size_t before = softphone_.requests;
    for (size_t attempt = 0; attempt < kAttempts; ++attempt) {
        const auto after_change = kQuiet + attempt * kLaterEachTime;
        send(off_hook, after_change);
        if (softphone_.requests != before) {
            return;
        }
        ++repeats_;
        // Back again, which asks for nothing either: off hook during a call, or on hook while it only rings.
        send(!off_hook, after_change);
    }
    require(false, "the library to take a move of the hook switch a second after the off-hook bit changed");
}

void HookSwitch::send(bool off_hook, std::chrono::milliseconds after_change) {
    Clock::time_point changed;
    {
        const std::lock_guard lock(changes_->mutex);
        changed = changes_->time;
    }
    std::this_thread::sleep_until(changed + after_change);
    off_hook ? headset_.go_off_hook() : headset_.go_on_hook();
    // The report completes the read that was waiting, and the reader reads again once it has handed the move on.
    await([&] { return headset_.is_being_read(); }, "the headset's report to be read");
    softphone_.catch_up();
}

}  // namespace bench
