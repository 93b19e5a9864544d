/*
 * Turns successive heap readings into differences, filters these and averages the rest into one
 * rate. The checks below feed it synthetic curves: `readings` samples a function of the call
 * count, and `expect` compares the resulting rate with one worked out by hand. Nothing here reads
 * a real heap.
 */
#include "bench/growth.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <string>

#include "bench/timing.h"

namespace bench {

double leak_bytes_per_call(const std::vector<double>& readings_kb, size_t calls_per_segment) {
    std::vector<double> growths;
    for (size_t segment = 1; segment < readings_kb.size(); ++segment) {
        const double growth = readings_kb[segment] - readings_kb[segment - 1];
        // Zero stays in, since flat segments must count in the divisor: without them, the growing
        // container below would read 24 kB over 2,000 calls instead of 9,000.
        if (growth >= 0) {
            growths.push_back(growth);
        }
    }
    // With one growth, dropping the largest would leave a division by zero; with none, there is
    // nothing to erase.
    if (growths.size() < 2) {
        return 0;
    }
    // Only one element goes, even among equals, so an even growth keeps its rate.
    growths.erase(std::ranges::max_element(growths));
    const double kept_kb = std::accumulate(growths.begin(), growths.end(), 0.0);
    return kept_kb * 1024 / static_cast<double>(growths.size() * calls_per_segment);
}

namespace {

constexpr size_t kSegments = 10;
constexpr size_t kCallsPerSegment = 1000;

/// The readings of a heap that holds `bytes(calls)` after so many calls, of which `first` came before the segments.
std::vector<double> readings(size_t first, const std::function<double(size_t)>& bytes) {
    std::vector<double> kb;
    // One more reading than segments: 11 readings bound 10 segments.
    for (size_t segment = 0; segment <= kSegments; ++segment) {
        kb.push_back(bytes(first + segment * kCallsPerSegment) / 1024);
    }
    return kb;
}

void expect(const std::string& what, const std::vector<double>& readings_kb, double expected) {
    const double answer = leak_bytes_per_call(readings_kb, kCallsPerSegment);
    require(std::abs(answer - expected) < 0.01, "the growth arithmetic to read " + std::to_string(expected) +
                                                    " bytes per call for " + what + ", not " + std::to_string(answer));
}

}  // namespace

void check_growth_arithmetic() {
    constexpr double kBase = 300'000;
    for (size_t segment = 0; segment < kSegments; ++segment) {
        // Half a segment in, the step falls between two readings: 2,500 for segment 0, between
        // 2,000 and 3,000.
        const size_t step_at = 2000 + segment * kCallsPerSegment + kCallsPerSegment / 2;
        const auto one_off = [step_at](size_t calls) { return kBase + (calls >= step_at ? 50'000 : 0); };
        expect("a growth once, in segment " + std::to_string(segment), readings(2000, one_off), 0);
        const auto with_leak = [&](size_t calls) { return one_off(calls) + 4.0 * calls; };
        expect("a growth once on top of a leak of 4, in segment " + std::to_string(segment), readings(2000, with_leak),
               4);
    }
    expect("an even growth of 2", readings(2000, [](size_t calls) { return kBase + 2.0 * calls; }), 2);

    // Storage for one more 32-bit number a call. From 2,000 to 12,000 calls it doubles by 8, 16 and 32 kB in three
    // segments; the last doubling is left out, which leaves the 24 kB of the others over 9,000 calls.
    const auto container = [](size_t calls) { return kBase + 4.0 * static_cast<double>(std::bit_ceil(calls)); };
    expect("a container that keeps growing", readings(2000, container), (8192.0 + 16384) / 9000);

    // The reading at 5,000 is 37,000 bytes below that at 4,000, so that segment is dropped, then
    // one of the nine equal growths.
    const auto shrinks = [](size_t calls) { return kBase + 3.0 * calls - (calls >= 4500 ? 40'000 : 0); };
    expect("a leak of 3 and a shrink in segment 2", readings(2000, shrinks), 3);
    expect("nothing but a shrink", readings(2000, [](size_t calls) { return kBase - 1.0 * calls; }), 0);
}

}  // namespace bench
