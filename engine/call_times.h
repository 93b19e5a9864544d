#pragma once

#include <chrono>
#include <string>

namespace wendle {

struct CallTimes {
    std::string end;
    std::string start;
};

/// The times of a call that ends now, in UTC and in the layout of the Windows C runtime's asctime:
/// "Wed Jan 02 02:03:55 1980\n".
CallTimes FormatCallTimes(std::chrono::system_clock::time_point f_now, std::chrono::milliseconds f_duration);

}  // namespace wendle
