#pragma once

#include <windows.h>

#include <cfgmgr32.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "tests/sim/windows/handle_table.h"
#include "tests/sim/windows/redirection.h"

namespace sim {

/// Plug-and-play notifications of both kinds: callbacks of the configuration manager, and messages to a window.
class Notifications {
public:
    static std::vector<Hook> hooks();

    /// Tells those who have registered for the class, and returns when they have taken the news.
    void announce(bool arrived, const GUID& interface_class, const std::wstring& path);

    size_t callback_count() const { return callbacks_.size(); }
    size_t window_count() const { return windows_.size(); }

    /// For sending what no simulated device causes. A window must be registered.
    HWND first_window() const { return windows_.all().begin()->second->handle; }

private:
    struct Callback {
        GUID interface_class;
        PCM_NOTIFY_CALLBACK function;
        void* context;
    };

    struct Window {
        GUID interface_class;
        HWND handle;
    };

    static CONFIGRET WINAPI register_callback(PCM_NOTIFY_FILTER filter, PVOID context, PCM_NOTIFY_CALLBACK function,
                                              PHCMNOTIFICATION handle);
    static CONFIGRET WINAPI unregister_callback(HCMNOTIFICATION handle);
    static HDEVNOTIFY WINAPI register_window(HANDLE recipient, LPVOID filter, DWORD flags);
    static BOOL WINAPI unregister_window(HDEVNOTIFY handle);

    std::mutex delivery_mutex_;  // Makes unregistering wait for a notification that is under way.
    HandleTable<Callback> callbacks_;
    HandleTable<Window> windows_;
};

}  // namespace sim
