#pragma once

#include "devicelib/base/named_enum.h"

namespace norv::ruvo {

// clang-format off
RUVO_ENUM_AS("Logger::warning_level_e", log_level_e, int,
    All = 0,
    Trace = 1,
    Debug = 5,
    Information = 10,
    Warning = 50,
    Error = 100,
    Critical = 500,
    None = 1000,
);
// clang-format on

/// The sink of the device library's log, installed with `set_logger`. It is called from many threads at once and
/// receives every message: filtering by level is the sink's business.
///
/// The formats are printf formats in the Windows convention, in which `%s` is a WIDE string. The standard `vswprintf`
/// would read it as a narrow one, so format them with `format_wide_printf` from "devicelib/base/wide_printf.h".
class Logger {
public:
    using warning_level_e = log_level_e;

    virtual ~Logger() = default;

    virtual void set_warning_level(warning_level_e threshold) = 0;
    virtual void trace(const wchar_t* format, ...) = 0;
    virtual void debug(const wchar_t* format, ...) = 0;
    virtual void information(const wchar_t* format, ...) = 0;
    virtual void warning(const wchar_t* format, ...) = 0;
    virtual void error(const wchar_t* format, ...) = 0;
    virtual void critical(const wchar_t* format, ...) = 0;
};

}  // namespace norv::ruvo
