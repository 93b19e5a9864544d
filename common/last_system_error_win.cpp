#include "common/last_system_error.h"

#include <windows.h>

void velk::common::ClearLastSystemError() noexcept {
    SetLastError(ERROR_SUCCESS);
}
