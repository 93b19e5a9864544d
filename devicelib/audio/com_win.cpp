/*
 * Runs COM's shared apartment on a thread of its own and turns HRESULTs into exceptions, log lines
 * or result codes. The first holder starts the thread and waits until COM is initialised there;
 * the release of the last holder ends it.
 */
#include "devicelib/audio/com_win.h"

#include <chrono>
#include <future>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "devicelib/base/log.h"

namespace norv::ruvo::wasapi {

std::shared_ptr<ComApartment> ComApartment::acquire() {
    static std::mutex mutex;
    // Weak, so that the apartment ends with its last holder and a later call makes a new one. If
    // the constructor throws, this stays expired and the next call tries again.
    static std::weak_ptr<ComApartment> shared;

    const std::lock_guard lock(mutex);
    auto apartment = shared.lock();
    if (!apartment) {
        apartment.reset(new ComApartment);
        shared = apartment;
    }
    return apartment;
}

ComApartment::ComApartment() {
    // Shared with the thread, because the constructor may return and drop its reference while
    // set_value is still finishing there.
    const auto initialised = std::make_shared<std::promise<HRESULT>>();
    auto outcome = initialised->get_future();
    thread_.start([this, initialised] {
        const HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        initialised->set_value(result);
        // CoUninitialize may only balance a successful CoInitializeEx, so after a failure the
        // thread simply ends.
        if (SUCCEEDED(result)) {
            thread_.wait_for_stop(std::chrono::milliseconds::max());
            CoUninitialize();
        }
    });
    // Blocks until the thread has its result, so COM is ready once the constructor returns, and a
    // failure is thrown on the caller's thread.
    throw_if_failed(outcome.get(), "CoInitializeEx");
}

ComPropVariant::~ComPropVariant() {
    if (const HRESULT result = PropVariantClear(&value_); FAILED(result)) {
        log_error(L"~ComPropVariant: failed to clear PROPVARIANT, hr={:#x}", as_unsigned(result));
    }
}

void throw_if_failed(HRESULT result, const char* call) {
    if (FAILED(result)) {
        throw std::system_error(result, std::system_category(), call);
    }
}

bool log_if_failed(HRESULT result, std::wstring_view step) noexcept {
    if (FAILED(result)) {
        log_error(L"{}, error {:#010x}", step, as_unsigned(result));
    }
    return FAILED(result);
}

result_e to_result(HRESULT result, std::wstring_view step) noexcept {
    return log_if_failed(result, step) ? result_e::GenericFailure : result_e::Success;
}

std::wstring guid_to_string(const GUID& guid) {
    // The text takes 38 characters, 36 for the digits and hyphens and 2 for the braces, plus the
    // terminating null: 39 in all.
    wchar_t text[40];
    if (StringFromGUID2(guid, text, std::size(text)) == 0) {
        throw std::length_error("Failed to convert GUID to string: buffer is too small");
    }
    return text;
}

ComPtr<IMMDeviceEnumerator> create_device_enumerator() {
    ComPtr<IMMDeviceEnumerator> enumerator;
    throw_if_failed(
        CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, IID_PPV_ARGS(enumerator.GetAddressOf())),
        "CoCreateInstance(MMDeviceEnumerator)");
    return enumerator;
}

}  // namespace norv::ruvo::wasapi
