/*
 * Keeps a timed journal of what the threads do and ends the process when a check fails. `perform`
 * notes and runs one weighted choice; `expect_soon` waits for a condition and hands a timeout to
 * `fail_late`, which tells a starved machine from a real finding. The path and the schedule's
 * start are plain variables, so `open_journal` must not run beside threads that use them.
 */
#include "tests/stress/journal.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tests/support/wait.h"

namespace stress {
namespace {

std::atomic<std::FILE*> journal = nullptr;
std::string current_path;
std::atomic<uint64_t> operations = 0;

/// Made before the threads that use it, and never destroyed: a thread may fail while the process exits.
std::atomic<StallWatch*> stall_watch = nullptr;
StallWatch::Mark schedule_began{};

}  // namespace

void watch_stalls() {
    // A second call changes nothing.
    if (stall_watch == nullptr) {
        stall_watch = new StallWatch({}, [](StallClock::duration length) {
            note("harness", "stood still for " + std::to_string(length / std::chrono::milliseconds(1)) + " ms");
        });
    }
}

StallWatch::Mark stall_mark() {
    const StallWatch* const watch = stall_watch;
    return watch != nullptr ? watch->mark() : StallWatch::Mark{};
}

void fail_late(const std::string& finding, const StallWatch::Mark& waited_from, StallClock::duration limit) {
    if (const StallWatch* const watch = stall_watch) {
        // Looks at the stalls of the whole schedule and of this wait. `give_up_starved` does not
        // return, so `fail` is reached only when starvation is no explanation.
        if (const auto why = starvation(watch->since(schedule_began), watch->since(waited_from), limit)) {
            give_up_starved(*why + ", so that this says nothing of the library: " + finding);
        }
    }
    fail(finding);
}

void give_up_starved(const std::string& why) {
    note("STARVED", why);
    std::fprintf(stderr, "%s\n", why.c_str());
    // Writes out every open stream, the journal included, since `_Exit` runs no destructors or
    // exit handlers.
    std::fflush(nullptr);
    std::_Exit(kStarved);
}

void open_journal(const std::string& path, uint64_t seed) {
    // Taken out before it is closed, so that a later `note` finds null and writes nothing.
    if (std::FILE* const old = journal.exchange(nullptr)) {
        std::fclose(old);
    }
    std::FILE* const file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        fail("cannot write " + path);
    }
    std::fputs((std::to_string(seed) + '\n').c_str(), file);
    // Flushed at once, so the seed survives even a crash.
    std::fflush(file);
    // Published after the seed, which therefore stays the first line.
    journal = file;
    current_path = path;
    schedule_began = stall_mark();
}

const std::string& journal_path() {
    return current_path;
}

void note(std::string_view who, std::string_view what) {
    if (std::FILE* const file = journal) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch() / std::chrono::milliseconds(1);
        const std::string line = std::to_string(now) + ' ' + std::string(who) + ": " + std::string(what) + '\n';
        // One write per line, so that lines of different threads do not mix.
        std::fwrite(line.data(), 1, line.size(), file);
    }
}

// Notes the choice before running it, so the journal also names an operation that never returns.
// At least one weight must be above 0, as the total is a divisor.
void perform(std::string_view who, Dice& dice, const std::initializer_list<Dice::Choice>& choices) {
    const Dice::Choice& choice = dice.weighted(choices);
    note(who, choice.name);
    operations.fetch_add(1, std::memory_order_relaxed);
    choice.action();
}

uint64_t operations_performed() {
    return operations;
}

void fail(const std::string& finding) {
    note("FAILED", finding);
    std::fprintf(stderr, "%s\n", finding.c_str());
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

void expect_soon(const std::function<std::string()>& complaint) {
    // Twice the usual patience: the table's lock alone may have to be waited out for ten seconds.
    constexpr auto kLimit = 2 * test::kPatience;
    // Taken before the wait, so that stalls during it count.
    const StallWatch::Mark began = stall_mark();
    std::string last;
    if (!test::wait_until([&] { return (last = complaint()).empty(); }, kLimit)) {
        fail_late(last, began, kLimit);
    }
}

}  // namespace stress
