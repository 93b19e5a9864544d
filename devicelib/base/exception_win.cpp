#include <windows.h>

#include "devicelib/base/exception.h"

namespace norv::ruvo {

std::error_code last_error_code() noexcept {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

}  // namespace norv::ruvo
