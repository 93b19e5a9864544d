#include "devicelib/windows/p_device_io.h"

#include <algorithm>
#include <array>

#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"
#include "devicelib/base/text.h"

namespace norv::ruvo {

using windows::PreparsedData;

struct PDeviceIO::operation_t {
    const wchar_t* name;
    const wchar_t* no_event_message;
    bool expects_timeout;
};

struct PDeviceIO::request_t {
    const operation_t& operation;
    const DWORD size;
    const transfer_timeout_t timeout;
    OVERLAPPED overlapped{};
    DWORD transferred = 0;  ///< Windows 7 wants room for it already when a read or a write starts.

    long long timeout_ms() const { return timeout ? timeout->count() : 0; }
    DWORD wait_time() const {
        return timeout ? static_cast<DWORD>(std::clamp<long long>(timeout->count(), 0, INFINITE)) : INFINITE;
    }
};

namespace {

DWORD to_dword(size_t size) {
    return static_cast<DWORD>(std::min<size_t>(size, MAXDWORD));
}

/// A call that fails without saying why has still failed.
DWORD last_failure() {
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? error : ERROR_INVALID_DATA;
}

HIDP_REPORT_TYPE to_windows(hid_report_type_e type) {
    switch (type) {
    case hid_report_type_e::Output:
        return HidP_Output;
    case hid_report_type_e::Feature:
        return HidP_Feature;
    default:
        return HidP_Input;
    }
}

void log_wait_failure(const wchar_t* operation, DWORD error, long long timeout_ms) {
    switch (error) {
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_REMOVED:
        break;
    case ERROR_OPERATION_ABORTED:
        log_information(L"perform_async_io: hid {}: operation aborted, error {}", operation, error);
        break;
    case WAIT_TIMEOUT:
        log_information(L"perform_async_io: {}: timeout after {} ms", operation, timeout_ms);
        break;
    default:
        log_error(L"perform_async_io: hid {}: error [{}] while waiting for overlapped results", operation, error);
    }
}

}  // namespace

PDeviceIO::PDeviceIO(const std::wstring& path, bool skip_hid_capabilities)
    : get_overlapped_result_ex_(L"kernel32.dll", "GetOverlappedResultEx"), handle_(windows::open_device(path.c_str())) {
    if (!handle_) {
        const std::error_code error = last_error_code();
        log_error(L"PDeviceIO::open_file(): PDeviceIO could not CreateFile for path '{}': {}", path, error);
        throw ruvo_system_error(error, L"PDeviceIO could not CreateFile");
    }
    if (!skip_hid_capabilities) {
        get_hid_capabilities();
    }
}

PDeviceIO::~PDeviceIO() {
    cancel_io();
}

void PDeviceIO::get_hid_capabilities() {
    const PreparsedData data(handle());
    if (!data) {
        log_error(L"PDeviceIO::get_hid_capabilities: HidD_GetPreprasedData failed: {}", data.error());
        throw ruvo_system_error(data.error(), L"Could not request device HID pre-parsed data");
    }
    // The parser need not set the last error, and an old one could pass for the removal of the device.
    SetLastError(ERROR_SUCCESS);
    if (HidP_GetCaps(data.get(), &capabilities_) != HIDP_STATUS_SUCCESS) {
        const std::error_code error(static_cast<int>(last_failure()), std::system_category());
        log_error(L"PDeviceIO::get_hid_capabilities: HidP_GetCaps failed: {}", error);
        throw ruvo_system_error(error, L"Could not request device HID caps");
    }
    log_information(L"DeviceIO: detected feature size: {}, in/out report size: {}/{}",
                    capabilities_.FeatureReportByteLength, capabilities_.InputReportByteLength,
                    capabilities_.OutputReportByteLength);
}

result_e PDeviceIO::check_usable() const noexcept {
    if (removed_) {
        return result_e::DeviceRemoved;
    }
    return cancelled_ ? result_e::IoAborted : result_e::Success;
}

result_e PDeviceIO::to_result(DWORD error) noexcept {
    const result_e result = win32_error_to_result(error);
    if (result == result_e::DeviceRemoved) {
        removed_ = true;
    }
    return result;
}

template <class Start>
result_e PDeviceIO::transfer(const operation_t& operation, size_t size, size_t& transferred, transfer_timeout_t timeout,
                             Start start) {
    transferred = 0;
    if (const result_e result = check_usable(); result != result_e::Success) {
        return result;
    }
    const windows::UniqueHandle event(CreateEventW(nullptr, /*bManualReset=*/TRUE, /*bInitialState=*/TRUE, nullptr));
    if (!event) {
        log_critical(operation.no_event_message, last_error_code());
        return result_e::GenericFailure;
    }
    request_t request{operation, to_dword(size), timeout};
    request.overlapped.hEvent = event.get();

    const result_e result = handle_readwrite(start(request) != FALSE, request);
    if (result == result_e::Success) {
        transferred = request.transferred;
    }
    return result;
}

result_e PDeviceIO::handle_readwrite(bool finished_at_once, request_t& request) {
    // With overlapped I/O only the finished request has a reliable count, so even an immediate success is looked up.
    DWORD error = finished_at_once ? get_result(request, /*wait=*/true) : last_failure();
    if (error == ERROR_IO_PENDING) {
        error = perform_async_io(request);
    }
    if (error == ERROR_SUCCESS) {
        return result_e::Success;
    }
    if (error != WAIT_TIMEOUT && error != ERROR_NOT_FOUND && error != ERROR_SET_NOT_FOUND) {
        log_error(
            L"PDeviceIO::handle_readwrite: {} command failed with error code {} [size={}, actual={}], timeout={}, thread_id={}",
            request.operation.name, error, request.size, request.transferred, request.timeout_ms(),
            GetCurrentThreadId());
    }
    return to_result(error);
}

DWORD PDeviceIO::perform_async_io(request_t& request) {
    // A cancel may have come between `check_usable` and the start of the request, and found nothing to end.
    if (cancelled_) {
        CancelIoEx(handle(), &request.overlapped);
    }
    if (!request.timeout && request.operation.expects_timeout) {
        log_critical(L"PDeviceIO::perform_async_io: no timeout is specified for '{}', consider changing that",
                     request.operation.name);
    }

    DWORD error = wait_for_result(request, request.wait_time());
    // The request lives on the caller's stack, so it is also taken back when the wait itself has failed.
    if (error == ERROR_IO_INCOMPLETE || error == WAIT_TIMEOUT || error == ERROR_IO_PENDING ||
        !HasOverlappedIoCompleted(&request.overlapped)) {
        error = cancel_timed_out(request);
    }
    if (error != ERROR_SUCCESS) {
        log_wait_failure(request.operation.name, error, request.timeout_ms());
    }
    return error;
}

DWORD PDeviceIO::wait_for_result(request_t& request, DWORD wait_time) {
    if (get_overlapped_result_ex_) {
        const BOOL succeeded = get_overlapped_result_ex_(handle(), &request.overlapped, &request.transferred, wait_time,
                                                         /*bAlertable=*/FALSE);
        return succeeded ? ERROR_SUCCESS : last_failure();
    }
    const DWORD error = get_result(request, /*wait=*/false);
    if (error == ERROR_IO_INCOMPLETE && wait_time != 0 &&
        WaitForSingleObject(request.overlapped.hEvent, wait_time) == WAIT_OBJECT_0) {
        return get_result(request, /*wait=*/true);
    }
    return error;
}

DWORD PDeviceIO::cancel_timed_out(request_t& request) {
    const wchar_t* const name = request.operation.name;
    log_information(L"perform_async_io: {} timeout [{} ms], canceling I/O request...", name, request.timeout_ms());

    // Cancelling only asks. The request may complete all the same, and its bytes must not be lost.
    DWORD error = ERROR_SUCCESS;
    if (CancelIoEx(handle(), &request.overlapped)) {
        error = get_result(request, /*wait=*/true);
        log_information(L"perform_async_io: {} I/O request canceled [err: {}]", name, error);
        if (error == ERROR_OPERATION_ABORTED) {
            return WAIT_TIMEOUT;
        }
    } else if (const DWORD refusal = GetLastError();
               refusal != ERROR_NOT_FOUND || get_result(request, /*wait=*/false) != ERROR_SUCCESS) {
        log_error(L"perform_async_io: failed to cancel I/O request, err: {}, waiting for actual completion...",
                  refusal);
        error = get_result(request, /*wait=*/true);
        log_information(L"perform_async_io: {} I/O request finally completed [err: {}]", name, error);
    }
    if (error == ERROR_SUCCESS) {
        log_information(L"perform_async_io: {} I/O request actually completed, {} bytes", name, request.transferred);
    }
    return error;
}

DWORD PDeviceIO::get_result(request_t& request, bool wait) {
    return GetOverlappedResult(handle(), &request.overlapped, &request.transferred, wait) ? ERROR_SUCCESS
                                                                                          : last_failure();
}

result_e PDeviceIO::send_data(const uint8_t* data, size_t size, size_t& transferred, transfer_timeout_t timeout) {
    static constexpr operation_t write{L"write", L"PDeviceIO::send_data: could not create event: {}", true};
    return transfer(write, size, transferred, timeout, [&](request_t& request) {
        return WriteFile(handle(), data, request.size, &request.transferred, &request.overlapped);
    });
}

result_e PDeviceIO::recv_data(uint8_t* buffer, size_t size, size_t& transferred, transfer_timeout_t timeout) {
    static constexpr operation_t read{L"read", L"PDeviceIO::recv_data: could not create event: {}", false};
    return transfer(read, size, transferred, timeout, [&](request_t& request) {
        std::fill_n(buffer, size, 0);
        return ReadFile(handle(), buffer, request.size, &request.transferred, &request.overlapped);
    });
}

result_e PDeviceIO::device_control(uint32_t code, const void* in, uint32_t in_size, void* out, uint32_t out_size,
                                   uint32_t& returned, transfer_timeout_t timeout, bool clear_output) {
    static constexpr operation_t ioctl{L"ioctl", L"PDeviceIO::device_control: could not create event: {}", false};
    size_t transferred = 0;
    const result_e result = transfer(ioctl, out_size, transferred, timeout, [&](request_t& request) {
        if (clear_output) {
            std::fill_n(static_cast<uint8_t*>(out), out_size, 0);
        }
        return DeviceIoControl(handle(), code, const_cast<void*>(in), in_size, out, out_size, nullptr,
                               &request.overlapped);
    });
    returned = static_cast<uint32_t>(transferred);
    return result;
}

result_e PDeviceIO::cancel_io() {
    cancelled_ = true;
    if (CancelIoEx(handle(), nullptr)) {
        return result_e::Success;
    }
    const DWORD error = last_failure();
    if (error == ERROR_NOT_FOUND) {
        return result_e::Success;
    }
    const result_e result = to_result(error);
    log_critical(L"PDeviceIO::cancel_io: Unexpected error from CancelIoEx: {}, returning {}", error, result);
    return result;
}

result_e PDeviceIO::control_transfer(hid_control_t control, const void* report, size_t size) {
    if (const result_e result = check_usable(); result != result_e::Success) {
        return result;
    }
    if (control(handle(), const_cast<void*>(report), to_dword(size))) {
        return result_e::Success;
    }
    const DWORD error = last_failure();
    log_error(L"DeviceIO: {} IOCTL failed with result: {}", L"ioctl", error);
    return to_result(error);
}

result_e PDeviceIO::set_feature(const void* report, size_t size) {
    return control_transfer(HidD_SetFeature, report, size);
}

result_e PDeviceIO::get_feature(void* report, size_t size) {
    return control_transfer(HidD_GetFeature, report, size);
}

result_e PDeviceIO::send_output_report(const uint8_t* report, size_t size, size_t& transferred,
                                       transfer_timeout_t timeout) {
    if (output_report_mode_ == report_mode_e::Interrupt) {
        return send_data(report, size, transferred, timeout);
    }
    transferred = size;
    return control_transfer(HidD_SetOutputReport, report, size);
}

result_e PDeviceIO::recv_input_report(uint8_t* buffer, size_t size, size_t& transferred, transfer_timeout_t timeout) {
    if (input_report_mode_ == report_mode_e::Interrupt) {
        return recv_data(buffer, size, transferred, timeout);
    }
    transferred = size;
    return control_transfer(HidD_GetInputReport, buffer, size);
}

result_e PDeviceIO::get_report_descriptor(std::vector<uint8_t>&) {
    log_error(L"PDeviceIO::get_report_descriptor: not implemented");
    return result_e::NotImplemented;
}

result_e PDeviceIO::get_report_id_for_usage(hid_report_type_e type, uint16_t usage_page, uint16_t usage,
                                            uint8_t& report_id) {
    const PreparsedData data(handle());
    if (!data) {
        log_error(L"PDeviceIO::get_report_id_for_usage(): HidD_GetPreparsedData failed: {}", data.error());
        return result_e::IoNoInterface;
    }
    HIDP_BUTTON_CAPS button{};
    USHORT count = 1;
    if (HidP_GetSpecificButtonCaps(to_windows(type), usage_page, /*LinkCollection=*/0, usage, &button, &count,
                                   data.get()) != HIDP_STATUS_SUCCESS) {
        log_error(L"PDeviceIO::get_report_id_for_usage(): HidP_GetCaps failed: {}", last_error_code());
        return result_e::IoNoInterface;
    }
    report_id = button.ReportID;
    return result_e::Success;
}

result_e PDeviceIO::get_indexed_string(std::wstring& text, uint32_t index) {
    std::array<wchar_t, 128> buffer{};
    if (!HidD_GetIndexedString(handle(), index, buffer.data(), sizeof(buffer))) {
        return to_result(last_failure());
    }
    text = to_wide_string(buffer.data(), buffer.size());
    return result_e::Success;
}

}  // namespace norv::ruvo
