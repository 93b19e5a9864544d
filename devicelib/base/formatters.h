// Teaches fmt's wide formatting the library's enumerations and `std::error_code`. Only code that calls fmt itself needs
// this header; `format_text` and the log functions compile much faster.
#pragma once

#include <fmt/xchar.h>

#include <string_view>
#include <system_error>

#include "devicelib/base/format.h"
#include "devicelib/base/named_enum.h"
#include "devicelib/base/text.h"

/// `{}` writes the name; any format specification selects the number.
template <>
struct fmt::formatter<norv::ruvo::format_argument_t::named_value_t, wchar_t> {
    constexpr auto parse(wformat_parse_context& context) {
        by_name_ = context.begin() == context.end() || *context.begin() == L'}';
        return by_name_ ? context.begin() : number_.parse(context);
    }

    template <class Context>
    auto format(norv::ruvo::format_argument_t::named_value_t named, Context& context) const {
        return by_name_
                   ? formatter<std::wstring_view, wchar_t>().format(named.table->name_or_unknown(named.value), context)
                   : number_.format(named.value, context);
    }

private:
    bool by_name_ = true;
    formatter<int, wchar_t> number_;
};

template <norv::ruvo::named_enum E>
struct fmt::formatter<E, wchar_t> : formatter<norv::ruvo::format_argument_t::named_value_t, wchar_t> {
    template <class Context>
    auto format(E value, Context& context) const {
        using base = formatter<norv::ruvo::format_argument_t::named_value_t, wchar_t>;
        return base::format({&norv::ruvo::name_table<E>, static_cast<int>(value)}, context);
    }
};

/// Writes the system's message, which comes in the ANSI code page, and the number: "Access is denied (0x5)".
template <>
struct fmt::formatter<std::error_code, wchar_t> : formatter<std::wstring_view, wchar_t> {
    template <class Context>
    auto format(const std::error_code& error, Context& context) const {
        const auto text = norv::ruvo::to_wide_string(fmt::format("{} ({:#x})", error.message(), error.value()));
        return formatter<std::wstring_view, wchar_t>::format(text, context);
    }
};
