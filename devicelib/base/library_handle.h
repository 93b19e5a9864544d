#pragma once

#include <string>

struct HINSTANCE__;

namespace norv::ruvo {

/// Keeps a system library loaded. Whoever holds a function of the library shares the ownership of its handle.
class LibraryHandle {
public:
    using module_t = HINSTANCE__*;  ///< HMODULE

    /// A library that cannot be loaded is logged and leaves `get` null.
    explicit LibraryHandle(const std::wstring& path);

    /// Takes over one reference to a library that is loaded already.
    explicit LibraryHandle(module_t module) noexcept : module_(module) {}

    LibraryHandle(const LibraryHandle&) = delete;
    LibraryHandle& operator=(const LibraryHandle&) = delete;
    ~LibraryHandle();

    module_t get() const noexcept { return module_; }

private:
    module_t module_;
};

}  // namespace norv::ruvo
