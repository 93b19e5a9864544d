/*
 * Each input byte is compared with the one before it: a button bit that was set and is now clear
 * yields one event. The hook switch is compared with the state last reported instead, because an
 * off-hook can be held back and must still count as new on the next report.
 */
#include "headset/input_report_parser.h"

#include "headset/log_text.h"

namespace wendle {
namespace {

using Input = norv::ruvo::CallControl::Input;

struct Button {
    Input input;
    const char* logText;
};

/// In the order in which the releases of one report are delivered.
constexpr Button kButtons[] = {
    {Input::Flash, "Sending Flash Event"},
    {Input::Mute, "Sending Mute Event"},
    {Input::Redial, "Sending Redial Event"},
    {Input::Drop, "Sending Drop Event"},
};

constexpr bool IsSet(HeadsetInputByte f_nReport, Input f_eInput) {
    return (f_nReport & static_cast<HeadsetInputByte>(f_eInput)) != 0;
}

}  // namespace

std::vector<InputEvent> CInputReportParser::Parse(HeadsetInputByte f_nReport) {
    m_log.Debug(Concat("Parsing input report -> ", std::to_string(f_nReport)));

    std::vector<InputEvent> l_vecEvents;
    for (const Button& l_button : kButtons) {
        if (IsSet(m_nPrevious, l_button.input) && !IsSet(f_nReport, l_button.input)) {
            m_log.Debug(l_button.logText);
            l_vecEvents.emplace_back(l_button.input, false);
        }
    }
    m_nPrevious = f_nReport;

    // If Flash was held and the new byte has only the hook bit, just the Flash release is reported
    // and m_bOffHook stays false. The next byte with the hook bit and no release then yields the
    // off-hook.
    const bool l_bOffHook = IsSet(f_nReport, Input::HookSwitch);
    if (m_bOffHook && !l_bOffHook) {
        m_log.Info("On Hook Event");
        m_bOffHook = false;
        l_vecEvents.emplace(l_vecEvents.begin(), Input::HookSwitch, false);
    } else if (!m_bOffHook && l_bOffHook && l_vecEvents.empty()) {
        m_log.Info("Off Hook Event");
        m_bOffHook = true;
        l_vecEvents.emplace_back(Input::HookSwitch, true);
    }
    return l_vecEvents;
}

}  // namespace wendle
