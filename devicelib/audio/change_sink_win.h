#pragma once

#include <functional>
#include <utility>

#include "devicelib/audio/callback_gate.h"
#include "devicelib/audio/com_win.h"

namespace norv::ruvo::wasapi {

/// A COM object through which Windows reports the changes of a control. Windows may hold it longer than the control.
template <class Interface>
class ChangeSink : public UnknownBase<Interface> {
public:
    explicit ChangeSink(std::function<void()> on_change) : on_change_(std::move(on_change)) {}

    /// See `CallbackGate::close`.
    void close() noexcept { gate_.close(); }

protected:
    template <class Log>
    HRESULT deliver(const Log& log_notification) noexcept {
        // The function may end the subscription, which drops the other references.
        const ComPtr<Interface> keep_alive(this);
        gate_.pass([this, &log_notification] {
            log_notification();
            on_change_();
        });
        return S_OK;
    }

private:
    const std::function<void()> on_change_;
    CallbackGate gate_;
};

}  // namespace norv::ruvo::wasapi
