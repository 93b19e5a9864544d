/*
 * Builds the exceptions that carry a result_e and translates Win32 error numbers into such
 * results. A ruvo_system_error gets its code from that translation and its text from the caller's
 * message and the system's.
 */
#include "devicelib/base/exception.h"

#include <utility>

#include "devicelib/base/log.h"
#include "devicelib/base/text.h"

namespace norv::ruvo {
namespace {

struct win32_error_t {
    std::uint32_t number;
    result_e result;
};

// Searched from the top for an exact number, so the order does not matter as long as no number
// appears twice.
constexpr win32_error_t win32_errors[] = {
    {0, result_e::Success},            // ERROR_SUCCESS
    {2, result_e::DeviceRemoved},      // ERROR_FILE_NOT_FOUND
    {13, result_e::IoError},           // ERROR_INVALID_DATA
    {23, result_e::IoCRCError},        // ERROR_CRC
    {31, result_e::IoError},           // ERROR_GEN_FAILURE
    {55, result_e::DeviceRemoved},     // ERROR_DEV_NOT_EXIST
    {87, result_e::InvalidParameter},  // ERROR_INVALID_PARAMETER
    {121, result_e::IoTimedOut},       // ERROR_SEM_TIMEOUT
    {258, result_e::IoTimedOut},       // WAIT_TIMEOUT
    {433, result_e::DeviceRemoved},    // ERROR_NO_SUCH_DEVICE
    {995, result_e::IoAborted},        // ERROR_OPERATION_ABORTED
    {997, result_e::IoPending},        // ERROR_IO_PENDING
    {1167, result_e::DeviceRemoved},   // ERROR_DEVICE_NOT_CONNECTED
    {1168, result_e::IoNotFound},      // ERROR_NOT_FOUND
    {1170, result_e::IoNotFound},      // ERROR_SET_NOT_FOUND
    {1617, result_e::DeviceRemoved},   // ERROR_DEVICE_REMOVED
};

}  // namespace

ruvo_exception::ruvo_exception(result_e code, std::wstring message)
    : code_(code), message_(std::move(message)), utf8_message_(to_utf8_string(message_)) {}

ruvo_system_error::ruvo_system_error(std::error_code error, std::wstring_view message)
    : ruvo_exception(win32_error_to_result(static_cast<std::uint32_t>(error.value())),
                     format_text(L"ruvo_system_error exception: '{}', OS error message: '{}'", message, error)) {}

result_e win32_error_to_result(std::uint32_t error) noexcept {
    for (const win32_error_t& known : win32_errors) {
        if (known.number == error) {
            return known.result;
        }
    }
    // A number outside the table, such as 5, is logged and becomes IoError, never Success.
    log_critical(L"PDeviceIO:: unexpected error code {} - fix in source code", error);
    return result_e::IoError;
}

}  // namespace norv::ruvo
