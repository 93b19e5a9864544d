#include "tests/sim/channel/channel.h"

#include <algorithm>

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
    const Transfer transfer = handle_->write(Bytes(data, data + size), timeout);
    transferred = transfer.size;
    return to_result(transfer.status);
}

result_e Channel::recv_data(uint8_t* buffer, size_t size, size_t& transferred, transfer_timeout_t timeout) {
    std::fill_n(buffer, size, 0);
    const Transfer transfer = handle_->read(size, timeout);
    std::copy(transfer.data.begin(), transfer.data.end(), buffer);
    transferred = transfer.size;
    return to_result(transfer.status);
}

result_e Channel::cancel_io() {
    handle_->shut();
    return result_e::Success;
}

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
