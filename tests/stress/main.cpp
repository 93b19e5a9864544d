// Runs random schedules through the public interface and ends at the first finding. tests/stress/run starts it.
//
//   stress SECONDS JOURNAL [SEED]       schedules with fresh seeds, or the one with this seed over and over
//   stress peer NUMBER JOURNAL SEED     another process of a schedule, which starts it

#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/stress/census.h"
#include "tests/stress/host.h"
#include "tests/stress/journal.h"
#include "tests/stress/library.h"
#include "tests/stress/schedule.h"

namespace stress {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

/// A schedule takes some seconds.
constexpr auto kHangAfter = 180s;

/// Fails the run unless it is destroyed in time.
class Watchdog {
    void watch(const std::stop_token& stop) {
        std::mutex mutex;
        std::unique_lock lock(mutex);
        if (!std::condition_variable_any().wait_for(lock, stop, kHangAfter, [&] { return stop.stop_requested(); })) {
            fail_late("the schedule hangs", began_, kHangAfter);
        }
    }

    const StallWatch::Mark began_ = stall_mark();
    std::jthread thread_{[this](const std::stop_token& stop) { watch(stop); }};
};

class Run {
public:
    Run(std::string journal, std::optional<uint64_t> only_seed) : journal_(std::move(journal)), only_seed_(only_seed) {}

    void go(std::chrono::seconds length) {
        const auto start = steady_clock::now();
        std::shared_ptr<void> loaded = Library::keep_loaded();
        warm_up();

        const Census first = Census::take();
        do {
            run_next(first, Library::kKeptWhileLoaded);
        } while (steady_clock::now() < start + (Library::kLeftByUnloading ? length * 2 / 3 : length));

        loaded.reset();
        if (Library::kLeftByUnloading) {
            do {
                run_next(Census::take(), *Library::kLeftByUnloading);
                ++unloads_;
            } while (steady_clock::now() < start + length);
        }
        std::cout << schedules_ << " schedules, " << operations_performed() << " operations, " << handovers_
                  << " handovers of a headset between processes, " << drains_made().links_news
                  << " drains inside OnLoginStatus(3) and " << drains_made().softphones_work
                  << " inside other calls of login status, last-used softphone or light"
                  << (unloads_ != 0 ? ", " + std::to_string(unloads_) + " unloads of the DLL" : "") << std::endl;
    }

private:
    /// A short schedule for each part of the system that is used, so that it has made what it keeps for good.
    void warm_up() {
        using Road = Plan::Road;
        for (const auto& wanted :
             {std::pair(Road::Standalone, false), {Road::Standalone, true}, {Road::Companion, false}}) {
            Plan plan(0);
            while (std::pair(plan.road, plan.windows7) != wanted || plan.length > 1s || !plan.settles) {
                plan = Plan(plan.seed + 1);
            }
            run(plan.seed);
        }
    }

    void run(uint64_t seed) {
        open_journal(journal_, seed);
        const Watchdog watchdog;
        handovers_ += run_schedule(Plan(seed));
        ++schedules_;
    }

    void run_next(const Census& before, const Census& allowance) {
        run(only_seed_.value_or(random_()));
        expect_soon([&] { return Census::take().excess_over(before, allowance); });
    }

    const std::string journal_;
    const std::optional<uint64_t> only_seed_;
    std::random_device random_;
    size_t schedules_ = 0;
    size_t handovers_ = 0;
    size_t unloads_ = 0;
};

}  // namespace
}  // namespace stress

int main(int argc, char** argv) {
    stress::watch_stalls();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 4 && arguments[0] == "peer") {
        const stress::Plan plan(std::stoull(arguments[3]));
        stress::open_journal(arguments[2], plan.seed);
        const stress::Watchdog watchdog;
        stress::run_peer(plan, std::stoi(arguments[1]));
    } else if (arguments.size() == 2 || arguments.size() == 3) {
        const auto seed = arguments.size() == 3 ? std::optional<uint64_t>(std::stoull(arguments[2])) : std::nullopt;
        stress::Run(arguments[1], seed).go(std::chrono::seconds(std::stoi(arguments[0])));
    } else {
        std::cerr << "usage: stress SECONDS JOURNAL [SEED]\n";
        return 2;
    }
}
