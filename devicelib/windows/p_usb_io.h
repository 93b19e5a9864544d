#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "devicelib/io/usb_io.h"
#include "devicelib/windows/p_device_io.h"

namespace norv::ruvo {

/// The class codes of the USB Device Firmware Upgrade specification.
inline constexpr uint8_t dfu_interface_class = 0xFE;
inline constexpr uint8_t dfu_interface_subclass = 0x01;

/// USB requests by way of the firmware-update driver.
class PUSBIO final : public USBIO {
public:
    /// Throws `ruvo_exception`; with `InvalidParameter` for any interface but the firmware-update one.
    PUSBIO(const std::wstring& path, uint8_t interface_class, uint8_t interface_subclass);

    result_e control_request(const usb_request_t& request, const uint8_t* data, size_t data_size, uint8_t* out,
                             size_t out_size, uint32_t& returned) override;
    result_e get_configuration_descriptor(std::vector<uint8_t>& descriptor) override;
    result_e reset_device() override;

    result_e claim_interface(uint8_t) override { return result_e::NotImplemented; }
    result_e release_interface() override { return result_e::Success; }
    bool is_interface_claimed() const override { return false; }

private:
    const std::unique_ptr<PDeviceIO> io_;
};

}  // namespace norv::ruvo
