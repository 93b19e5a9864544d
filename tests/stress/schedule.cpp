#include "tests/stress/schedule.h"

#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "tests/stress/census.h"
#include "tests/stress/devices.h"
#include "tests/stress/host.h"
#include "tests/stress/journal.h"
#include "tests/stress/peers.h"
#include "tests/support/installation.h"
#include "tests/support/wait.h"

namespace stress {
namespace {

using Road = Plan::Road;

test::InstalledPrograms programs_for(Road road) {
    if (road == Road::Standalone) {
        return {};
    }
    return {.companion = road == Road::Companion ? "4.6.0" : "4.5.0"};
}

/// Has each actor take one step after another on a thread of its own, for as long as `meanwhile` takes.
void play(const Plan& plan, Host& host, Devices& devices, Peers* peers, const std::function<void()>& meanwhile) {
    std::vector<std::jthread> threads;
    const auto add = [&](auto& actor) {
        threads.emplace_back([&, dice = Dice(plan.seed, 100 + threads.size())](const std::stop_token& stop) mutable {
            for (; !stop.stop_requested(); std::this_thread::sleep_for(dice.up_to(plan.pause))) {
                actor.act(dice);
            }
        });
    };
    add(devices);
    if (peers != nullptr) {
        add(*peers);
    }
    for (size_t i = 0; i < plan.threads; ++i) {
        add(host);
    }
    meanwhile();
    for (std::jthread& thread : threads) {
        thread.request_stop();
    }
}

void expect_devices_to_show_the_calls(const Plan& plan, Host& host, Devices& devices) {
    host.ensure_softphone();
    if (plan.rough) {
        devices.repair();
    }
    // A light keeps what it was last told by an engine that has ended since, or, on its own copy, by a peer.
    if (plan.rough || plan.peers != 0 || plan.anchor == Plan::Anchor::None) {
        host.report_to_lights();
    }

    // A wrong state is put right by almost any later event, so it takes many stops to catch one.
    Dice dice(plan.seed, 3);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (int stop = 0; stop < 30 && std::chrono::steady_clock::now() < end; ++stop) {
        host.catch_up();
        expect_soon([&] { return devices.compare_with(host.phones()); });
        host.go_on(dice);
    }
}

void expect_login_status(Host& host, LoginStatus status) {
    expect_soon([&] {
        const int heard = host.first_login_status();
        return heard == status ? ""
                               : "the login status is " + std::to_string(heard) + ", not " + std::to_string(status);
    });
}

// Instances that share the link lose it with the first that goes, so only a new one is sure to get through.
void expect_a_call_to_reach_the_companion(Host& host, Peers& peers) {
    host.destroy_all();
    sim::Companion& companion = peers.restart_companion();
    host.ensure_softphone();
    host.first_softphone().SendLoginEvent();
    expect_login_status(host, LoggedInViaCompanion);
    const StallWatch::Mark began = stall_mark();
    host.first_softphone().SendIncomingCallEvent("last");
    if (!companion.await_message("MSG_INCOMING_CALL")) {
        fail_late("a call does not reach the companion", began, test::kPatience);
    }
}

void settle(const Plan& plan, Host& host, Devices& devices, Peers& peers) {
    note("schedule", "settles");
    host.calm_down();
    switch (plan.road) {
    case Road::Standalone:
        return expect_devices_to_show_the_calls(plan, host, devices);
    case Road::Companion:
        return expect_a_call_to_reach_the_companion(host, peers);
    case Road::Unsupported:
        host.destroy_all();
        host.ensure_softphone();
        return expect_login_status(host, NotSupported);
    }
}

/// Sets a process's stage up, lets `use` have it, and takes it down.
void with_library(const Plan& plan, const std::string& name, Witness& witness,
                  const std::function<void(Host&, Devices&)>& use) {
    Dice dice(plan.seed, 1);
    sim::Desk desk;
    // Each simulated device runs a thread of its own for as long as the desk holds it, so they count from the start.
    Devices devices(desk, plan, witness, dice);
    const size_t threads = count_threads();
    const Library library = Library::load(plan);
    {
        Host host(library, plan, name, witness);
        use(host, devices);
        note("schedule", "ends");
    }
    // When the last instance is destroyed inside a callback, the executor's thread is left to end by itself.
    expect_soon([&] { return count_threads() <= threads ? "" : "a thread outlives the last instance"; });
    // Nobody has joined such a thread. Passing through the library's locks once more shows the thread sanitizer that
    // it came before the static destructors.
    Host(library, plan, name, witness).catch_up();
    for (const std::string& problem : desk.problems()) {
        fail(problem);
    }
}

}  // namespace

size_t run_schedule(const Plan& plan) {
    note("schedule", plan.describe());
    const test::Installation installation(programs_for(plan.road));
    Referee referee;
    Witness witness([&](const std::string& line) { referee.hear(0, line); });
    with_library(plan, "Phone", witness, [&](Host& host, Devices& devices) {
        Peers peers(plan, referee);
        play(plan, host, devices, &peers, [&, goal = operations_performed() + plan.operations] {
            std::this_thread::sleep_for(plan.length);
            expect_soon([&] { return operations_performed() >= goal ? "" : "the schedule makes no progress"; });
        });
        Dice dice(plan.seed, 2);
        peers.dismiss(dice);
        if (plan.settles) {
            settle(plan, host, devices, peers);
        }
    });
    return referee.judge();
}

void run_peer(Plan plan, int number) {
    plan.seed = Dice(plan.seed, 1000 + static_cast<uint64_t>(number)).next();
    plan.threads = 1;
    test::install(programs_for(plan.road));
    Witness witness([](const std::string& line) {
        std::puts(line.c_str());
        std::fflush(stdout);
    });
    with_library(plan, "Peer" + std::to_string(number) + '.', witness,
                 [&](Host& host, Devices& devices) { play(plan, host, devices, nullptr, [] { std::getchar(); }); });
    std::puts(kPeerEnds.data());
    std::fflush(stdout);
}

}  // namespace stress
