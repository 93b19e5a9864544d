#pragma once

#include <velk/logger.h>

#include <string>

#include "headset/ruvo_logger.h"
#include "tests/fuzz/harness.h"

namespace fuzz {

/// Has the device library format its messages from now on, and makes a finding of one that does not fit its arguments.
/// Most of them are written only when a device misbehaves.
inline void check_device_log() {
    static class : public velk::callcontrol::sdk::ILogger {
        void Log(int, const std::string& line) override {
            FUZZ_CHECK(line.find("cannot be formatted") == std::string::npos);
        }
    } log;
    wendle::InstallRUVOLogger(&log, true);
}

}  // namespace fuzz
