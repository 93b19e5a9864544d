#pragma once

#include <cstddef>
#include <string_view>

namespace velk_sdk::busylight {

/// One line of a table that turns a text from outside into a value.
template <typename Value>
struct Named {
    std::string_view name;
    Value value;
};

template <typename Value, std::size_t Size>
constexpr Value ValueOf(const Named<Value> (&f_table)[Size], std::string_view f_strName, Value f_fallback) {
    for (const Named<Value>& l_line : f_table) {
        if (l_line.name == f_strName) {
            return l_line.value;
        }
    }
    return f_fallback;
}

}  // namespace velk_sdk::busylight
