#pragma once

#include <windows.h>

#include <utility>

namespace norv::ruvo::windows {

/// Owns a kernel handle. Windows reports failure as null or as INVALID_HANDLE_VALUE; both count as no handle.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) noexcept : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}

    UniqueHandle& operator=(UniqueHandle other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }

    ~UniqueHandle() {
        if (*this) {
            CloseHandle(handle_);
        }
    }

    HANDLE get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

/// Opens a device interface for overlapped reading and writing, shared with other programs. On failure the thread's
/// last error tells why.
inline UniqueHandle open_device(const wchar_t* path) noexcept {
    return UniqueHandle(CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
}

}  // namespace norv::ruvo::windows
