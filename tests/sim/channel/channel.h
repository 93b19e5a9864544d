#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "devicelib/io/device_io.h"
#include "tests/sim/usb_device.h"

namespace sim {

/// One collection of a simulated device as a channel of the library, with no operating system in between. The handle
/// below it cancels only the requests that are pending, as `CancelIoEx` does; refusing every later transfer is the
/// channel's own promise, kept the way the Windows channel keeps it.
class Channel : public norv::ruvo::DeviceIO {
public:
    using result_e = norv::ruvo::result_e;
    using transfer_timeout_t = norv::ruvo::transfer_timeout_t;

    /// Throws `ruvo_exception` when the collection cannot be opened.
    Channel(UsbDevice& device, size_t collection);

    result_e send_data(const uint8_t* data, size_t size, size_t& transferred, transfer_timeout_t timeout) override;
    result_e recv_data(uint8_t* buffer, size_t size, size_t& transferred, transfer_timeout_t timeout) override;
    result_e cancel_io() override;

    result_e send_output_report(const uint8_t* report, size_t size, size_t& transferred,
                                transfer_timeout_t timeout) override {
        return send_data(report, size, transferred, timeout);
    }
    result_e recv_input_report(uint8_t* buffer, size_t size, size_t& transferred, transfer_timeout_t timeout) override {
        return recv_data(buffer, size, transferred, timeout);
    }

    size_t get_output_report_length() const override { return handle_->collection().output_length; }
    size_t get_input_report_length() const override { return handle_->collection().input_length; }
    size_t get_feature_report_length() const override { return handle_->collection().feature_length; }
    result_e get_report_id_for_usage(norv::ruvo::hid_report_type_e type, uint16_t usage_page, uint16_t usage,
                                     uint8_t& report_id) override;

    // Nothing asks a native build for these.
    result_e set_feature(const void*, size_t) override { return result_e::NotImplemented; }
    result_e get_feature(void*, size_t) override { return result_e::NotImplemented; }
    result_e get_report_descriptor(std::vector<uint8_t>&) override { return result_e::NotImplemented; }
    result_e get_indexed_string(std::wstring&, uint32_t) override { return result_e::NotImplemented; }

private:
    Transfer transfer(const std::function<HidHandle::RequestId(HidHandle::Completion)>& begin,
                      transfer_timeout_t timeout);

    const std::unique_ptr<HidHandle> handle_;
    std::atomic<bool> cancelled_ = false;
};

}  // namespace sim
