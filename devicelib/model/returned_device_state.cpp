#include "devicelib/model/returned_device_state.h"

#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"
#include "devicelib/base/sync_token.h"

namespace norv::ruvo {

void ReturnedDeviceState::request_reboot(reboot_reason_e reason) {
    const std::lock_guard lock(mutex_);
    reboot_reason_ = reason;
    // A return that came too late for the previous wait says nothing about this reboot.
    did_return_ = false;
}

std::optional<reboot_reason_e> ReturnedDeviceState::reboot_reason() const {
    const std::lock_guard lock(mutex_);
    return reboot_reason_;
}

void ReturnedDeviceState::signal_return() {
    const std::lock_guard lock(mutex_);
    did_return_ = true;
    changed_.notify_all();
}

bool ReturnedDeviceState::wait_for_return(const std::chrono::milliseconds& timeout) {
    std::unique_lock lock(mutex_);
    const bool ended =
        changed_.wait_until(lock, SyncToken::deadline_after(timeout), [this] { return did_return_ || cancelled_; });
    log_information(L"ReturnedDeviceState::wait_for_return: did_device_return={}, set reboot_requested flag to false",
                    ended);
    did_return_ = false;
    reboot_reason_.reset();
    if (cancelled_) {
        throw ruvo_exception(
            result_e::DeviceDidNotReturn,
            L"ReturnedDeviceState::wait_for_return: Wait was cancelled. Device is probably about to be removed");
    }
    return ended;
}

bool ReturnedDeviceState::sleep_for(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, duration, [this] { return cancelled_; });
}

void ReturnedDeviceState::cancel() {
    const std::lock_guard lock(mutex_);
    cancelled_ = true;
    changed_.notify_all();
}

bool ReturnedDeviceState::cancelled() const {
    const std::lock_guard lock(mutex_);
    return cancelled_;
}

}  // namespace norv::ruvo
