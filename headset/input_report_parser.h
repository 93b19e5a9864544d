#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "common/host_log.h"
#include "devicelib/io/call_control.h"

namespace wendle {

/// The bits of norv::ruvo::CallControl::Input; the others are ignored.
using HeadsetInputByte = std::uint8_t;

/// An input and its new state: true for off hook, false for on hook and for a button, which fires on release.
using InputEvent = std::pair<norv::ruvo::CallControl::Input, bool>;

/// Turns a headset's successive input bytes into events.
class IInputReportParser {
public:
    virtual ~IInputReportParser() = default;

    /// An on-hook comes before the releases of the same report. An off-hook is only ever reported alone: beside a
    /// release it waits for the next report.
    virtual std::vector<InputEvent> Parse(HeadsetInputByte f_nReport) = 0;
};

class CInputReportParser final : public IInputReportParser {
public:
    explicit CInputReportParser(velk::callcontrol::sdk::ILogger* f_pLogger) : m_log(f_pLogger) {}

    std::vector<InputEvent> Parse(HeadsetInputByte f_nReport) override;

private:
    const velk::common::HostLog m_log;
    HeadsetInputByte m_nPrevious = 0;  ///< Tells which buttons are held down.
    bool m_bOffHook = false;           ///< As last reported.
};

}  // namespace wendle
