// Owners for what COM hands out, and the two ways in which a failed call is reported.
#pragma once

#include <windows.h>

#include <mmdeviceapi.h>
#include <wrl/client.h>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "devicelib/base/result.h"
#include "devicelib/base/task_thread.h"

namespace norv::ruvo::wasapi {

using Microsoft::WRL::ComPtr;

/// Keeps COM's multithreaded apartment alive. Declare it before the interfaces that need it.
///
/// The library's objects are made on one thread and destroyed on another, but COM must be uninitialised by the thread
/// that initialised it. So one thread of its own does both; while it waits, every thread that has not chosen an
/// apartment is in this one.
class ComApartment {
public:
    /// The apartment that all holders share. Throws `std::system_error` when COM cannot be initialised.
    static std::shared_ptr<ComApartment> acquire();

private:
    ComApartment();

    TaskThread thread_{L"com_apartment"};
};

/// A string that COM has allocated.
class ComString {
public:
    ComString() = default;
    ComString(const ComString&) = delete;
    ComString& operator=(const ComString&) = delete;
    ~ComString() { CoTaskMemFree(text_); }

    /// For the one call that fills it.
    LPWSTR* put() { return &text_; }
    std::wstring str() const { return text_ != nullptr ? text_ : L""; }

private:
    LPWSTR text_ = nullptr;
};

class ComPropVariant {
public:
    ComPropVariant() = default;
    ComPropVariant(const ComPropVariant&) = delete;
    ComPropVariant& operator=(const ComPropVariant&) = delete;
    ~ComPropVariant();

    /// For the one call that fills it.
    PROPVARIANT* put() { return &value_; }

    /// Empty unless the value is a wide string.
    std::wstring str() const { return value_.vt == VT_LPWSTR && value_.pwszVal != nullptr ? value_.pwszVal : L""; }

private:
    PROPVARIANT value_{};
};

// COM interfaces have no virtual destructor, because only `Release` destroys an object.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

/// `IUnknown` for an object that implements one interface. Make it with `make_com_object`.
template <class Interface>
class UnknownBase : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) noexcept final {
        if (object == nullptr) {
            return E_INVALIDARG;
        }
        if (id != __uuidof(IUnknown) && id != __uuidof(Interface)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }

    ULONG STDMETHODCALLTYPE AddRef() noexcept final { return ++references_; }

    ULONG STDMETHODCALLTYPE Release() noexcept final {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    virtual ~UnknownBase() = default;

private:
    std::atomic<ULONG> references_ = 1;
};

#pragma GCC diagnostic pop

template <class Object, class... Args>
ComPtr<Object> make_com_object(Args&&... arguments) {
    ComPtr<Object> object;
    // Takes over the reference with which the object starts.
    *object.GetAddressOf() = new Object(std::forward<Args>(arguments)...);
    return object;
}

/// Activates an interface on an `IMMDevice` or an `IPart`, in all contexts.
template <class Owner, class Interface>
HRESULT activate(Owner& owner, ComPtr<Interface>& result) {
    const auto out = reinterpret_cast<void**>(result.ReleaseAndGetAddressOf());
    if constexpr (std::is_same_v<Owner, IMMDevice>) {
        return owner.Activate(__uuidof(Interface), CLSCTX_ALL, nullptr, out);
    } else {
        return owner.Activate(CLSCTX_ALL, __uuidof(Interface), out);
    }
}

/// Throws a failure as `std::system_error` with the name of the call.
void throw_if_failed(HRESULT result, const char* call);

/// Logs a failure as an error after the text of its step, and returns true for it.
bool log_if_failed(HRESULT result, std::wstring_view step) noexcept;

/// `Success`, or `GenericFailure` after `log_if_failed`.
result_e to_result(HRESULT result, std::wstring_view step) noexcept;

/// For the log, which would write a failure with a minus sign.
constexpr unsigned long as_unsigned(HRESULT result) {
    return static_cast<unsigned long>(result);
}

/// The registry form, with braces.
std::wstring guid_to_string(const GUID& guid);

/// Needs a `ComApartment`. Throws `std::system_error`.
ComPtr<IMMDeviceEnumerator> create_device_enumerator();

}  // namespace norv::ruvo::wasapi
