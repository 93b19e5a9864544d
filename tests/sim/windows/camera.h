#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "tests/sim/usb_device.h"

namespace sim {

struct Reply;

/// A camera whose driver answers kernel-streaming property requests. It starts without any control.
class Camera : public UsbDevice {
public:
    /// The two property sets of Windows and the maker's two extension units, whose values are single bytes.
    enum class Set { CameraControl, VideoProcAmp, UnitA, UnitB };

    struct Control {
        int32_t minimum = 0;
        int32_t maximum = 100;
        int32_t step = 1;
        int32_t default_value = 0;
        int32_t value = 0;
        bool auto_capable = false;
        bool is_auto = false;
        bool writable = true;
        uint32_t ranges = 1;  ///< How often its description lists the range.
    };

    /// The kinds of request, by their flag.
    enum class Request : uint32_t { Get = 0x1, Write = 0x2, BasicSupport = 0x200, DefaultValues = 0x10000 };

    Camera();

    void add_control(Set set, uint32_t id, const Control& control);
    Control control(Set set, uint32_t id) const;

    /// From now on the replies to a kind of request end after `size` bytes.
    void cut_replies(Request request, size_t size);

    /// From now on a kind of request fails with a Windows error.
    void refuse(Request request, uint32_t error);

    /// Makes the camera interface of this plugged device appear, and answers with its path.
    std::wstring install_driver();

private:
    // `out` is the caller's output buffer, which also holds the value of a write.
    Reply device_control(uint32_t code, const Bytes& request, const Bytes& out);
    Reply serve(Request request, bool in_unit, Control& control, const Bytes& out);
    Reply write(bool in_unit, Control& control, const Bytes& data);
    Reply violate(const char* text);

    mutable std::mutex controls_mutex_;
    std::map<std::pair<Set, uint32_t>, Control> controls_;
    std::map<Request, size_t> cuts_;
    std::map<Request, uint32_t> refusals_;
};

}  // namespace sim
