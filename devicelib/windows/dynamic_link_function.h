#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "devicelib/base/library_handle.h"

namespace norv::ruvo::windows {

/// A system function that not every version of Windows has. `Function` is its type, calling convention included.
template <class Function>
class DynamicLinkFunction {
public:
    DynamicLinkFunction(const std::wstring& library, const char* name)
        : library_(std::make_shared<LibraryHandle>(library)) {
        if (library_->get() != nullptr) {
            // By way of void(*)(), the one function type that compilers let convert to any other without a warning.
            function_ =
                reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(library_->get(), name)));
        }
    }

    explicit operator bool() const noexcept { return function_ != nullptr; }

    /// Throws `std::bad_function_call` when the function is missing.
    template <class... Args>
    auto operator()(Args... arguments) const {
        if (function_ == nullptr) {
            throw std::bad_function_call();
        }
        return function_(arguments...);
    }

private:
    std::shared_ptr<LibraryHandle> library_;
    Function* function_ = nullptr;
};

}  // namespace norv::ruvo::windows
