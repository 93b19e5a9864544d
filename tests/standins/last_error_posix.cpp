#include <cerrno>

#include "devicelib/base/exception.h"

namespace norv::ruvo {

std::error_code last_error_code() noexcept {
    return {errno, std::system_category()};
}

}  // namespace norv::ruvo
