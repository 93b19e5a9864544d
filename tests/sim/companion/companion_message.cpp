/*
 * Writes and reads the JSON form of a message, one flat object whose values are strings. to_json
 * quotes the id and then each field in order; from_json walks the same shape with a Scanner, which
 * eats the text from the front, and gives up at the first token that does not fit. Equal keys are
 * kept as separate fields, and a lookup finds the first.
 */
#include "tests/sim/companion/companion_message.h"

#include <algorithm>
#include <charconv>
#include <ostream>

namespace sim {
namespace {

std::string quote(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += {'\\', c};
        } else if (static_cast<unsigned char>(c) < 0x20) {
            quoted += {'\\', 'u', '0', '0', "01"[c / 16], "0123456789abcdef"[c % 16]};
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

/// Takes tokens from the front of a JSON text.
class Scanner {
public:
    explicit Scanner(std::string_view text) : rest_(text) {}

    bool at_end() {
        // When only blanks are left, find_first_not_of gives npos, and min turns that into
        // removing them all.
        rest_.remove_prefix(std::min(rest_.size(), rest_.find_first_not_of(" \t\r\n")));
        return rest_.empty();
    }

    bool take(char token) {
        if (at_end() || rest_.front() != token) {
            return false;
        }
        next();
        return true;
    }

    bool take_string(std::string& text) {
        if (!take('"')) {
            return false;
        }
        for (char c = next(); c != '"'; c = next()) {
            // The NUL that next gives at the end of the text fails here, which ends an unclosed
            // string. An escape is decoded after the tests for control characters and the closing
            // quote, so \n and \" can stand inside a string.
            if (static_cast<unsigned char>(c) < 0x20 || (c == '\\' && !take_escape(c))) {
                return false;
            }
            text += c;
        }
        return true;
    }

private:
    /// NUL at the end of the text.
    char next() {
        if (rest_.empty()) {
            return '\0';
        }
        const char c = rest_.front();
        rest_.remove_prefix(1);
        return c;
    }

    // Text beyond ASCII travels as plain UTF-8, so \u is needed only for control characters.
    bool take_escape(char& c) {
        c = next();
        if (const auto index = std::string_view("\"\\/bfnrt").find(c); index != std::string_view::npos) {
            c = "\"\\/\b\f\n\r\t"[index];
            return true;
        }
        const char digits[] = {next(), next(), next(), next()};
        unsigned code = 0;
        if (c != 'u' || std::from_chars(digits, digits + 4, code, 16).ptr != digits + 4 || code > 0x7F) {
            return false;
        }
        c = static_cast<char>(code);
        return true;
    }

    std::string_view rest_;
};

}  // namespace

std::string CompanionMessage::operator[](std::string_view key) const {
    const auto found =
        std::find_if(fields.begin(), fields.end(), [&](const auto& field) { return field.first == key; });
    return found == fields.end() ? std::string() : found->second;
}

std::string CompanionMessage::to_json() const {
    std::string json = "{\"MessageId\":" + quote(id);
    for (const auto& [key, value] : fields) {
        json += ',' + quote(key) + ':' + quote(value);
    }
    return json + '}';
}

std::optional<CompanionMessage> CompanionMessage::from_json(std::string_view json) {
    Scanner scanner(json);
    CompanionMessage message;
    std::string first_key;
    if (!scanner.take('{') || !scanner.take_string(first_key) || first_key != "MessageId" || !scanner.take(':') ||
        !scanner.take_string(message.id)) {
        return std::nullopt;
    }
    while (scanner.take(',')) {
        auto& [key, value] = message.fields.emplace_back();
        // After a comma a whole field must follow, so {"MessageId":"A",} is refused.
        if (!scanner.take_string(key) || !scanner.take(':') || !scanner.take_string(value)) {
            return std::nullopt;
        }
    }
    if (!scanner.take('}') || !scanner.at_end()) {
        return std::nullopt;
    }
    return message;
}

std::ostream& operator<<(std::ostream& stream, const CompanionMessage& message) {
    return stream << message.to_json();
}

}  // namespace sim
