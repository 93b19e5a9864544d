#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "devicelib/io/device_io.h"
#include "devicelib/windows/dynamic_link_function.h"
#include "devicelib/windows/preparsed_data.h"
#include "devicelib/windows/unique_handle.h"

namespace norv::ruvo {

/// A device interface opened as an overlapped file. It needs no lock: every transfer has a request of its own, and
/// does not return while the driver still holds that request.
class PDeviceIO : public DeviceIO {
public:
    /// Throws `ruvo_system_error`. Without the HID capabilities, which only a HID collection has, every length is 0.
    PDeviceIO(const std::wstring& path, bool skip_hid_capabilities);
    ~PDeviceIO() override;

    result_e send_data(const uint8_t* data, size_t size, size_t& transferred, transfer_timeout_t timeout) override;
    result_e recv_data(uint8_t* buffer, size_t size, size_t& transferred, transfer_timeout_t timeout) override;
    result_e cancel_io() final;

    result_e set_feature(const void* report, size_t size) override;
    result_e get_feature(void* report, size_t size) override;
    result_e send_output_report(const uint8_t* report, size_t size, size_t& transferred,
                                transfer_timeout_t timeout) override;
    result_e recv_input_report(uint8_t* buffer, size_t size, size_t& transferred, transfer_timeout_t timeout) override;
    result_e get_report_descriptor(std::vector<uint8_t>& descriptor) override;
    result_e get_report_id_for_usage(hid_report_type_e type, uint16_t usage_page, uint16_t usage,
                                     uint8_t& report_id) override;
    result_e get_indexed_string(std::wstring& text, uint32_t index) override;

    size_t get_feature_report_length() const override { return capabilities_.FeatureReportByteLength; }
    size_t get_output_report_length() const override { return capabilities_.OutputReportByteLength; }
    size_t get_input_report_length() const override { return capabilities_.InputReportByteLength; }

    /// A request to the driver. `in` and `out` may be one buffer, unless `clear_output` has it zeroed first.
    result_e device_control(uint32_t code, const void* in, uint32_t in_size, void* out, uint32_t out_size,
                            uint32_t& returned, transfer_timeout_t timeout, bool clear_output);

protected:
    HANDLE handle() const noexcept { return handle_.get(); }

private:
    struct operation_t;
    struct request_t;
    using hid_control_t = BOOLEAN(NTAPI*)(HANDLE, PVOID, ULONG);

    void get_hid_capabilities();

    /// `Success` until the device is gone or the channel cancelled.
    result_e check_usable() const noexcept;

    /// The result for a Windows error, remembering one which says that the device is gone.
    result_e to_result(DWORD error) noexcept;

    template <class Start>
    result_e transfer(const operation_t& operation, size_t size, size_t& transferred, transfer_timeout_t timeout,
                      Start start);
    result_e handle_readwrite(bool finished_at_once, request_t& request);
    result_e control_transfer(hid_control_t control, const void* report, size_t size);

    // Each of these answers the request's Windows error, which is 0 for success.
    DWORD perform_async_io(request_t& request);
    DWORD wait_for_result(request_t& request, DWORD wait_time);
    DWORD cancel_timed_out(request_t& request);
    DWORD get_result(request_t& request, bool wait);

    std::atomic<bool> removed_ = false;
    std::atomic<bool> cancelled_ = false;
    HIDP_CAPS capabilities_{};
    const windows::DynamicLinkFunction<decltype(GetOverlappedResultEx)> get_overlapped_result_ex_;  ///< From Windows 8.
    windows::UniqueHandle handle_;
};

}  // namespace norv::ruvo
