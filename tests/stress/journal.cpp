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

}  // namespace

void open_journal(const std::string& path, uint64_t seed) {
    if (std::FILE* const old = journal.exchange(nullptr)) {
        std::fclose(old);
    }
    std::FILE* const file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        fail("cannot write " + path);
    }
    std::fputs((std::to_string(seed) + '\n').c_str(), file);
    std::fflush(file);
    journal = file;
    current_path = path;
}

const std::string& journal_path() {
    return current_path;
}

void note(std::string_view who, std::string_view what) {
    if (std::FILE* const file = journal) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch() / std::chrono::milliseconds(1);
        const std::string line = std::to_string(now) + ' ' + std::string(who) + ": " + std::string(what) + '\n';
        std::fwrite(line.data(), 1, line.size(), file);
    }
}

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
    std::string last;
    if (!test::wait_until([&] { return (last = complaint()).empty(); }, 2 * test::kPatience)) {
        fail(last);
    }
}

}  // namespace stress
