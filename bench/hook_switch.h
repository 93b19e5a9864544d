#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>

#include "bench/softphone.h"
#include "bench/timing.h"
#include "tests/sim/headset.h"

namespace bench {

/// The headset's hook switch, moved as its user does. The library ignores a move that comes within a second of a change
/// of the off-hook bit that it wrote, as the headset's own answer to that bit; a user takes longer than that over a
/// call, and so does this.
class HookSwitch {
public:
    /// For as long as it lives, it watches the headset's reports.
    HookSwitch(sim::Headset& headset, Softphone& softphone);
    ~HookSwitch();
    HookSwitch(const HookSwitch&) = delete;
    HookSwitch& operator=(const HookSwitch&) = delete;

    /// Whether the latest report shows the headset off hook.
    bool shows_off_hook() const;

    /// Moves the switch once a second has passed since the off-hook bit last changed, and returns when the softphone
    /// has been asked for what the move means. A move that the library still took for an echo is made again, later.
    void move(bool off_hook);

    /// How many moves were made again.
    size_t repeats() const { return repeats_; }

private:
    struct Changes {
        std::mutex mutex;
        bool off_hook = false;
        Clock::time_point time{};
    };

    /// Returns when the library has handled the move.
    void send(bool off_hook, std::chrono::milliseconds after_change);

    sim::Headset& headset_;
    Softphone& softphone_;
    const std::shared_ptr<Changes> changes_ = std::make_shared<Changes>();
    size_t repeats_ = 0;
};

}  // namespace bench
