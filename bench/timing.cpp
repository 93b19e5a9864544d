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

void LightWatch::watch(sim::Light& light) {
    light.packets().observe([packets = packets_](const sim::Bytes&) {
        const std::lock_guard lock(packets->mutex);
        packets->times.push_back(Clock::now());
    });
}

bool LightWatch::saw_packet(Clock::time_point start, Clock::time_point end) const {
    // What a light's write still does after its last packet: read the answer, which the light gives at once.
    constexpr auto kAfterLastPacket = 2ms;
    const std::lock_guard lock(packets_->mutex);
    const auto first_after = std::ranges::lower_bound(packets_->times, start - kAfterLastPacket);
    return first_after != packets_->times.end() && *first_after <= end;
}

void Side::add(Clock::time_point start, Clock::time_point end, const LightWatch& lights) {
    all.add(end - start);
    if (!lights.saw_packet(start, end)) {
        clear.add(end - start);
    }
}

double Samples::percentile(size_t percent) const {
    const size_t rank = (count() * percent + 99) / 100;
    return std::chrono::duration<double, std::micro>(sorted_.at(rank - 1)).count();
}

}  // namespace bench
