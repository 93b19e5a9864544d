#pragma once

#include <initializer_list>
#include <list>
#include <memory>

#include "devicelib/vocabulary/hardware_id.h"

namespace norv::ruvo {

/// The built-in filters. A library whose version has 0 as its third number counts the preview products as released.
enum class device_filter_type_e {
    AllSupported = 0,  ///< Every released product.
    General = 1,       ///< The general range.
    CallControl = 2,   ///< A `CallControlDeviceFilter`.
    Special = 3,       ///< The products kept apart from the general range.
    Preview = 4,       ///< The products that the other lists leave out.
};

/// Decides which devices are wanted. A filter never changes and may be asked from several threads at once.
class DeviceFilter {
public:
    virtual bool match(const hardware_id_t& id) const = 0;
    virtual ~DeviceFilter() = default;

    static std::shared_ptr<DeviceFilter> create_default_filter(const std::list<hardware_id_t>& patterns);

    /// Makes a new filter; throws `ruvo_exception` (`InvalidParameter`) for an unknown type.
    static std::shared_ptr<DeviceFilter> get_device_filter(device_filter_type_e type);
};

/// Wants the devices that match any of its patterns.
class DefaultDeviceFilter final : public DeviceFilter {
public:
    explicit DefaultDeviceFilter(std::list<hardware_id_t> patterns);
    explicit DefaultDeviceFilter(const hardware_id_t& pattern);
    DefaultDeviceFilter(std::initializer_list<std::list<hardware_id_t>> pattern_lists);

    bool match(const hardware_id_t& id) const override;

private:
    std::list<hardware_id_t> patterns_;
};

/// Wants the maker's devices that support call control, or may turn out to, and the busylight.
class CallControlDeviceFilter final : public DeviceFilter {
public:
    bool match(const hardware_id_t& id) const override;
};

}  // namespace norv::ruvo
