#include <windows.h>

#include <array>
#include <memory>
#include <tuple>
#include <type_traits>

#include "devicelib/base/build_settings.h"
#include "devicelib/base/format.h"
#include "devicelib/windows/other_applications.h"

namespace norv::ruvo {
namespace {

using service_handle_t = std::unique_ptr<std::remove_pointer_t<SC_HANDLE>, decltype(&CloseServiceHandle)>;
using mutex_handle_t = std::unique_ptr<void, decltype(&CloseHandle)>;

enum class service_probe_e { Stopped, Running, NotInstalled, Unreadable };

service_probe_e probe_service(const std::wstring& name) {
    const service_handle_t manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT), &CloseServiceHandle);
    if (!manager) {
        return service_probe_e::Unreadable;
    }
    const service_handle_t service(OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_STATUS),
                                   &CloseServiceHandle);
    if (!service) {
        return GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST ? service_probe_e::NotInstalled
                                                              : service_probe_e::Unreadable;
    }
    SERVICE_STATUS_PROCESS status{};
    DWORD needed = 0;
    if (!QueryServiceStatusEx(service.get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof status,
                              &needed)) {
        return service_probe_e::Unreadable;
    }
    return status.dwCurrentState == SERVICE_STOPPED ? service_probe_e::Stopped : service_probe_e::Running;
}

}  // namespace

bool check_other_applications(const std::wstring& own_name, std::wstring& message) {
    message.clear();
    bool alone = !is_any_service_running(message);
    for (const std::wstring_view tool : build_settings::tool_names) {
        if (is_named_mutex_held(std::wstring(tool), tool == own_name)) {
            message += format_text(L"{} is already running\n", tool);
            alone = false;
        }
    }
    return alone;
}

bool is_any_service_running(std::wstring& message) {
    bool any = false;
    for (const std::wstring_view service : build_settings::service_names) {
        if (probe_service(std::wstring(service)) == service_probe_e::Running) {
            message += format_text(L"{} is running, might conflict with current application\n", service);
            any = true;
        }
    }
    return any;
}

bool is_named_mutex_held(const std::wstring& name, bool keep_own) {
    const std::wstring mutex_name = format_text(L"Global\\{}_{}", build_settings::tool_mutex_guid, name);
    mutex_handle_t mutex(CreateMutexW(nullptr, FALSE, mutex_name.c_str()), &CloseHandle);
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        return true;
    }
    if (keep_own) {
        // The open handle is what marks this process; the system closes it when the process ends.
        std::ignore = mutex.release();
    }
    return false;
}

std::optional<std::wstring> get_environment_variable(const wchar_t* name) {
    std::array<wchar_t, 200> value{};
    // An empty value also has the length 0; only the last error tells it from a missing one.
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length >= value.size() || (length == 0 && GetLastError() != ERROR_SUCCESS)) {
        return std::nullopt;
    }
    return std::wstring(value.data(), length);
}

}  // namespace norv::ruvo
