#pragma once

#include <windows.h>

// MinGW's header does not give its functions C linkage.
extern "C" {
#include <hidsdi.h>
}

#include <system_error>

#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"

namespace norv::ruvo::windows {

/// The report descriptor of an opened HID collection, in the form that the `HidP_` functions read.
class PreparsedData {
public:
    explicit PreparsedData(HANDLE device) noexcept {
        if (!HidD_GetPreparsedData(device, &data_)) {
            error_ = last_error_code();
            data_ = nullptr;
        }
    }

    PreparsedData(const PreparsedData&) = delete;
    PreparsedData& operator=(const PreparsedData&) = delete;

    ~PreparsedData() {
        if (data_ != nullptr && !HidD_FreePreparsedData(data_)) {
            log_critical(L"PreparsedData::~PreparsedData: Unable to free preparsed data: {}", last_error_code());
        }
    }

    PHIDP_PREPARSED_DATA get() const noexcept { return data_; }
    explicit operator bool() const noexcept { return data_ != nullptr; }

    /// Why there is no data.
    std::error_code error() const noexcept { return error_; }

private:
    PHIDP_PREPARSED_DATA data_ = nullptr;
    std::error_code error_;
};

}  // namespace norv::ruvo::windows
