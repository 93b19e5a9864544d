#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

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

/// The same path through the library and through the floor.
struct Comparison {
    Samples library;
    Samples floor;

    double ratio() const { return library.median() / floor.median(); }
};

}  // namespace bench
