// The code pages of a system whose ANSI code page is UTF-8, which is the only one it has.
#include <boost/locale/utf.hpp>
#include <iterator>
#include <stdexcept>

#include "devicelib/base/text.h"

namespace norv::ruvo {
namespace {

template <class From, class To>
void convert(std::basic_string_view<From> text, std::basic_string<To>& out, unsigned code_page) {
    namespace utf = boost::locale::utf;
    constexpr utf::code_point replacement_character = 0xFFFD;

    if (code_page != utf8_code_page) {
        throw std::invalid_argument("No such code page: " + std::to_string(code_page));
    }
    out.clear();
    for (auto next = text.begin(); next != text.end();) {
        const auto first = next;
        utf::code_point character = utf::utf_traits<From>::decode(next, text.end());
        if (character == utf::illegal || character == utf::incomplete) {
            // What ended a malformed sequence may begin a good one.
            character = replacement_character;
            next = first + 1;
        }
        utf::utf_traits<To>::encode(character, std::back_inserter(out));
    }
}

}  // namespace

unsigned ansi_code_page() noexcept {
    return utf8_code_page;
}

void multibyte_to_wide(std::string_view text, std::wstring& out, unsigned code_page) {
    convert(text, out, code_page);
}

void wide_to_multibyte(std::wstring_view text, std::string& out, unsigned code_page) {
    convert(text, out, code_page);
}

}  // namespace norv::ruvo
