#include "devicelib/base/format.h"

#include <fmt/args.h>
#include <fmt/chrono.h>

#include "devicelib/base/formatters.h"
#include "devicelib/base/text.h"

namespace norv::ruvo {
namespace {

struct ArgumentStore {
    void operator()(std::string_view utf8_text) { values.push_back(utf8_to_wide_string(utf8_text)); }
    void operator()(const auto& value) { values.push_back(value); }

    fmt::dynamic_format_arg_store<fmt::wformat_context> values;
};

}  // namespace

std::wstring vformat_text(std::wstring_view format, format_arguments_t arguments) {
    ArgumentStore store;
    store.values.reserve(arguments.size(), 0);
    for (const format_argument_t& argument : arguments) {
        std::visit(store, argument.value());
    }
    return fmt::vformat(fmt::wstring_view(format), fmt::wformat_args(store.values));
}

}  // namespace norv::ruvo
