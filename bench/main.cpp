// Measures the DLL at the simulated desk; see README.md. It fails when the library misbehaves, never for being slow.

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/floor.h"
#include "bench/gauges.h"
#include "bench/growth.h"
#include "bench/growth_checks.h"
#include "bench/softphone.h"
#include "bench/timing.h"
#include "bench/workplace.h"
#include "tests/sim/companion/companion.h"

namespace bench {
namespace {

using namespace std::chrono_literals;

struct Effort {
    size_t samples;       ///< Of each path that has a floor.
    size_t slow_samples;  ///< Of each path that waits for a cycle.
    GrowthEfforts growth;
    std::chrono::milliseconds idle_time;
};

constexpr Effort kFull{
    .samples = 1000,
    .slow_samples = 4,
    .growth = {.table = {.warm_up = 2000, .segments = 10, .per_segment = 2000},
               .local = {.warm_up = 50, .segments = 8, .per_segment = 60},
               .buttons = {.warm_up = 1, .segments = 5, .per_segment = 1},
               .stretch = {.idle_calls = 300, .softphone_lives = 300, .mute_pairs = 25, .waiting_calls = 600},
               .companion = {.warm_up = 1, .segments = 5, .per_segment = 1},
               .companion_round = 40},
    .idle_time = 10s};
constexpr Effort kQuick{
    .samples = 20,
    .slow_samples = 1,
    .growth = {.table = {.warm_up = 200, .segments = 4, .per_segment = 200},
               .local = {.warm_up = 20, .segments = 4, .per_segment = 20},
               .buttons = {.warm_up = 0, .segments = 1, .per_segment = 1},
               .stretch = {.idle_calls = 10, .softphone_lives = 5, .mute_pairs = 1, .waiting_calls = 10},
               .companion = {.warm_up = 0, .segments = 1, .per_segment = 1},
               .companion_round = 5},
    .idle_time = 500ms};

void print(const std::string& name, double number) {
    std::printf("%s: %.2f\n", name.c_str(), number);
    std::fflush(stdout);
}

/// The ratio, and what the library adds to the floor in microseconds, where a device's time cannot hide it. The 99th
/// percentiles of all samples fall among the waits for a light's write; those of the samples that met none do not.
void print(const std::string& name, const Comparison& times) {
    const Side& library = times.library;
    const Side& floor = times.floor;
    require(library.clear.count() > 0 && floor.clear.count() > 0, "samples that met no light's packet");
    std::printf("# %s, %zu samples: median %.1f us (floor %.1f), 99th percentile %.1f us (floor %.1f)\n", name.c_str(),
                library.all.count(), library.all.median(), floor.all.median(), library.all.percentile(99),
                floor.all.percentile(99));
    std::printf(
        "# %s, the %zu and %zu (floor) samples that met no light's packet: 99th percentile %.1f us (floor %.1f)\n",
        name.c_str(), library.clear.count(), floor.clear.count(), library.clear.percentile(99),
        floor.clear.percentile(99));
    print(name + "_ratio", times.ratio());
    print(name + "_added_us", library.all.median() - floor.all.median());
    print(name + "_added_p99_us", library.all.percentile(99) - floor.all.percentile(99));
    print(name + "_added_clear_p99_us", library.clear.percentile(99) - floor.clear.percentile(99));
}

/// The two take turns, sample by sample, so that whatever else the machine does hits both alike.
void take_turns(size_t samples, const std::function<void()>& library, const std::function<void()>& floor) {
    for (size_t sample = 0; sample < samples; ++sample) {
        library();
        floor();
    }
}

/// Lets one call ring and ends it. `Phone` is the softphone or the floor.
template <class Phone>
void time_ring(Phone& phone, sim::Headset& headset, const LightWatch& lights, Side& post, Side& to_report) {
    const auto reported = std::make_shared<FinishLine>();
    headset.outputs().observe([reported](uint8_t) { reported->cross(); });
    const std::string id = call_id(0);

    const auto start = Clock::now();
    phone.ring(id);
    const auto posted = Clock::now();
    to_report.add(start, reported->await(start), lights);
    post.add(start, posted, lights);
    require((*headset.outputs().last() & sim::Headset::kRinging) != 0, "the headset to ring");

    const auto ending = Clock::now();
    phone.end_call(id);
    reported->await(ending);
    headset.outputs().observe(nullptr);
}

/// A button counts when it is released. This is the one that rejects a call, which needs no report in between.
void time_button(sim::Headset& headset, const FinishLine& heard, const LightWatch& lights, Side& to_listener) {
    headset.send_input(static_cast<uint8_t>(sim::Headset::Button::Drop));
    await([&] { return headset.is_being_read(); }, "the next read");

    const auto start = Clock::now();
    headset.send_input(0);
    to_listener.add(start, heard.await(start), lights);
}

struct EventTimes {
    Comparison post;
    Comparison to_report;
};

/// With `calls` in the list, the timed one included.
EventTimes time_events(Workplace& place, Floor& floor, const LightWatch& lights, size_t calls, size_t samples) {
    for (size_t call = 1; call < calls; ++call) {
        place.softphone.events().SendHoldCallEvent(call_id(call));
    }
    place.softphone.catch_up();

    EventTimes times;
    take_turns(
        samples,
        [&] { time_ring(place.softphone, *place.headset, lights, times.post.library, times.to_report.library); },
        [&] { time_ring(floor, floor.headset(), lights, times.post.floor, times.to_report.floor); });

    for (size_t call = 1; call < calls; ++call) {
        place.softphone.end_call(call_id(call));
    }
    place.softphone.catch_up();
    return times;
}

Comparison time_buttons(Workplace& place, Floor& floor, const LightWatch& lights, size_t samples) {
    place.softphone.ring(call_id(0));
    place.softphone.catch_up();

    Comparison times;
    take_turns(
        samples, [&] { time_button(*place.headset, place.softphone.heard, lights, times.library); },
        [&] { time_button(floor.headset(), floor.heard, lights, times.floor); });

    place.softphone.end_call(call_id(0));
    return times;
}

void measure_latencies(const Effort& effort) {
    Workplace place;
    place.keep_headset();
    {
        Floor floor(place.desk);
        LightWatch lights;
        lights.watch(*place.light);
        lights.watch(floor.light());
        const EventTimes events = time_events(place, floor, lights, 1, effort.samples);
        print("post", events.post);
        print("event_to_report", events.to_report);
        print("button_to_listener", time_buttons(place, floor, lights, effort.samples));

        const size_t samples = effort.samples / 2;
        print("event_with_10_calls", time_events(place, floor, lights, 10, samples).to_report);
        print("event_with_100_calls", time_events(place, floor, lights, 100, samples).to_report);
        place.add_headsets(7);
        print("event_with_8_headsets", time_events(place, floor, lights, 1, samples).to_report);
    }
    place.tear_down();
}

void measure_idling(const Effort& effort) {
    Workplace place;
    const auto before = cpu_time();
    const auto start = Clock::now();
    std::this_thread::sleep_for(effort.idle_time);
    print("idle_cpu_percent", 100 * ((cpu_time() - before) / (Clock::now() - start)));
    place.tear_down();
}

/// The worst of the growth checks counts, in either figure.
void measure_memory(const Effort& effort) {
    const Growth growth = measure_growth(effort.growth);
    print("memory_growth_kb", growth.memory_kb);
    print("leak_bytes_per_call", growth.leak_bytes_per_call);
}

void measure_first_ring_and_teardown(const Effort& effort) {
    const LightWatch lights;
    Side post, first_ring;
    Samples teardown;
    while (teardown.count() < effort.slow_samples) {
        Workplace place;
        time_ring(place.softphone, *place.headset, lights, post, first_ring);
        place.softphone.catch_up();
        teardown.add(place.tear_down());
    }
    std::printf("# teardown, %zu samples: median %.1f ms; the worst counts\n", teardown.count(),
                teardown.median() / 1000);
    print("teardown_ms", teardown.worst() / 1000);
    print("first_ring_ms", first_ring.all.median() / 1000);
}

/// From an incoming call to the request to accept it, which the companion application sends at once.
void measure_companion(const Effort& effort) {
    constexpr auto kMailboxCycle = 800ms;
    const test::Installation installation({.companion = "4.6.0.0"});
    sim::Companion companion;
    Softphone softphone;
    await([&] { return softphone.login_status == sdk::LoggedInViaCompanion; }, "the companion to confirm the login");

    Samples round_trip;
    for (size_t call = 0; call < effort.slow_samples; ++call) {
        // Each answer arrives with a visit to the mailbox, so without this every call would just miss one.
        std::this_thread::sleep_for(kMailboxCycle * (2 * call + 1) / (2 * effort.slow_samples));
        const auto start = Clock::now();
        softphone.ring(call_id(call));
        require(companion.await_message("MSG_INCOMING_CALL").has_value(), "the companion to hear of the call");
        companion.send({"MSG_HS_ACCEPT_CALL", {{"CallId", call_id(call)}}});
        round_trip.add(softphone.heard.await(start) - start);
    }
    std::printf("# companion round trip, %zu samples across the cycle: worst %.0f ms\n", round_trip.count(),
                round_trip.worst() / 1000);
    print("companion_round_trip_ms", round_trip.median() / 1000);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    using namespace bench;
    try {
        const bool quick = argc == 2 && argv[1] == std::string("--quick");
        if (argc != 1 && !quick) {
            throw std::runtime_error("usage: bench [--quick]");
        }
        check_gauges();
        check_growth_arithmetic();
        for (const auto measure :
             {measure_latencies, measure_idling, measure_memory, measure_first_ring_and_teardown, measure_companion}) {
            measure(quick ? kQuick : kFull);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "The benchmark failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
