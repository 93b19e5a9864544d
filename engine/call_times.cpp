#include "engine/call_times.h"

#include <array>
#include <cstdio>

namespace wendle {
namespace {

using namespace std::chrono;

// Spelled out because gmtime and asctime write to buffers that the host shares, and strftime follows its locale.
std::string FormatTime(system_clock::time_point f_time) {
    static constexpr std::array kWeekdays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const sys_days l_day = floor<days>(f_time);
    const year_month_day l_date(l_day);
    const auto l_nSecond = static_cast<int>(floor<seconds>(f_time - l_day).count());

    std::array<char, 64> l_text{};
    std::snprintf(l_text.data(), l_text.size(), "%s %s %02u %02d:%02d:%02d %04d\n",
                  kWeekdays.at(weekday(l_day).c_encoding()), kMonths.at(static_cast<unsigned>(l_date.month()) - 1),
                  static_cast<unsigned>(l_date.day()), l_nSecond / 3600, l_nSecond / 60 % 60, l_nSecond % 60,
                  static_cast<int>(l_date.year()));
    return l_text.data();
}

}  // namespace

CallTimes FormatCallTimes(system_clock::time_point f_now, milliseconds f_duration) {
    return {.end = FormatTime(f_now), .start = FormatTime(f_now - f_duration)};
}

}  // namespace wendle
