#include "devicelib/windows/com_io.h"

#include "devicelib/base/exception.h"
#include "devicelib/base/format.h"

namespace norv::ruvo {
namespace {

constexpr DWORD read_interval_ms = 20;

void apply_line_configuration(DCB& line) {
    line.BaudRate = CBR_115200;
    line.ByteSize = 8;
    line.Parity = NOPARITY;
    line.StopBits = ONESTOPBIT;

    line.fBinary = TRUE;
    line.fParity = TRUE;
    line.fOutxCtsFlow = TRUE;
    line.fTXContinueOnXoff = TRUE;
    line.fDtrControl = DTR_CONTROL_ENABLE;
    line.fRtsControl = RTS_CONTROL_ENABLE;

    line.fOutxDsrFlow = FALSE;
    line.fDsrSensitivity = FALSE;
    line.fOutX = FALSE;
    line.fInX = FALSE;
    line.fErrorChar = FALSE;
    line.fNull = FALSE;
    line.fAbortOnError = FALSE;
}

void require(BOOL succeeded, std::wstring_view message) {
    if (!succeeded) {
        throw ruvo_exception(result_e::DeviceIsInaccessible, format_text(message, last_error_code()));
    }
}

}  // namespace

ComIO::ComIO(const std::wstring& path, uint32_t input_length)
    : PDeviceIO(path, /*skip_hid_capabilities=*/true), input_length_(input_length) {
    DCB line{};
    line.DCBlength = sizeof(line);
    require(GetCommState(handle(), &line), L"ComIO::ComIO::GetComState: failed to query COM state, error {}");
    apply_line_configuration(line);
    require(SetCommState(handle(), &line), L"ComIO::ComIO::SetCommState: failed to set COM state, error {}");

    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = read_interval_ms;
    require(SetCommTimeouts(handle(), &timeouts),
            L"ComIO::ComIO::SetCommTimeouts: failed to set COM timeouts, error {}");
}

}  // namespace norv::ruvo
