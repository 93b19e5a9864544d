// Opens an endpoint through Core Audio, for the portable audio device.

#include <stdexcept>
#include <string>

#include "devicelib/audio/audio_device.h"
#include "devicelib/audio/endpoint_volume_control_win.h"
#include "devicelib/audio/sidetone_control_win.h"
#include "devicelib/audio/topology_win.h"
#include "devicelib/base/exception.h"
#include "devicelib/model/creators.h"

namespace norv::ruvo {
namespace wasapi {
namespace {

// The node types by which the volume and the mute part of the sidetone path are looked up among
// the leaves of the topology.
constexpr GUID volume_node_type{STATIC_KSNODETYPE_VOLUME};
constexpr GUID mute_node_type{STATIC_KSNODETYPE_MUTE};

/// PKEY_Device_FriendlyName, which no import library defines.
constexpr PROPERTYKEY friendly_name_key{{0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}},
                                        14};

audio_endpoint_e get_data_flow(const ComPtr<IMMDevice>& device) {
    ComPtr<IMMEndpoint> endpoint;
    throw_if_failed(device.As(&endpoint), "QueryInterface(IMMEndpoint)");
    EDataFlow flow = eAll;
    throw_if_failed(endpoint->GetDataFlow(&flow), "GetDataFlow");
    // Only the two real directions may pass, since the return below treats whatever is not eRender
    // as capture. For eAll, which has the value 2, the message ends in "direction 2".
    if (flow != eRender && flow != eCapture) {
        throw std::out_of_range("Invalid data-flow direction " + std::to_string(flow));
    }
    return flow == eRender ? audio_endpoint_e::Render : audio_endpoint_e::Capture;
}

std::wstring get_endpoint_friendly_name(IMMDevice& device) {
    ComPtr<IPropertyStore> properties;
    ComPropVariant name;
    // The order matters: when the store cannot be opened, the second call is skipped and the null
    // pointer is not used. A missing name is no reason to give up the endpoint, so the result is
    // then an empty string.
    if (log_if_failed(device.OpenPropertyStore(STGM_READ, &properties),
                      L"get_endpoint_friendly_name: failed to open device property store") ||
        log_if_failed(properties->GetValue(friendly_name_key, name.put()),
                      L"get_endpoint_friendly_name: failed to retrieve friendly name from device properties")) {
        return {};
    }
    return name.str();
}

std::shared_ptr<ControlWithEvents> create_volume_control(IMMDevice& device) {
    return std::make_shared<EndpointVolumeLevelControl>(device);
}

/// Empty unless the sidetone path has both a volume and a mute node.
std::shared_ptr<ControlWithEvents> create_sidetone_control(const leaves_t& leaves) {
    const auto volume =
        get_control_interface<IAudioVolumeLevel>(audio_control_e::SidetoneVolume, volume_node_type, leaves);
    const auto mute = get_control_interface<IAudioMute>(audio_control_e::SidetoneMute, mute_node_type, leaves);
    // The control serves volume and mute together, so one without the other counts as no sidetone.
    // The caller passes the null pointer on, and the endpoint then offers no sidetone keys.
    if (!volume.control || !mute.control) {
        return nullptr;
    }
    return std::make_shared<SidetoneLevelControl>(volume.control, volume.part, mute.control, mute.part);
}

// Gathers all that an Endpoint needs: direction, name and controls. A failure throws, except for
// the name, which may stay empty, and the sidetone, which may be absent.
opened_endpoint_t open_endpoint(const std::wstring& endpoint_id) {
    // Declared first and so released last, after the enumerator, the device and the leaves, which
    // need COM until they are gone. The volume control acquires a share of its own and can
    // therefore outlive this function.
    const auto apartment = ComApartment::acquire();
    const auto enumerator = create_device_enumerator();
    ComPtr<IMMDevice> device;
    throw_if_failed(enumerator->GetDevice(endpoint_id.c_str(), &device), "GetDevice");
    // A call that succeeds but yields no device is turned into E_FAIL, because the pointer is
    // dereferenced from here on.
    throw_if_failed(device ? S_OK : E_FAIL, "GetDevice");

    opened_endpoint_t opened;
    opened.data_flow = get_data_flow(device);
    opened.friendly_name = get_endpoint_friendly_name(*device.Get());

    leaves_t leaves;
    // Runs for both directions, so a topology that cannot be read fails the opening of a capture
    // endpoint too, although only the render branch below uses the leaves.
    if (const result_e result = create_topology(*device.Get(), opened.data_flow, leaves); result != result_e::Success) {
        throw ruvo_exception(result, L"Failed to create endpoint topology");
    }
    opened.volume = create_volume_control(*device.Get());
    if (opened.data_flow == audio_endpoint_e::Render) {
        opened.sidetone = create_sidetone_control(leaves);
    }
    return opened;
}

}  // namespace
}  // namespace wasapi

std::shared_ptr<audio::Device> make_audio_device() {
    // The device knows Core Audio only through this function, which it calls once for each
    // endpoint that is added.
    return std::make_shared<PAudioDevice>(wasapi::open_endpoint);
}

}  // namespace norv::ruvo
