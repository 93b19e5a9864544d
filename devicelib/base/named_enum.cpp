#include "devicelib/base/named_enum.h"

#include <algorithm>

#include "devicelib/base/exception.h"
#include "devicelib/base/format.h"

namespace norv::ruvo {

const enum_entry_t* name_table_t::find(int value) const noexcept {
    const auto entry = std::ranges::find(entries, value, &enum_entry_t::value);
    return entry != entries.end() ? &*entry : nullptr;
}

const enum_entry_t* name_table_t::find(std::wstring_view name) const noexcept {
    const auto entry = std::ranges::find(entries, name, &enum_entry_t::name);
    return entry != entries.end() ? &*entry : nullptr;
}

std::wstring_view name_table_t::name_of(int value) const {
    if (const enum_entry_t* entry = find(value)) {
        return entry->name;
    }
    throw ruvo_exception(result_e::InvalidParameter,
                         format_text(L"Unknown enumeration value {} in {}", value, type_name));
}

int name_table_t::value_of(std::wstring_view name) const {
    if (const enum_entry_t* entry = find(name)) {
        return entry->value;
    }
    throw ruvo_exception(result_e::InvalidParameter,
                         format_text(L"No enumeration value for string {} in {}", name, type_name));
}

std::wstring name_table_t::name_or_unknown(int value) const {
    if (const enum_entry_t* entry = find(value)) {
        return std::wstring(entry->name);
    }
    return format_text(L"(unknown value {}/{:#x})", value, static_cast<unsigned>(value));
}

}  // namespace norv::ruvo
