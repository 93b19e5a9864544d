#include "devicelib/windows/windows_message_loop.h"

#include <future>
#include <memory>
#include <utility>

#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"

namespace norv::ruvo::windows {
namespace {

/// Where among the window's extra bytes its `WindowsMessageLoop` is kept.
constexpr int loop_slot = 0;

void pump_messages() {
    MSG message{};
    while (const BOOL result = GetMessageW(&message, nullptr, 0, 0)) {
        if (result == -1) {
            log_critical(L"WindowsMessageLoop: Failed to get Windows message for window: {}, breaking the loop: {}",
                         message.hwnd, last_error_code());
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

WindowsMessageLoop::WindowClass::WindowClass(std::wstring name) : class_name(std::move(name)) {
    WNDCLASSW description{};
    description.lpfnWndProc = window_procedure;
    description.cbWndExtra = sizeof(LONG_PTR);
    description.hInstance = GetModuleHandleW(nullptr);
    description.lpszClassName = class_name.c_str();
    atom_ = RegisterClassW(&description);
    if (atom_ == 0) {
        log_critical(L"WindowsMessageLoop: Failed to register window class, class name: '{}': {}", class_name,
                     last_error_code());
    }
}

WindowsMessageLoop::WindowClass::~WindowClass() {
    if (atom_ != 0 && !UnregisterClassW(class_name.c_str(), GetModuleHandleW(nullptr))) {
        log_warning(L"WindowsMessageLoop: Failed to unregister notification window: {}", last_error_code());
    }
}

WindowsMessageLoop::WindowsMessageLoop(handlers_t handlers)
    : handlers_(std::move(handlers)),
      window_class_(format_text(L"norv::ruvo::WindowsMessageLoop_{}", this)),
      thread_(format_text(L"windows_message_loop_{}", this)),
      hwnd_(start_message_loop()) {}

WindowsMessageLoop::~WindowsMessageLoop() {
    // WM_CLOSE leads through WM_DESTROY to WM_QUIT, which ends the thread.
    if (hwnd_ != nullptr && !PostMessageW(hwnd_, WM_CLOSE, 0, 0)) {
        log_error(L"WindowsMessageLoop: Failed to close the notification window (HWND {}): {}", hwnd_,
                  last_error_code());
        // The queue may be full. A sent message needs no room in it.
        SendNotifyMessageW(hwnd_, WM_CLOSE, 0, 0);
    }
    thread_.stop();
}

HWND WindowsMessageLoop::start_message_loop() {
    // A window belongs to the thread that creates it.
    const auto created = std::make_shared<std::promise<HWND>>();
    std::future<HWND> result = created->get_future();
    thread_.start([this, created] {
        const HWND window = create_window();
        created->set_value(window);
        if (window != nullptr) {
            pump_messages();
        }
    });
    return result.get();
}

HWND WindowsMessageLoop::create_window() noexcept {
    const HWND window = CreateWindowExW(0, window_class_.class_name.c_str(), L"Hidden notification window", 0, 0, 0, 0,
                                        0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr) {
        log_critical(L"WindowsMessageLoop: Failed to create window: {}", last_error_code());
    }
    return window;
}

LRESULT CALLBACK WindowsMessageLoop::window_procedure(HWND window, UINT message, WPARAM wparam,
                                                      LPARAM lparam) noexcept {
    switch (message) {
    case WM_CREATE:
        SetWindowLongPtrW(window, loop_slot,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams));
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_CLOSE:
        if (!DestroyWindow(window)) {
            log_error(L"WindowsMessageLoop: Failed to destroy notification window {}: {}", window, last_error_code());
            PostQuitMessage(0);  // The end of the thread takes the window with it.
        }
        return 0;
    }

    if (const auto* loop = reinterpret_cast<const WindowsMessageLoop*>(GetWindowLongPtrW(window, loop_slot))) {
        if (const auto handler = loop->handlers_.find(message); handler != loop->handlers_.end()) {
            if (const std::optional<LRESULT> answer = handler->second(wparam, lparam)) {
                return *answer;
            }
        }
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace norv::ruvo::windows
