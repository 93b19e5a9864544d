#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wendle {

/// A presence that brings its own look: "status,colour,pattern".
struct CustomPresence {
    std::string status;
    std::string color;
    std::string pattern;
};

/// A text is a custom presence when the expression ,[^,\s]+,[^,\s]+ matches anywhere in it. Its parts are then the
/// first three comma-separated fields, wherever the match was.
std::optional<CustomPresence> ParseCustomPresence(std::string_view f_text);

}  // namespace wendle
