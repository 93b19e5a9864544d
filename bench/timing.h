#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/sim/light.h"

namespace bench {

using Clock = std::chrono::steady_clock;

/// Throws unless it holds: a figure of something that did not happen is worse than none.
void require(bool holds, const std::string& what);

/// Waits for a condition, and throws when it does not come.
void await(const std::function<bool()>& condition, const std::string& what);

/// The end of a timed path, marked by the thread that gets there. Marking wakes nobody, so that the measuring thread
/// stays out of the path's way.
class FinishLine {
public:
    void cross() { crossed_ = Clock::now(); }

    /// When the line was crossed, which must be after `start`. Returns once the threads of the path have had the time
    /// to fall asleep again, so that every sample starts alike.
    Clock::time_point await(Clock::time_point start) const;

private:
    std::atomic<Clock::time_point> crossed_{};
};

class Samples {
public:
    void add(Clock::duration sample);

    size_t count() const { return sorted_.size(); }

    // In microseconds.
    double percentile(size_t percent) const;
    double median() const { return percentile(50); }
    double worst() const { return percentile(100); }

private:
    std::vector<Clock::duration> sorted_;
};

/// When the desk's lights took a packet. A light's write holds the thread that writes the headset for milliseconds, on
/// either side, so that the samples which met none show what the path itself takes, also in their tail.
class LightWatch {
public:
    /// From now on, for as long as the light lives or until it is watched again.
    void watch(sim::Light& light);

    /// Whether any light took a packet from shortly before `start` to `end`: a write may end a little after its last.
    bool saw_packet(Clock::time_point start, Clock::time_point end) const;

private:
    struct Packets {
        std::mutex mutex;
        std::vector<Clock::time_point> times;
    };
    const std::shared_ptr<Packets> packets_ = std::make_shared<Packets>();
};

/// The samples of one path on one side, and among them those that met no light's packet.
struct Side {
    Samples all;
    Samples clear;

    void add(Clock::time_point start, Clock::time_point end, const LightWatch& lights);
};

/// The same path through the library and through the floor.
struct Comparison {
    Side library;
    Side floor;

    double ratio() const { return library.all.median() / floor.all.median(); }
};

}  // namespace bench
