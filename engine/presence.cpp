#include "engine/presence.h"

#include <algorithm>

namespace wendle {
namespace {

constexpr std::string_view kSeparators = ", \t\n\v\f\r";
constexpr auto kNowhere = std::string_view::npos;

// By hand, because std::regex recurses once for each character of its input.
bool HasTwoWordsAfterCommas(std::string_view f_text) {
    for (auto l_nComma = f_text.find(','); l_nComma != kNowhere; l_nComma = f_text.find(',', l_nComma + 1)) {
        const auto l_nWordEnd = f_text.find_first_of(kSeparators, l_nComma + 1);
        if (l_nWordEnd == kNowhere || l_nWordEnd + 1 == f_text.size()) {
            return false;
        }
        if (l_nWordEnd > l_nComma + 1 && f_text[l_nWordEnd] == ',' &&
            kSeparators.find(f_text[l_nWordEnd + 1]) == kNowhere) {
            return true;
        }
    }
    return false;
}

std::string TakeField(std::string_view& f_text) {
    std::string l_strField(f_text.substr(0, f_text.find(',')));
    f_text.remove_prefix(std::min(l_strField.size() + 1, f_text.size()));
    return l_strField;
}

}  // namespace

std::optional<CustomPresence> ParseCustomPresence(std::string_view f_text) {
    if (!HasTwoWordsAfterCommas(f_text)) {
        return std::nullopt;
    }
    return CustomPresence{.status = TakeField(f_text), .color = TakeField(f_text), .pattern = TakeField(f_text)};
}

}  // namespace wendle
