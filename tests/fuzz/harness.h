// What the fuzz targets have in common. Each target is one file that defines `fuzz::run` and `fuzz::seeds`.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

/// Ends the run with a finding unless the condition holds.
#define FUZZ_CHECK(condition) ((condition) ? void() : fuzz::fail(#condition, __FILE__, __LINE__))

namespace fuzz {

[[noreturn]] void fail(const char* condition, const char* file, int line);

/// Reads an input from front to back. Behind its end, numbers are zero and texts are empty.
class Input {
public:
    explicit Input(std::string_view data) : rest_(data) {}

    bool empty() const { return rest_.empty(); }

    std::string take(std::size_t size) {
        std::string taken(rest_.substr(0, size));
        rest_.remove_prefix(taken.size());
        return taken;
    }

    std::string rest() { return take(rest_.size()); }

    /// A number or a record, as it lies in memory.
    template <class Value>
    Value value() {
        Value result{};
        take(sizeof result).copy(reinterpret_cast<char*>(&result), sizeof result);
        return result;
    }

    std::uint8_t byte() { return value<std::uint8_t>(); }
    bool flag() { return byte() % 2 != 0; }

    /// A length byte and that many bytes.
    std::string field() { return take(byte()); }

private:
    std::string_view rest_;
};

/// Gives one input to the library and checks what comes of it. No state may outlive the call, or a finding could not
/// be replayed. An exception that leaves it is a finding.
void run(Input input);

/// Well-formed inputs for the fuzzer to start from.
std::vector<std::string> seeds();

// For writing seeds: what `Input::byte`, `Input::value` and `Input::field` read.

inline std::string bytes(std::initializer_list<std::uint8_t> values) {
    return {values.begin(), values.end()};
}

template <class Value>
std::string value(const Value& object) {
    return {reinterpret_cast<const char*>(&object), sizeof object};
}

inline std::string field(const std::string& text) {
    return static_cast<char>(text.size()) + text;
}

/// A block of exactly the text's size, so that the sanitizer sees a read of even one byte behind it.
inline std::vector<std::uint8_t> to_block(std::string_view text) {
    return {text.begin(), text.end()};
}

/// The first match of a POSIX extended expression and then its groups; empty when there is none.
/// The C library's matcher is the second opinion on the library's hand-written ones.
std::vector<std::string> search(const char* expression, const std::string& text);

}  // namespace fuzz
