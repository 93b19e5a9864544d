#include "bench/timing.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "tests/support/wait.h"

namespace bench {

using namespace std::chrono_literals;

void require(bool holds, const std::string& what) {
    if (!holds) {
        throw std::runtime_error("expected " + what);
    }
}

void await(const std::function<bool()>& condition, const std::string& what) {
    const auto deadline = Clock::now() + test::kPatience;
    // Sleeps first, and with the one call that does not go through Wine's server, where the timed path would queue.
    do {
        Sleep(1);
        if (condition()) {
            return;
        }
    } while (Clock::now() < deadline);
    require(false, what);
}

Clock::time_point FinishLine::await(Clock::time_point start) const {
    bench::await([&] { return crossed_.load() >= start && Clock::now() - crossed_.load() > 500us; }, "a path to end");
    return crossed_;
}

void Samples::add(Clock::duration sample) {
    sorted_.insert(std::ranges::upper_bound(sorted_, sample), sample);
}

double Samples::percentile(size_t percent) const {
    const size_t rank = (count() * percent + 99) / 100;
    return std::chrono::duration<double, std::micro>(sorted_.at(rank - 1)).count();
}

}  // namespace bench
