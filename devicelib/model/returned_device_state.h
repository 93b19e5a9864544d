#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace norv::ruvo {

enum class reboot_reason_e { Settings = 0, FirmwareUpdate = 1 };

/// Where threads wait for a device: for its return from a planned reboot, or between two looks for one of its parts.
class ReturnedDeviceState {
public:
    void request_reboot(reboot_reason_e reason);
    bool reboot_requested() const { return reboot_reason().has_value(); }
    /// Empty unless a reboot is expected.
    std::optional<reboot_reason_e> reboot_reason() const;

    void signal_return();

    /// Whether the device returned in time. Either way the reboot is no longer expected afterwards.
    /// Throws `ruvo_exception` with `DeviceDidNotReturn` when cancelled.
    bool wait_for_return(const std::chrono::milliseconds& timeout);

    /// False when cancelled.
    bool sleep_for(std::chrono::milliseconds duration);

    /// Ends every wait, present and future.
    void cancel();
    bool cancelled() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<reboot_reason_e> reboot_reason_;
    bool did_return_ = false;
    bool cancelled_ = false;
};

}  // namespace norv::ruvo
