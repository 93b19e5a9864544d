// Enumerations that know the names of their values.
//
//     RUVO_ENUM(colour_e, int,
//         Red = 1,
//         Green = 0x10,
//         Default = Red,
//     );
//
// declares `enum class colour_e : int` and derives its name table, at compile time, from the same text. Every
// enumerator is given either a number or an earlier enumerator; the second kind is an alias and is not in the table.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#define RUVO_ENUM(name, underlying, ...) RUVO_ENUM_AS(#name, name, underlying, __VA_ARGS__)

/// For an enumeration that its users know under another name, such as that of a member alias.
#define RUVO_ENUM_AS(public_name, name, underlying, ...)              \
    enum class name : underlying;                                     \
    constexpr ::norv::ruvo::detail::enum_source_t enum_source(name) { \
        return {"enum norv::ruvo::" public_name, L"" #__VA_ARGS__};   \
    }                                                                 \
    enum class name : underlying { __VA_ARGS__ }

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
};

namespace detail {

struct enum_source_t {
    std::string_view type_name;
    const wchar_t* enumerators;  ///< "Red = 1, Green = 0x10, Default = Red,"
};

constexpr int parse_enum_number(std::wstring_view text) {
    const bool hexadecimal = text.starts_with(L"0x");
    int value = 0;
    for (const wchar_t digit : text.substr(hexadecimal ? 2 : 0)) {
        value = value * (hexadecimal ? 16 : 10) + (digit <= L'9' ? digit - L'0' : (digit | 0x20) - L'a' + 10);
    }
    return value;
}

/// Counts the enumerators that are given a number, and stores them unless `entries` is null.
constexpr std::size_t parse_enumerators(const wchar_t* text, enum_entry_t* entries) {
    const auto next_word = [&text] {
        const auto is_separator = [](wchar_t c) { return c == L' ' || c == L'=' || c == L','; };
        while (is_separator(*text)) {
            ++text;
        }
        const wchar_t* const begin = text;
        while (*text != L'\0' && !is_separator(*text)) {
            ++text;
        }
        return std::wstring_view(begin, static_cast<std::size_t>(text - begin));
    };

    std::size_t count = 0;
    for (auto name = next_word(); !name.empty(); name = next_word()) {
        const auto value = next_word();
        if (value.front() > L'9') {
            continue;
        }
        if (entries != nullptr) {
            entries[count] = {parse_enum_number(value), name};
        }
        ++count;
    }
    return count;
}

template <named_enum E>
inline constexpr auto enum_entries = [] {
    std::array<enum_entry_t, parse_enumerators(enum_source(E{}).enumerators, nullptr)> entries{};
    parse_enumerators(enum_source(E{}).enumerators, entries.data());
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
