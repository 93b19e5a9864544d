// Wide text from a format with fmt's `{}` placeholders. The arguments are type-erased here and formatted in one source
// file, so that the many users of this header do not each compile fmt.
#pragma once

#include <chrono>
#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <variant>

#include "devicelib/base/named_enum.h"

namespace norv::ruvo {

/// A view of one argument; it does not outlive the call it is passed to.
///
/// Narrow text is UTF-8. A `std::error_code` prints as "Access is denied (0x5)". A named enumeration prints as its name
/// through `{}` and as its number through any other placeholder; other enumerations print as numbers.
class format_argument_t {
public:
    struct named_value_t {
        const name_table_t* table;
        int value;
    };

    using value_t = std::variant<bool, wchar_t, long long, unsigned long long, double, const void*, std::wstring_view,
                                 std::string_view, std::error_code, named_value_t, std::chrono::seconds,
                                 std::chrono::milliseconds, std::chrono::microseconds, std::chrono::nanoseconds>;

    template <class T>
    explicit format_argument_t(const T& argument) noexcept : value_(erase(argument)) {}

    const value_t& value() const noexcept { return value_; }

private:
    static std::wstring_view erase(const wchar_t* text) { return text != nullptr ? text : L"(null)"; }
    static std::string_view erase(const char* text) { return text != nullptr ? text : "(null)"; }

    template <class T>
    requires(!std::is_convertible_v<const T&, const wchar_t*> &&
             !std::is_convertible_v<const T&, const char*>) static auto erase(const T& argument) {
        if constexpr (named_enum<T>) {
            return named_value_t{&name_table<T>, static_cast<int>(argument)};
        } else if constexpr (std::is_enum_v<T>) {
            return static_cast<long long>(argument);
        } else if constexpr (std::same_as<T, bool>) {
            return argument;
        } else if constexpr (std::same_as<T, char> || std::same_as<T, wchar_t>) {
            return static_cast<wchar_t>(argument);
        } else if constexpr (std::signed_integral<T>) {
            return static_cast<long long>(argument);
        } else if constexpr (std::unsigned_integral<T>) {
            return static_cast<unsigned long long>(argument);
        } else if constexpr (std::floating_point<T>) {
            return static_cast<double>(argument);
        } else if constexpr (std::is_pointer_v<T>) {
            return static_cast<const void*>(argument);
        } else if constexpr (std::is_convertible_v<const T&, std::wstring_view>) {
            return std::wstring_view(argument);
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string_view(argument);
        } else if constexpr (std::is_convertible_v<const T&, std::chrono::seconds>) {
            return std::chrono::seconds(argument);
        } else if constexpr (std::is_convertible_v<const T&, std::chrono::milliseconds>) {
            return std::chrono::milliseconds(argument);
        } else {
            return argument;
        }
    }

    value_t value_;
};

using format_arguments_t = std::initializer_list<format_argument_t>;

std::wstring vformat_text(std::wstring_view format, format_arguments_t arguments);

/// Throws a `std::runtime_error` when the placeholders do not fit the arguments.
template <class... Args>
std::wstring format_text(std::wstring_view format, const Args&... arguments) {
    return vformat_text(format, {format_argument_t(arguments)...});
}

}  // namespace norv::ruvo
