/*
 * Turns the asynchronous requests of a HidHandle into blocking calls with a time limit. send_data
 * and recv_data wrap the start of a request in a callable; transfer runs it, waits for the
 * completion and hands back the outcome, which to_result maps to the library's codes. cancel_io
 * may come from another thread: it sets cancelled_, which stays set, so a transfer begun later
 * ends as IoAborted without reaching the handle.
 */
#include "tests/sim/channel/channel.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "devicelib/base/exception.h"

namespace sim {
namespace {

using norv::ruvo::hid_report_type_e;
using norv::ruvo::result_e;

result_e to_result(Status status) {
    switch (status) {
    case Status::Ok:
        return result_e::Success;
    case Status::TimedOut:
        return result_e::IoTimedOut;
    case Status::Cancelled:
        return result_e::IoAborted;
    case Status::Removed:
        return result_e::DeviceRemoved;
    case Status::Invalid:
    case Status::Refused:
        return result_e::InvalidParameter;
    default:
        return result_e::IoError;
    }
}

ReportType to_report_type(hid_report_type_e type) {
    return type == hid_report_type_e::Output    ? ReportType::Output
           : type == hid_report_type_e::Feature ? ReportType::Feature
                                                : ReportType::Input;
}

}  // namespace

Channel::Channel(UsbDevice& device, size_t collection) : handle_(device.open(collection)) {
    if (!handle_) {
        throw norv::ruvo::ruvo_exception(device.is_plugged() ? result_e::IoError : result_e::DeviceRemoved,
                                         L"The simulated device could not be opened");
    }
}

result_e Channel::send_data(const uint8_t* data, size_t size, size_t& transferred, transfer_timeout_t timeout) {
    const Bytes report(data, data + size);
    const Transfer written =
        transfer([&](HidHandle::Completion done) { return handle_->begin_write(report, std::move(done)); }, timeout);
    transferred = written.size;
    return to_result(written.status);
}

result_e Channel::recv_data(uint8_t* buffer, size_t size, size_t& transferred, transfer_timeout_t timeout) {
    // A report shorter than the buffer leaves zeros behind its data: 3 bytes read into 8 end as
    // those 3 and 5 zeros.
    std::fill_n(buffer, size, 0);
    const Transfer read =
        transfer([&](HidHandle::Completion done) { return handle_->begin_read(size, std::move(done)); }, timeout);
    std::copy(read.data.begin(), read.data.end(), buffer);
    transferred = read.size;
    return to_result(read.status);
}

result_e Channel::cancel_io() {
    // The flag goes first. Were cancel_all to run before it, a transfer could pass both looks at
    // the flag and start its request in between, and would then wait on uncancelled.
    cancelled_ = true;
    handle_->cancel_all();
    return result_e::Success;
}

Transfer Channel::transfer(const std::function<HidHandle::RequestId(HidHandle::Completion)>& begin,
                           transfer_timeout_t timeout) {
    if (cancelled_) {
        return {Status::Cancelled};
    }
    // The completion writes to these locals by reference, so transfer must not return before it
    // has run. The mutex is free during begin and cancel because the completion takes it.
    std::mutex mutex;
    std::condition_variable finished;
    std::optional<Transfer> outcome;
    const HidHandle::RequestId id = begin([&](const Transfer& transfer) {
        const std::lock_guard lock(mutex);
        outcome = transfer;
        // Notified under the lock, so the waiter cannot wake, return and destroy the condition
        // variable while this call still uses it.
        finished.notify_one();
    });
    // A cancel may have come between the look at the flag and the start, and found nothing pending to end.
    if (cancelled_) {
        handle_->cancel(id);
    }

    std::unique_lock lock(mutex);
    const auto is_finished = [&] { return outcome.has_value(); };
    if (!timeout) {
        finished.wait(lock, is_finished);
    } else if (!finished.wait_for(lock, *timeout, is_finished)) {
        lock.unlock();
        // Once `cancel` has returned the request is over, completion included. The device may have taken a write
        // meanwhile, and then it has not timed out: as with `CancelIoEx`, only the request's own outcome tells.
        handle_->cancel(id);
        lock.lock();
        // Cancelled has two causes here: the time limit, or a cancel_io that came as well. The
        // flag tells them apart, and cancel_io wins as IoAborted.
        if (outcome->status == Status::Cancelled && !cancelled_) {
            return {Status::TimedOut};
        }
    }
    return std::move(*outcome);
}

// Looks at buttons only and takes the first match; without one, report_id keeps its value.
result_e Channel::get_report_id_for_usage(hid_report_type_e type, uint16_t usage_page, uint16_t usage,
                                          uint8_t& report_id) {
    for (const ButtonCap& button : handle_->collection().buttons) {
        if (button.type == to_report_type(type) && button.usage_page == usage_page && button.usage == usage) {
            report_id = button.report_id;
            return result_e::Success;
        }
    }
    return result_e::IoNoInterface;
}

}  // namespace sim
