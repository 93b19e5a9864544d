#include <cerrno>

#include "common/last_system_error.h"

void velk::common::ClearLastSystemError() noexcept {
    errno = 0;
}
