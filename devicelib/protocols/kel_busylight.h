#pragma once

#include <memory>
#include <utility>

#include "devicelib/io/busylight.h"

namespace norv::ruvo {

class KelDevice;

/// Turns a busylight state into the commands of a lighting device, which it keeps alive.
class CBusylight final : public Busylight {
public:
    explicit CBusylight(std::shared_ptr<KelDevice> device) : device_(std::move(device)) {}

    result_e set_state(const busylight_state_t& state) override;

private:
    const std::shared_ptr<KelDevice> device_;
};

}  // namespace norv::ruvo
