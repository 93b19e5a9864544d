#include "devicelib/windows/endpoint_enumerator.h"

#include <functional>
#include <optional>
#include <stdexcept>

#include "devicelib/audio/callback_gate.h"
#include "devicelib/base/log.h"
#include "devicelib/windows/device_properties.h"
#include "devicelib/windows/non_hid_interfaces.h"

#include <devicetopology.h>

namespace norv::ruvo::windows {
namespace {

using wasapi::ComPtr;
using wasapi::ComString;
using wasapi::throw_if_failed;

/// PKEY_Device_InstanceId.
constexpr PROPERTYKEY instance_id_key{{0x78C34FC8, 0x104A, 0x4ACA, {0x9E, 0xA4, 0x52, 0x4D, 0x52, 0x99, 0x6E, 0x57}},
                                      256};

/// Where USB audio is offloaded to a signal processor, the topology leads to that processor, and its driver names the
/// real device in this property.
constexpr PROPERTYKEY offload_target_key{{0xB3F8FA53, 0x0004, 0x438E, {0x90, 0x03, 0x51, 0xA4, 0x6E, 0x13, 0x9B, 0xFC}},
                                         39};

std::wstring flow_name(EDataFlow flow) {
    constexpr const wchar_t* names[] = {L"Render", L"Capture", L"All"};
    const auto value = static_cast<unsigned>(flow);
    return value < std::size(names) ? names[value] : format_text(L"Unknown flow ({:#04x})", value);
}

std::wstring role_name(ERole role) {
    constexpr const wchar_t* names[] = {L"Console", L"Multimedia", L"Communications"};
    const auto value = static_cast<unsigned>(role);
    return value < std::size(names) ? names[value] : format_text(L"Unknown role (value {:#04x})", value);
}

const wchar_t* state_name(DWORD state) {
    switch (state) {
    case DEVICE_STATE_ACTIVE:
        return L"ACTIVE";
    case DEVICE_STATE_DISABLED:
        return L"DISABLED";
    case DEVICE_STATE_NOTPRESENT:
        return L"NOTPRESENT";
    case DEVICE_STATE_UNPLUGGED:
        return L"UNPLUGGED";
    default:
        return L"<invalid>";
    }
}

std::wstring make_endpoint_interface_id(const std::wstring& endpoint_id) {
    return to_lower_case(endpoint_id);
}

std::optional<default_audio_device_notification_t> os_types_to_audio_notification(EDataFlow flow, ERole role,
                                                                                  const std::wstring& endpoint_id) {
    if (role != eConsole && role != eMultimedia && role != eCommunications) {
        log_error(L"os_types_to_audio_notification: unknown audio role {} for endpoint id '{}' with flow {}",
                  role_name(role), endpoint_id, flow_name(flow));
        return std::nullopt;
    }
    if (flow == eAll) {
        log_critical(
            L"os_types_to_audio_notification: EDataFlow reported was eAll, for role {} and endpoint_id {}, please create a support ticket",
            role_name(role), endpoint_id);
        return std::nullopt;
    }
    if (flow != eRender && flow != eCapture) {
        log_error(L"os_types_to_audio_notification: unknown audio flow {} for endpoint id '{}' with audio role {}",
                  flow_name(flow), endpoint_id, role_name(role));
        return std::nullopt;
    }
    return default_audio_device_notification_t{.role = role == eConsole      ? audio_role_e::Console
                                                       : role == eMultimedia ? audio_role_e::Multimedia
                                                                             : audio_role_e::Communication,
                                               .flow = flow == eRender ? audio_flow_e::Render : audio_flow_e::Capture,
                                               .endpoint_id = endpoint_id};
}

std::wstring get_string_property(IMMDevice& device, const PROPERTYKEY& key) {
    ComPtr<IPropertyStore> properties;
    throw_if_failed(device.OpenPropertyStore(STGM_READ, &properties), "OpenPropertyStore");
    wasapi::ComPropVariant value;
    throw_if_failed(properties->GetValue(key, value.put()), "GetValue");
    return value.str();
}

}  // namespace

/// Runs on Core Audio's threads, where nothing may block: it only logs and posts.
class EndpointEnumerator::NotificationClientProxy final : public wasapi::UnknownBase<IMMNotificationClient> {
public:
    explicit NotificationClientProxy(EndpointEnumerator& owner) : owner_(owner) {}

    /// The owner is not touched once this has returned.
    void close() noexcept { gate_.close(); }

    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR id, DWORD new_state) noexcept override {
        return handle([&] {
            log_debug(L"EndpointEnumerator::OnDeviceStateChanged: device_id: {}, dwNewState: {}", id,
                      state_name(new_state));
            if (id != nullptr) {
                owner_.device_state_changed(new_state == DEVICE_STATE_ACTIVE, id);
            }
        });
    }

    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR id) noexcept override {
        return handle([&] {
            if (const auto notification = os_types_to_audio_notification(flow, role, id != nullptr ? id : L"")) {
                log_information(L"OnDefaultDeviceChange: changed role {}, flow {}, default_device_id {}",
                                notification->role, notification->flow, notification->endpoint_id);
                owner_.default_device_changed(*notification);
            }
        });
    }

    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) noexcept override { return S_OK; }

private:
    template <class Handler>
    HRESULT handle(const Handler& handler) noexcept {
        gate_.pass(std::cref(handler));
        return S_OK;
    }

    EndpointEnumerator& owner_;
    wasapi::CallbackGate gate_;
};

EndpointEnumerator::EndpointEnumerator()
    : CommonInterfaceEnumerator(L"wasapi"),
      apartment_(wasapi::ComApartment::acquire()),
      device_enumerator_(wasapi::create_device_enumerator()) {
    log_information(L"EndpointEnumerator: initialized endpoint enumerator");
}

EndpointEnumerator::~EndpointEnumerator() {
    stop();
}

void EndpointEnumerator::start_enum() {
    if (notification_client_) {
        throw std::logic_error("Already subscribed to endpoint notifications, need to stop() first");
    }
    const auto client = wasapi::make_com_object<NotificationClientProxy>(*this);
    throw_if_failed(device_enumerator_->RegisterEndpointNotificationCallback(client.Get()),
                    "RegisterEndpointNotificationCallback");
    notification_client_ = client;
    enumerate_interfaces();
}

void EndpointEnumerator::stop_enum() {
    if (!notification_client_) {
        return;
    }
    notification_client_->close();
    if (wasapi::log_if_failed(device_enumerator_->UnregisterEndpointNotificationCallback(notification_client_.Get()),
                              L"EndpointEnumerator::stop_enum: UnregisterEndpointNotificationCallback failed")) {
        // Windows may go on calling the object, and holds no reference of its own to it.
        notification_client_->AddRef();
    }
    notification_client_.Reset();
}

void EndpointEnumerator::enumerate_interfaces() {
    for (const std::wstring& endpoint_id : get_active_endpoint_ids()) {
        report_endpoint(endpoint_id);
    }
    notify_on_default_audio_endpoints();
}

// The queue belongs to this object and its worker is joined first, so no action outlives `this`.
void EndpointEnumerator::device_state_changed(bool active, const std::wstring& endpoint_id) {
    post([this, active, endpoint_id] {
        if (active) {
            report_endpoint(endpoint_id);
        } else {
            notify_interface_removed(make_endpoint_interface_id(endpoint_id));
        }
    });
}

void EndpointEnumerator::default_device_changed(const default_audio_device_notification_t& notification) {
    post([this, notification] { notify_os_notification(notification); });
}

std::vector<std::wstring> EndpointEnumerator::get_active_endpoint_ids() {
    ComPtr<IMMDeviceCollection> endpoints;
    throw_if_failed(device_enumerator_->EnumAudioEndpoints(eAll, DEVICE_STATE_ACTIVE, &endpoints),
                    "EnumAudioEndpoints");
    UINT count = 0;
    throw_if_failed(endpoints->GetCount(&count), "GetCount");

    std::vector<std::wstring> ids;
    for (UINT index = 0; index < count; ++index) {
        ComPtr<IMMDevice> endpoint;
        ComString id;
        if (!wasapi::log_if_failed(endpoints->Item(index, &endpoint),
                                   L"EndpointEnumerator::enumerate_interfaces: skipping an endpoint: Item") &&
            !wasapi::log_if_failed(endpoint->GetId(id.put()),
                                   L"EndpointEnumerator::enumerate_interfaces: skipping an endpoint: GetId")) {
            ids.push_back(id.str());
        }
    }
    return ids;
}

void EndpointEnumerator::notify_on_default_audio_endpoints() {
    for (const ERole role : {eConsole, eMultimedia, eCommunications}) {
        for (const EDataFlow flow : {eCapture, eRender}) {
            ComPtr<IMMDevice> endpoint;
            ComString id;
            if (FAILED(device_enumerator_->GetDefaultAudioEndpoint(flow, role, &endpoint))) {
                log_warning(L"notifiy_on_default_audio_endpoints: couldn't get default endpoint for role {}, flow {}",
                            role_name(role), flow_name(flow));
            } else if (FAILED(endpoint->GetId(id.put()))) {
                log_warning(L"notifiy_on_default_audio_endpoints: failed to get endpoint id, for role {}, flow {}",
                            role_name(role), flow_name(flow));
            } else if (const auto notification = os_types_to_audio_notification(flow, role, id.str())) {
                log_information(L"notify_on_default_audio_device: changed role {}, flow {}, default_device_id {}",
                                notification->role, notification->flow, notification->endpoint_id);
                notify_os_notification(*notification);
            }
        }
    }
}

void EndpointEnumerator::report_endpoint(const std::wstring& endpoint_id) {
    std::unique_ptr<os_interface_t> found;
    try {
        found = create_audio_interface(endpoint_id);
    } catch (const std::exception& error) {
        // It may have been unplugged meanwhile, which must not end the tracking of the others.
        log_error(L"EndpointEnumerator::create_audio_interface: skipping audio endpoint '{}': {}", endpoint_id,
                  error.what());
    }
    if (found) {
        notify_interface_added(std::move(found));
    }
}

std::unique_ptr<os_interface_t> EndpointEnumerator::create_audio_interface(const std::wstring& endpoint_id) {
    log_debug(L"EndpointEnumerator::create_audio_interface: searching for USB main instance of audio endpoint '{}'",
              endpoint_id);
    const std::wstring instance_id = get_device_instance_id_for_endpoint(endpoint_id);
    if (instance_id.empty()) {
        log_error(
            L"EndpointEnumerator::create_audio_interface: skipping device instance lookup of '{}' (audio endpoint) due to invalid device instance id",
            endpoint_id);
        return nullptr;
    }
    log_debug(L"EndpointEnumerator::create_audio_interface: instance id: {}", instance_id);

    DEVINST device_instance = 0;
    DEVINST main_instance = 0;
    find_main_instance(instance_id, device_iface_kind_e::audio_endpoint, device_instance, main_instance);
    if (device_instance == 0 || main_instance == 0) {
        log_debug(
            L"EndpointEnumerator::create_audio_interface: invalid device instance (={}) or main instance (={}), ignore device",
            device_instance, main_instance);
        return nullptr;
    }
    log_information(
        L"EndpointEnumerator::create_audio_interface: arrival of {} endpoint with main instance {}, device_instance: {}",
        endpoint_id, main_instance, device_instance);
    return std::make_unique<WASAPI_USB_Interface>(endpoint_id, device_instance, main_instance,
                                                  make_endpoint_interface_id(endpoint_id));
}

std::wstring EndpointEnumerator::get_device_instance_id_for_endpoint(const std::wstring& endpoint_id) {
    const auto endpoint = get_device(endpoint_id);
    if (!endpoint) {
        return {};
    }
    std::wstring target = get_string_property(*endpoint.Get(), offload_target_key);
    if (!target.empty()) {
        log_information(
            L"EndpointEnumerator::get_device_instance_id_for_endpoint: Intel Smart Sound technology detected, device property is '{}' for endpoint '{}'",
            target, endpoint_id);
    }
    if (target.starts_with(L"USB\\VID_")) {
        log_information(
            L"EndpointEnumerator::get_device_instance_id_for_endpoint: drivers stores Instance Id, using '{}' as Instance Id for endpoint '{}'",
            target, endpoint_id);
        return target;
    }
    const auto adapter = target.empty() ? get_connected_adapter_device(*endpoint.Get()) : get_device(target);
    if (!adapter) {
        log_error(
            L"EndpointEnumerator::get_device_instance_id_for_endpoint: Failed to detect usb device with endpoint device id '{}'",
            endpoint_id);
        return {};
    }
    return get_string_property(*adapter.Get(), instance_id_key);
}

ComPtr<IMMDevice> EndpointEnumerator::get_connected_adapter_device(IMMDevice& endpoint) {
    ComPtr<IDeviceTopology> topology;
    const HRESULT activated = wasapi::activate(endpoint, topology);
    if (activated == E_NOINTERFACE) {
        log_warning(
            L"EndpointEnumerator::get_connected_adapter_device: endpoint device does not expose hardware topology");
        return nullptr;
    }
    throw_if_failed(activated, "Activate(IDeviceTopology)");

    UINT count = 0;
    throw_if_failed(topology->GetConnectorCount(&count), "GetConnectorCount");
    ComPtr<IConnector> connector;
    throw_if_failed(topology->GetConnector(0, &connector), "GetConnector");
    ComString adapter_id;
    throw_if_failed(connector->GetDeviceIdConnectedTo(adapter_id.put()), "GetDeviceIdConnectedTo");
    ComPtr<IMMDevice> adapter;
    throw_if_failed(device_enumerator_->GetDevice(adapter_id.str().c_str(), &adapter), "GetDevice");
    return adapter;
}

ComPtr<IMMDevice> EndpointEnumerator::get_device(const std::wstring& id) {
    ComPtr<IMMDevice> device;
    if (const HRESULT result = device_enumerator_->GetDevice(id.c_str(), &device); FAILED(result)) {
        log_critical(L"EndpointEnumerator::get_device: failed to get device with id '{}', error code: {}", id, result);
        return nullptr;
    }
    return device;
}

}  // namespace norv::ruvo::windows
