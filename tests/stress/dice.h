#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>

namespace stress {

/// Random choices that are the same in every build. For one thread.
class Dice {
public:
    /// Each `stream` of a seed is a sequence of its own.
    explicit Dice(uint64_t seed, uint64_t stream = 0) : state_(seed) { state_ = next() ^ stream; }

    /// SplitMix64.
    uint64_t next() {
        uint64_t value = state_ += 0x9E3779B97F4A7C15;
        value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9;
        value = (value ^ (value >> 27)) * 0x94D049BB133111EB;
        return value ^ (value >> 31);
    }

    size_t below(size_t limit) { return next() % limit; }
    bool percent(size_t chance) { return below(100) < chance; }
    std::chrono::microseconds up_to(std::chrono::microseconds limit) {
        return std::chrono::microseconds(below(static_cast<size_t>(limit.count()) + 1));
    }

    template <class T>
    T one_of(std::initializer_list<T> values) {
        return values.begin()[below(values.size())];
    }

    template <class Range>
    auto& among(Range& range) {
        return range[below(std::size(range))];
    }

    struct Choice {
        size_t weight;
        const char* name;
        std::function<void()> action;
    };

    /// One of the choices, the likelier the greater its weight.
    const Choice& weighted(const std::initializer_list<Choice>& choices) {
        size_t total = 0;
        for (const Choice& choice : choices) {
            total += choice.weight;
        }
        const Choice* choice = choices.begin();
        for (size_t rest = below(total); rest >= choice->weight; ++choice) {
            rest -= choice->weight;
        }
        return *choice;
    }

private:
    uint64_t state_;
};

}  // namespace stress
