// The record of the running schedule, and the end of the run when something is wrong. Usable from any thread. Nothing
// here takes a lock that the thread sanitizer sees, since that would order the library's threads and hide their races.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tests/stress/dice.h"

namespace stress {

/// Starts the file anew, with the seed as its first line: that is how the seed survives any kind of death.
void open_journal(const std::string& path, uint64_t seed);

const std::string& journal_path();

void note(std::string_view who, std::string_view what);

/// Picks one of the operations, notes it, counts it and carries it out.
void perform(std::string_view who, Dice& dice, const std::initializer_list<Dice::Choice>& operations);
uint64_t operations_performed();

[[noreturn]] void fail(const std::string& finding);

/// Waits until `complaint` returns an empty text, and fails with its last words when that takes far too long.
void expect_soon(const std::function<std::string()>& complaint);

}  // namespace stress
