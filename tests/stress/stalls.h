// How long the harness itself was held up. A starved machine makes every timed check fail, and the library may, as it
// must, give up on a peer that stood still for long enough; such a failure says nothing of the library. Nothing here
// takes a lock that the thread sanitizer sees.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace stress {

using StallClock = std::chrono::steady_clock;

/// The shortest silence after which the library may take a peer for gone: a holder of a headset's lock that has not
/// beaten for 2 s loses it. The companion's heartbeat and the table's lock allow more.
inline constexpr std::chrono::milliseconds kPeerSilence{2000};

/// What the stall watch saw in some span of time.
struct Stalls {
    StallClock::duration longest{};  ///< The longest time at once.
    StallClock::duration total{};    ///< All of it together.
};

/// Why a timed finding says nothing of the library, or nothing when it does: the harness stood still for longer than a
/// peer may since `schedule` began, or for half of the `limit` that the finding's wait allowed during that wait.
std::optional<std::string> starvation(const Stalls& schedule, const Stalls& wait, StallClock::duration limit);

/// A thread that sleeps a tick at a time and counts how much later than asked it wakes up: the time for which this
/// process's threads could not run.
class StallWatch {
public:
    static constexpr std::chrono::milliseconds kTick{10};

    /// Counted only beyond this, which an idle machine never comes near.
    static constexpr std::chrono::milliseconds kNoise{20};

    /// Told of, as it ends, in the journal.
    static constexpr std::chrono::milliseconds kWorthTelling{100};

    using Sleep = std::function<void(StallClock::duration)>;
    using Tell = std::function<void(StallClock::duration)>;

    /// `sleep` stands in for the tick's sleep when given; `tell` hears of each stall worth telling.
    explicit StallWatch(Sleep sleep = {}, Tell tell = {});

    /// Where a span of time begins.
    struct Mark {
        StallClock::time_point time;
        int64_t total_ns;
    };
    Mark mark() const;

    /// Since the mark, including a stall that is still going on.
    Stalls since(const Mark& mark) const;

private:
    void watch(const std::stop_token& stop);
    void record(StallClock::time_point due, StallClock::time_point woke);
    int64_t ongoing_ns(StallClock::time_point now) const;

    /// The stalls worth telling, with the time when they ended; the oldest are overwritten.
    struct Entry {
        std::atomic<int64_t> ended_ns{0};
        std::atomic<int64_t> length_ns{0};
    };

    const Sleep sleep_;
    const Tell tell_;
    std::array<Entry, 256> entries_;
    std::atomic<size_t> next_entry_{0};
    std::atomic<int64_t> total_ns_{0};
    std::atomic<int64_t> due_ns_;  ///< When the watch should wake next.
    std::jthread thread_;
};

}  // namespace stress
