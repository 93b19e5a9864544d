#pragma once

#include <velk/logger.h>

#include <functional>
#include <string>

namespace velk::common {

/// Where a shared mechanism writes its owner's log lines, each at a LogLevel.
using LogFunction = std::function<void(int f_nLevel, const std::string& f_strText)>;

}  // namespace velk::common
