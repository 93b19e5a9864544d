#pragma once

#include <exception>
#include <string>

#include "common/host_log.h"

namespace wendle {

/// Runs a call of the host's listener. What it throws is logged, so that the steps behind it still happen.
template <typename Call>
void CallListener(const velk::common::HostLog& f_log, Call&& f_call) {
    try {
        f_call();
    } catch (const std::exception& l_error) {
        f_log.Error(std::string("The call control listener threw an exception: ") + l_error.what());
    } catch (...) {
        f_log.Error("The call control listener threw an exception");
    }
}

}  // namespace wendle
