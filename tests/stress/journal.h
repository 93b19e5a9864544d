// The record of the running schedule, and the end of the run when something is wrong. Usable from any thread. Nothing
// here takes a lock that the thread sanitizer sees, since that would order the library's threads and hide their races.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tests/stress/dice.h"
#include "tests/stress/stalls.h"

namespace stress {

/// Starts the file anew, with the seed as its first line: that is how the seed survives any kind of death.
void open_journal(const std::string& path, uint64_t seed);

const std::string& journal_path();

void note(std::string_view who, std::string_view what);

/// Picks one of the operations, notes it, counts it and carries it out.
void perform(std::string_view who, Dice& dice, const std::initializer_list<Dice::Choice>& operations);
uint64_t operations_performed();

[[noreturn]] void fail(const std::string& finding);

/// The exit code of a run that ended because the harness was starved.
inline constexpr int kStarved = 3;

/// Watches this process for stalls from now on; before anything counts its threads.
void watch_stalls();

/// Where a timed check begins to wait.
StallWatch::Mark stall_mark();

/// Fails with a finding of something that did not happen within `limit` after `waited_from`, unless the harness was
/// too starved meanwhile for that to say anything of the library: then it ends the run with that instead.
[[noreturn]] void fail_late(const std::string& finding, const StallWatch::Mark& waited_from,
                            StallClock::duration limit);

/// Ends the run for a reason that lies with the harness, not with the library.
[[noreturn]] void give_up_starved(const std::string& why);

/// Waits until `complaint` returns an empty text, and fails with its last words when that takes far too long.
void expect_soon(const std::function<std::string()>& complaint);

}  // namespace stress
