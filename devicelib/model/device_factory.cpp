#include "devicelib/model/device_factory.h"

#include "devicelib/base/log.h"
#include "devicelib/model/creators.h"
#include "devicelib/model/device_kinds.h"
#include "devicelib/vocabulary/product_tables.h"

namespace norv::ruvo {

std::shared_ptr<CDevice> DeviceFactoryForEnumeratorImpl::create_device(
    const std::weak_ptr<EnumerationDeviceInterface>& enumerator, const hardware_id_t& id,
    device_connection_e /* all three kinds are USB devices */) {
    if (id.vendor_id != build_settings::usb_vendor_id) {
        log_information(
            L"Enum: device vendor is not supported by RUVO, but matches application filter, use generic handler");
        return std::make_shared<PUnknownUsbDevice>(enumerator, id);
    }
    if (is_in_product_span(product_span_e::Kel, id.product_id)) {
        return make_kel_device(enumerator, id);
    }
    log_information(L"Enum: RUVO generic call control handler is used for CallControl");
    return std::make_shared<CallControlDevice>(enumerator, id, device_family_e::Unknown,
                                               CDevice::audio_option_e::WithAudio, device_connection_e::USB);
}

}  // namespace norv::ruvo
