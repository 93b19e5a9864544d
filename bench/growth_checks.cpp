#include "bench/growth_checks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/gauges.h"
#include "bench/growth.h"
#include "bench/hook_switch.h"
#include "bench/softphone.h"
#include "bench/timing.h"
#include "bench/workplace.h"
#include "tests/sim/companion/companion.h"
#include "tests/support/installation.h"

namespace bench {
namespace {

using Button = sim::Headset::Button;

/// What a check does in a segment: `count` units of its work, numbered from `first` on.
using Work = std::function<void(size_t first, size_t count)>;

/// The work after a warm-up, in segments, with the heaps read before the first and after each; see
/// `leak_bytes_per_call`. A unit of the work takes `calls_per_unit` calls.
Growth grow(const std::string& name, const GrowthEffort& effort, size_t calls_per_unit, const Work& work) {
    const auto start = Clock::now();
    work(0, effort.warm_up);
    const double private_before = private_kb();
    std::vector<double> heap{heap_kb()};
    std::string segments;
    for (size_t segment = 0; segment < effort.segments; ++segment) {
        work(effort.warm_up + segment * effort.per_segment, effort.per_segment);
        heap.push_back(heap_kb());
        char text[32];
        std::snprintf(text, sizeof text, "%s%.1f", segment == 0 ? "" : " ", heap.back() - heap.end()[-2]);
        segments += text;
    }
    const double private_growth = private_kb() - private_before;

    const size_t calls_per_segment = effort.per_segment * calls_per_unit;
    const Growth growth{.memory_kb = std::max(heap.back() - heap.front(), private_growth),
                        .leak_bytes_per_call = leak_bytes_per_call(heap, calls_per_segment)};
    std::printf(
        "# growth %s, over %zu calls in %zu segments: heap blocks %.1f kB (%s), private memory %.0f kB, "
        "%.2f bytes per call; %.0f s\n",
        name.c_str(), effort.segments * calls_per_segment, effort.segments, heap.back() - heap.front(),
        segments.c_str(), private_growth, growth.leak_bytes_per_call,
        std::chrono::duration<double>(Clock::now() - start).count());
    return growth;
}

/// What the light remembers is not the library's memory. It is forgotten as it comes: a full record of its packets
/// takes 350 kB, and once that is freed, Wine keeps most of the memory that it took as the process's own.
void forget_light(Workplace& place) {
    place.light->packets().clear();
    place.light->states().clear();
}

/// Each call rings, is answered and ends, as the softphone reports them, and the headset shows each step.
void take_calls(Workplace& place, size_t first, size_t count) {
    place.headset->outputs().clear();
    for (size_t call = first; call < first + count; ++call) {
        const std::string id = call_id(call);
        place.softphone.ring(id);
        place.softphone.events().SendActiveCallEvent(id);
        place.softphone.end_call(id);
        if (call % 100 == 0) {
            place.softphone.catch_up();  // or the queue would hold them all at once
            forget_light(place);
        }
    }
    place.softphone.catch_up();
    require(place.headset->outputs().count() == 3 * count, "a report for each event");
    place.headset->outputs().clear();
    forget_light(place);
}

/// With instant devices, so that many calls fit where no time is measured.
Growth check_softphone_calls(const std::string& name, const WorkplaceSetup& setup, const GrowthEffort& effort) {
    Workplace place(setup);
    place.keep_headset();
    const Growth growth = grow(name, effort, 1, [&](size_t first, size_t count) { take_calls(place, first, count); });
    place.tear_down();
    return growth;
}

/// Two input reports, down and up, and returns once the softphone has been asked for what the button means.
void press(Workplace& place, Button button) {
    const size_t before = place.softphone.requests;
    place.headset->press(button);
    await([&] { return place.softphone.requests != before; }, "the softphone to be asked for what a button means");
}

void reject_call(Workplace& place, size_t call) {
    place.softphone.ring(call_id(call));
    press(place, Button::Drop);
}

size_t calls_in(const StretchEffort& effort) {
    return effort.idle_calls + 1 + effort.waiting_calls;
}

/// A stretch of a day at the desk on the headset's buttons, which starts and ends with the headset muted and idle.
/// Every call rings and is rejected, or answered and ended; each button press is two input reports and one request to
/// the softphone, which does at once what it is asked.
void spend_stretch(Workplace& place, HookSwitch& hook, size_t first_call, const StretchEffort& effort) {
    const size_t asked_before = place.softphone.requests;
    size_t call = first_call;
    // A muted headset keeps its owner, and the drop button needs one.
    for (size_t calls = 0; calls < effort.idle_calls; ++calls) {
        reject_call(place, call++);
    }

    // Unmuted, the headset is idle and its ownership given up, to be taken again for the next call. Redial is for an
    // idle headset.
    press(place, Button::Mute);
    press(place, Button::Redial);
    place.softphone.ring(call_id(call++));
    // The ownership comes with the lock's next cycle, some 800 ms later. Meanwhile another softphone comes and goes.
    for (size_t life = 0; life < effort.softphone_lives; ++life) {
        Softphone other({.name = "Another softphone"});
        other.catch_up();
    }
    await([&] { return place.headset->outputs().last() == (sim::Headset::kVendor | sim::Headset::kRinging); },
          "the headset to ring");
    hook.move(true);
    await([&] { return hook.shows_off_hook(); }, "the headset to show the call");

    press(place, Button::Flash);  // holds the call
    press(place, Button::Flash);  // and resumes it
    const size_t mutes = 2 * effort.mute_pairs + 1;
    for (size_t pressed = 0; pressed < mutes; ++pressed) {
        press(place, Button::Mute);
    }
    for (size_t calls = 0; calls < effort.waiting_calls; ++calls) {
        reject_call(place, call++);
    }
    hook.move(false);

    const size_t buttons = effort.idle_calls + 2 + 1 + 2 + mutes + effort.waiting_calls + 1;
    require(place.softphone.requests - asked_before == buttons, "one request to the softphone for each button");
    require(place.headset->outputs().last() == (sim::Headset::kVendor | sim::Headset::kMuted),
            "the headset to be muted and idle after the stretch");
    place.headset->outputs().clear();
    forget_light(place);
}

Growth check_buttons(const GrowthEffort& effort, const StretchEffort& stretch) {
    Workplace place({.instant_devices = true, .softphone = {.obeys_headset = true}});
    place.keep_headset();
    HookSwitch hook(*place.headset, place.softphone);
    const Growth growth = grow("on the headset's buttons", effort, calls_in(stretch), [&](size_t first, size_t count) {
        for (size_t unit = first; unit < first + count; ++unit) {
            spend_stretch(place, hook, unit * calls_in(stretch), stretch);
        }
    });
    std::printf("# growth on the headset's buttons: %zu moves of the hook switch made again\n", hook.repeats());
    place.tear_down();
    return growth;
}

/// Calls through the companion application, all at once: each rings, and the companion answers it and ends it, as
/// the user of its headset does; the softphone reports both. The companion's two messages a call must fit the
/// mailbox's 100 slots between two visits of the library.
void take_companion_calls(Softphone& softphone, sim::Companion& companion, size_t first, size_t count) {
    for (size_t call = first; call < first + count; ++call) {
        softphone.ring(call_id(call));
    }
    for (size_t call = first; call < first + count; ++call) {
        require(companion.await_message("MSG_INCOMING_CALL").has_value(), "the companion to hear of each call");
    }
    for (size_t call = first; call < first + count; ++call) {
        companion.send({"MSG_HS_ACCEPT_CALL", {{"CallId", call_id(call)}}});
        companion.send({"MSG_HS_END_CALL", {{"CallId", call_id(call)}}});
    }
    for (size_t call = first; call < first + count; ++call) {
        require(companion.await_message("MSG_ACTIVE_CALL").has_value(), "the companion to hear of each answer");
        require(companion.await_message("MSG_END_CALL").has_value(), "the companion to hear of each end");
    }
    require(companion.take_messages().empty(), "the companion to hear of nothing else");
}

Growth check_companion(const GrowthEffort& effort, size_t round) {
    const test::Installation installation({.companion = "4.6.0.0"});
    sim::Companion companion;
    Softphone softphone({.obeys_headset = true});
    await([&] { return softphone.login_status == sdk::LoggedInViaCompanion; }, "the companion to confirm the login");
    require(companion.await_message("MSG_SP_LOGIN").has_value(), "the companion to hear of the login");
    const Growth growth = grow("through the companion application", effort, round, [&](size_t first, size_t count) {
        for (size_t unit = first; unit < first + count; ++unit) {
            take_companion_calls(softphone, companion, unit * round, round);
        }
    });
    require(companion.faults().empty(), "the companion to find nothing wrong");
    return growth;
}

}  // namespace

Growth measure_growth(const GrowthEfforts& effort) {
    // The busylight table hands the states on, as in the rest of the benchmark; with the process's platform interface
    // made first, the library writes the light at each change, which the table does only every 400 ms.
    const Growth checks[] = {
        check_softphone_calls("with the busylight table", {.instant_devices = true}, effort.table),
        check_softphone_calls("with the light written at each change", {.instant_devices = true, .local_lights = true},
                              effort.local),
        check_buttons(effort.buttons, effort.stretch),
        check_companion(effort.companion, effort.companion_round),
    };
    Growth worst;
    for (const Growth& growth : checks) {
        worst.memory_kb = std::max(worst.memory_kb, growth.memory_kb);
        worst.leak_bytes_per_call = std::max(worst.leak_bytes_per_call, growth.leak_bytes_per_call);
    }
    return worst;
}

}  // namespace bench
