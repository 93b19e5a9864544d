// Enumerations that know the names of their values.
//
//     RUVO_ENUM(colour_e, int,
//         Red = 1,
//         Green = 0x10,
//         Default = Red,
//     );
//
// declares `enum class colour_e : int` and derives its name table, at compile time, from the same text. Every
// enumerator is given a value and is followed by a comma. The values in the table are the compiler's own: the
// enumerators are declared once more, as variables of a function that answers their values in turn, so that any
// value that the enumeration takes (`-1`, `1 << 4`, `5u`) comes out right. A value that an earlier enumerator already
// has, such as that of the alias `Default`, keeps the earlier name. A list whose names cannot be read does not
// compile.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#define RUVO_ENUM(name, underlying, ...) RUVO_ENUM_AS(#name, name, underlying, __VA_ARGS__)

/// For an enumeration that its users know under another name, such as that of a member alias.
///
/// `enum_values` declares the enumerators as variables, whose names may hide others, and lists their values in turn.
/// The name table is checked where the enumeration is declared, whether it is used or not.
// clang-format off
#define RUVO_ENUM_AS(public_name, name, underlying, ...)                                \
    enum class name : underlying;                                                       \
    constexpr ::norv::ruvo::detail::enum_source_t enum_source(name) {                   \
        return {"enum norv::ruvo::" public_name, L"" #__VA_ARGS__};                     \
    }                                                                                   \
    constexpr auto enum_values(name) {                                                  \
        _Pragma("GCC diagnostic push")                                                  \
        _Pragma("GCC diagnostic ignored \"-Wshadow\"")                                  \
        [[maybe_unused]] long long __VA_ARGS__ ruvo_end_of_enumerators = 0;             \
        _Pragma("GCC diagnostic pop")                                                   \
        return ::std::to_array<long long>({__VA_ARGS__});                               \
    }                                                                                   \
    static_assert(!::norv::ruvo::detail::enum_entries<name>.empty());                   \
    enum class name : underlying { __VA_ARGS__ }
// clang-format on

namespace norv::ruvo {

struct enum_entry_t {
    int value = 0;
    std::wstring_view name;
};

/// The names of one enumeration. The functions at the end of this file are its typed form.
struct name_table_t {
    std::string_view type_name;
    std::span<const enum_entry_t> entries;

    const enum_entry_t* find(int value) const noexcept;
    const enum_entry_t* find(std::wstring_view name) const noexcept;
    std::wstring_view name_of(int value) const;
    int value_of(std::wstring_view name) const;
    std::wstring name_or_unknown(int value) const;
};

template <class E>
concept named_enum = std::is_enum_v<E> && requires(E value) {
    enum_source(value);
    enum_values(value);
};

namespace detail {

struct enum_source_t {
    std::string_view type_name;
    std::wstring_view enumerators;  ///< "Red = 1, Green = 0x10, Default = Red,"
};

/// Stops the compilation when it is reached at compile time.
[[noreturn]] inline void refuse_enumerators(const char* why) {
    throw std::invalid_argument(why);
}

constexpr bool is_identifier_character(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_';
}

/// The names in a list of `count` enumerators such as "Red = 1, Green = 0x10, Default = Red,".
template <std::size_t count>
constexpr std::array<std::wstring_view, count> parse_enumerator_names(std::wstring_view text) {
    std::array<std::wstring_view, count> names{};
    std::size_t found = 0;
    std::size_t at = 0;
    const auto skip_blanks = [&] {
        while (at < text.size() && text[at] == L' ') {
            ++at;
        }
    };
    for (skip_blanks(); at < text.size(); skip_blanks()) {
        const std::size_t begin = at;
        while (at < text.size() && is_identifier_character(text[at])) {
            ++at;
        }
        if (at == begin || (text[begin] >= L'0' && text[begin] <= L'9')) {
            refuse_enumerators("An enumerator's name is not an identifier");
        }
        const std::wstring_view name = text.substr(begin, at - begin);
        skip_blanks();
        if (at == text.size() || text[at] != L'=') {
            refuse_enumerators("Every enumerator must be given a value");
        }
        // The value reaches up to the next comma outside parentheses.
        const std::size_t value = ++at;
        for (int depth = 0; at < text.size() && (depth != 0 || text[at] != L','); ++at) {
            depth += text[at] == L'(' ? 1 : text[at] == L')' ? -1 : 0;
        }
        if (at == text.size()) {
            refuse_enumerators("Every enumerator must be followed by a comma, the last one too");
        }
        if (text.substr(value, at - value).find_first_not_of(L' ') == std::wstring_view::npos) {
            refuse_enumerators("Every enumerator must be given a value");
        }
        ++at;
        if (found == count) {
            refuse_enumerators("The list has more names than the enumeration has enumerators");
        }
        names[found++] = name;
    }
    if (found != count) {
        refuse_enumerators("The list has fewer names than the enumeration has enumerators");
    }
    return names;
}

/// Whether no enumerator before the one at `index` has its value.
template <std::size_t count>
constexpr bool is_first_with_its_value(const std::array<long long, count>& values, std::size_t index) {
    for (std::size_t earlier = 0; earlier < index; ++earlier) {
        if (values[earlier] == values[index]) {
            return false;
        }
    }
    return true;
}

template <std::size_t count>
constexpr std::size_t count_distinct_values(const std::array<long long, count>& values) {
    std::size_t distinct = 0;
    for (std::size_t index = 0; index < count; ++index) {
        distinct += is_first_with_its_value(values, index) ? 1 : 0;
    }
    return distinct;
}

template <named_enum E>
inline constexpr auto enum_entries = [] {
    constexpr auto values = enum_values(E{});
    constexpr auto names = parse_enumerator_names<values.size()>(enum_source(E{}).enumerators);
    std::array<enum_entry_t, count_distinct_values(values)> entries{};
    std::size_t filled = 0;
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (values[index] != static_cast<int>(values[index])) {
            refuse_enumerators("A value does not fit into the table");
        }
        if (is_first_with_its_value(values, index)) {
            entries[filled++] = {static_cast<int>(values[index]), names[index]};
        }
    }
    return entries;
}();

}  // namespace detail

template <named_enum E>
inline constexpr name_table_t name_table{enum_source(E{}).type_name, detail::enum_entries<E>};

/// The name of a value; throws `ruvo_exception` (`InvalidParameter`) when it has none.
template <named_enum E>
std::wstring_view to_string(E value) {
    return name_table<E>.name_of(static_cast<int>(value));
}

/// The name of a value, or a text such as "(unknown value 42/0x2a)".
template <named_enum E>
std::wstring name_or_unknown(E value) {
    return name_table<E>.name_or_unknown(static_cast<int>(value));
}

/// The value with exactly this name; throws `ruvo_exception` (`InvalidParameter`) when there is none.
template <named_enum E>
E from_string(std::wstring_view name) {
    return static_cast<E>(name_table<E>.value_of(name));
}

/// Like `from_string`, but answers false and leaves `value` alone for an unknown name.
template <named_enum E>
bool try_from_string(std::wstring_view name, E& value) noexcept {
    const enum_entry_t* entry = name_table<E>.find(name);
    if (entry != nullptr) {
        value = static_cast<E>(entry->value);
    }
    return entry != nullptr;
}

}  // namespace norv::ruvo
