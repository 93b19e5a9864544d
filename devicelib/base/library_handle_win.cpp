#include <windows.h>

#include "devicelib/base/exception.h"
#include "devicelib/base/library_handle.h"
#include "devicelib/base/log.h"

namespace norv::ruvo {

LibraryHandle::LibraryHandle(const std::wstring& path) : module_(LoadLibraryW(path.c_str())) {
    if (module_ == nullptr) {
        log_error(L"LibraryHandle:Unable to load library: '{}': {}", path, last_error_code());
    }
}

LibraryHandle::~LibraryHandle() {
    if (module_ != nullptr) {
        FreeLibrary(module_);
    }
}

}  // namespace norv::ruvo
