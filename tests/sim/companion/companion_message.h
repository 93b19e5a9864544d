#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

/// A message of the companion link as its peer sees it: the "MessageId" and the other keys, in wire order.
///
///     CompanionMessage{"MSG_HS_ACCEPT_CALL", {{"CallId", "call-1"}}}
struct CompanionMessage {
    std::string id;
    std::vector<std::pair<std::string, std::string>> fields = {};

    /// The value of a key; empty when the message lacks it.
    std::string operator[](std::string_view key) const;

    /// One line of JSON.
    std::string to_json() const;

    /// Accepts only a flat object of strings whose first key is "MessageId".
    static std::optional<CompanionMessage> from_json(std::string_view json);

    bool operator==(const CompanionMessage&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const CompanionMessage& message);

}  // namespace sim
