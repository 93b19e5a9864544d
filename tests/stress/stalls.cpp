/*
 * Measures how late a sleeping thread wakes up and turns that into a verdict on whether a timed
 * finding means anything. The watch's thread publishes when it is due, sleeps one tick and books
 * lateness beyond the noise in atomics. Callers take a mark and later ask what has built up since,
 * with a stall still in progress worked out from the published due time. Two such spans then go to
 * `starvation`, which words the excuse or returns nothing.
 */
#include "tests/stress/stalls.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace stress {
namespace {

using std::chrono::nanoseconds;

int64_t ns_of(StallClock::time_point time) {
    return nanoseconds(time.time_since_epoch()).count();
}

std::string seconds(StallClock::duration length) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(length).count());
    return text;
}

}  // namespace

std::optional<std::string> starvation(const Stalls& schedule, const Stalls& wait, StallClock::duration limit) {
    if (schedule.longest > kPeerSilence) {
        return "the harness stood still for " + seconds(schedule.longest) + " at once, longer than the " +
               seconds(kPeerSilence) + " after which the library may take a silent peer for gone";
    }
    // Half counts already: of a 60 s limit, 30 s of stalls excuse the finding and 29.9 s do not.
    if (wait.total * 2 >= limit) {
        return "the harness stood still for " + seconds(wait.total) + " of the " + seconds(limit) + " that it waited";
    }
    return std::nullopt;
}

// The due time is set before the thread starts, so a mark taken before its first tick has a real
// deadline to compare with. The thread is the last member, so it starts after the others exist and
// is stopped and joined before they go.
StallWatch::StallWatch(Sleep sleep, Tell tell)
    : sleep_(sleep ? std::move(sleep) : [](StallClock::duration length) { std::this_thread::sleep_for(length); }),
      tell_(std::move(tell)),
      due_ns_(ns_of(StallClock::now() + kTick)),
      thread_([this](const std::stop_token& stop) { watch(stop); }) {}

void StallWatch::watch(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
        const StallClock::time_point due = StallClock::now() + kTick;
        // Published before the sleep, because during it this is all that `ongoing_ns` has to tell
        // a stall from a normal tick.
        due_ns_.store(ns_of(due), std::memory_order_relaxed);
        sleep_(kTick);
        record(due, StallClock::now());
    }
}

// Lateness of 15 ms is dropped, 50 ms goes into the total only, and 300 ms also gets an entry and
// is told. Past the noise the whole lateness counts, not just the excess.
void StallWatch::record(StallClock::time_point due, StallClock::time_point woke) {
    const StallClock::duration late = woke - due;
    if (late <= kNoise) {
        return;
    }
    total_ns_.fetch_add(nanoseconds(late).count(), std::memory_order_relaxed);
    if (late < kWorthTelling) {
        return;
    }
    // The counter keeps growing and the remainder picks the slot, so the 257th stall overwrites
    // the first.
    Entry& entry = entries_[next_entry_.fetch_add(1, std::memory_order_relaxed) % entries_.size()];
    entry.length_ns.store(nanoseconds(late).count(), std::memory_order_relaxed);
    entry.ended_ns.store(ns_of(woke), std::memory_order_relaxed);
    if (tell_) {
        tell_(late);
    }
}

int64_t StallWatch::ongoing_ns(StallClock::time_point now) const {
    const int64_t late = ns_of(now) - due_ns_.load(std::memory_order_relaxed);
    return late > nanoseconds(kNoise).count() ? late : 0;
}

// Includes the part of a running stall that has already passed, so that `since` subtracts it:
// marked 200 ms into a stall of 500 ms, the total afterwards shows 300 ms.
StallWatch::Mark StallWatch::mark() const {
    const StallClock::time_point now = StallClock::now();
    return {now, total_ns_.load(std::memory_order_relaxed) + ongoing_ns(now)};
}

// An entry that is being overwritten may be read half old and half new; either half is a stall that took place.
Stalls StallWatch::since(const Mark& mark) const {
    const StallClock::time_point now = StallClock::now();
    const int64_t ongoing = ongoing_ns(now);
    int64_t longest = ongoing;
    for (const Entry& entry : entries_) {
        // A stall that began before the mark but ended after it counts here at full length, so the
        // longest can exceed the total. Unused entries have length zero and change nothing.
        if (entry.ended_ns.load(std::memory_order_relaxed) >= ns_of(mark.time)) {
            longest = std::max(longest, entry.length_ns.load(std::memory_order_relaxed));
        }
    }
    const int64_t total = total_ns_.load(std::memory_order_relaxed) + ongoing - mark.total_ns;
    // The total and the due time are separate atomics, so a mark taken between booking a stall and
    // publishing the next due time holds it twice; the difference is then kept from going below
    // zero.
    return {nanoseconds(longest), nanoseconds(std::max<int64_t>(total, 0))};
}

}  // namespace stress
