#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "devicelib/base/task_thread.h"

namespace norv::ruvo::windows {

/// A hidden message-only window with a thread of its own.
class WindowsMessageLoop {
public:
    /// Runs on the window's thread and must not throw. Without an answer the message is handled the default way.
    using handler_t = std::function<std::optional<LRESULT>(WPARAM, LPARAM)>;
    using handlers_t = std::unordered_map<UINT, handler_t>;

    /// Returns when the window exists, or could not be created.
    explicit WindowsMessageLoop(handlers_t handlers);
    ~WindowsMessageLoop();

    /// Null when the window could not be created.
    HWND get_window_handle() const noexcept { return hwnd_; }

private:
    /// The registration of a window class that only this loop uses.
    class WindowClass {
    public:
        explicit WindowClass(std::wstring name);
        WindowClass(const WindowClass&) = delete;
        WindowClass& operator=(const WindowClass&) = delete;
        ~WindowClass();

        const std::wstring class_name;

    private:
        ATOM atom_ = 0;
    };

    static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

    HWND start_message_loop();
    HWND create_window() noexcept;

    const handlers_t handlers_;
    const WindowClass window_class_;
    TaskThread thread_;
    const HWND hwnd_;
};

}  // namespace norv::ruvo::windows
