#pragma once

#include <velk/logger.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "tests/support/recorder.h"

namespace test {

/// A host's logger that keeps every line.
class RecordingLogger : public velk::callcontrol::sdk::ILogger {
public:
    static constexpr int kAnyLevel = -1;

    void Log(int level, const std::string& message) override;

    /// How many lines contain `text`.
    std::size_t count(std::string_view text, int level = kAnyLevel) const;
    bool has(std::string_view text, int level = kAnyLevel) const { return count(text, level) > 0; }
    [[nodiscard]] bool wait_for(std::string_view text, std::size_t times = 1) const;

    void clear() { lines_.take(); }

    /// All lines, to explain a failure.
    std::string dump() const;

private:
    struct Line {
        int level;
        std::string text;
    };
    Recorder<Line> lines_;
};

}  // namespace test
