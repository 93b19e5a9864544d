/*
 * Keeps logged lines with their levels in a recorder, so tests can count, await or print them.
 */
#include "tests/support/recording_logger.h"

namespace test {

void RecordingLogger::Log(int level, const std::string& message) {
    lines_.add({level, message});
}

std::size_t RecordingLogger::count(std::string_view text, int level) const {
    return lines_.count_if([&](const Line& line) {
        // An empty text matches at every level asked for, since find returns 0.
        return (level == kAnyLevel || line.level == level) && line.text.find(text) != std::string::npos;
    });
}

bool RecordingLogger::wait_for(std::string_view text, std::size_t times) const {
    // Lines logged before the call count too, whatever their level; call clear() first to await a
    // fresh one.
    return wait_until([&] { return count(text) >= times; });
}

std::string RecordingLogger::dump() const {
    std::string text;
    for (const Line& line : lines_.all()) {
        text += std::to_string(line.level) + " " + line.text + "\n";
    }
    return text;
}

}  // namespace test
