/*
 * Connects libFuzzer to the run() and seeds() of one target. Initialization comes first and can
 * write the seeds to a folder; after that each input goes to run(). A failed check prints its
 * place and aborts, which libFuzzer reports as a crash. The regex search serves as a reference for
 * targets to compare with.
 */
#include "tests/fuzz/harness.h"

#include <regex.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

namespace fuzz {
namespace {

void write_seeds(const std::string& folder) {
    int number = 0;
    for (const std::string& seed : seeds()) {
        // The folder must exist, as the stream does not create it.
        std::ofstream file(folder + "/seed-" + std::to_string(++number), std::ios::binary);
        FUZZ_CHECK(file << seed << std::flush);
    }
}

const regex_t& compile(const char* expression) {
    // Never destroyed, so each expression is compiled once per process. References stay valid
    // because map nodes do not move. There is no lock, so searches belong on one thread.
    static auto& compiled = *new std::map<std::string, regex_t>;
    const auto [entry, is_new] = compiled.try_emplace(expression);
    FUZZ_CHECK(!is_new || regcomp(&entry->second, expression, REG_EXTENDED) == 0);
    return entry->second;
}

}  // namespace

void fail(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: ERROR: check failed: %s\n", file, line, condition);
    std::abort();
}

std::vector<std::string> search(const char* expression, const std::string& text) {
    // The matcher would stop at a zero byte. No expression tells this stand-in from one.
    std::string subject = text;
    // One byte replaces one byte, so the matcher's offsets also fit `text`, from which the groups
    // are cut with their zeros intact.
    std::replace(subject.begin(), subject.end(), '\0', '\1');

    const regex_t& regex = compile(expression);
    std::vector<regmatch_t> places(regex.re_nsub + 1);
    std::vector<std::string> groups;
    if (regexec(&regex, subject.c_str(), places.size(), places.data(), 0) == 0) {
        for (const regmatch_t& place : places) {
            // A group that took no part has offset -1 and becomes "": (a)|(b) on "b" gives "b",
            // "", "b". Without a match the result has no elements.
            groups.push_back(place.rm_so < 0 ? "" : text.substr(place.rm_so, place.rm_eo - place.rm_so));
        }
    }
    return groups;
}

}  // namespace fuzz

// libFuzzer leaves options that begin with two dashes to the target.
extern "C" int LLVMFuzzerInitialize(int* count, char*** arguments) {
    constexpr std::string_view kOption = "--write-seeds=";
    for (int i = 1; i < *count; ++i) {
        if (const std::string argument = (*arguments)[i]; argument.starts_with(kOption)) {
            fuzz::write_seeds(argument.substr(kOption.size()));
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::run(fuzz::Input({reinterpret_cast<const char*>(data), size}));
    return 0;
}
