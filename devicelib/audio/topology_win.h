// The paths that sound takes through the device behind an endpoint, and the controls that lie on them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devicelib/audio/com_win.h"
#include "devicelib/model/audio_device.h"

#include <devicetopology.h>

namespace norv::ruvo::wasapi {

/// One part on one path. The root is the part that the endpoint is connected to; a leaf has no part beyond it.
struct node_t {
    ComPtr<IPart> part;
    std::shared_ptr<const node_t> parent;  ///< Empty for the root.
    std::wstring name;
    std::wstring global_id;
    std::uint32_t local_id = 0;
    GUID subtype{};
    ConnectorType connector_type = Unknown_Connector;  ///< The root has the type of the endpoint's own connector.
};

using leaves_t = std::vector<std::shared_ptr<const node_t>>;

/// The ends of the path on which a control lies.
struct connector_types_t {
    ConnectorType leaf;
    ConnectorType root;
};

/// Walks from the endpoint into the device: with the sound from a capture endpoint, against it from a render endpoint.
result_e create_topology(IMMDevice& device, audio_endpoint_e flow, leaves_t& leaves);

/// Throws `ruvo_exception` for an unknown key.
connector_types_t get_connector_types(audio_control_e key);

/// On the first path with such ends that has a part of the subtype, the one nearest to the leaf. Empty without one.
ComPtr<IPart> find_control_node(const GUID& subtype, connector_types_t ends, const leaves_t& leaves);

template <class Interface>
struct control_node_t {
    ComPtr<IPart> part;
    ComPtr<Interface> control;  ///< Empty when there is no such part or it cannot be activated.
};

template <class Interface>
control_node_t<Interface> get_control_interface(audio_control_e key, const GUID& subtype, const leaves_t& leaves) {
    control_node_t<Interface> node{find_control_node(subtype, get_connector_types(key), leaves), nullptr};
    if (node.part) {
        log_if_failed(activate(*node.part.Get(), node.control),
                      L"get_control_interface: failed to get audio control interface");
    }
    return node;
}

}  // namespace norv::ruvo::wasapi
