/*
 * Walks the topology depth first from an endpoint's connector and collects the last node of each
 * path as a leaf. Nodes point only to their parents, so a leaf keeps its whole path alive, and
 * paths that split share the nodes before the split. To find a control, get_connector_types names
 * the ends its path must have, and find_control_node climbs from matching leaves towards the root.
 * Unreadable node details are tolerated, but any other failed step ends the whole walk.
 */
#include "devicelib/audio/topology_win.h"

#include <utility>

#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"

namespace norv::ruvo::wasapi {
namespace {

/// Far beyond any real path. The device describes its own topology, and a loop in it must not exhaust the stack.
constexpr int max_path_length = 100;

// Counts the node itself, so a root has length 1 and the walk refuses the 101st node of a path.
int path_length(const node_t& node) {
    int length = 0;
    for (const node_t* step = &node; step != nullptr; step = step->parent.get()) {
        ++length;
    }
    return length;
}

const node_t& root_of(const node_t& node) {
    return node.parent ? root_of(*node.parent) : node;
}

/// What cannot be read stays empty.
void retrieve_node_details(node_t& node) {
    if (ComString name;
        !log_if_failed(node.part->GetName(name.put()), L"retrieve_node_details: failed to get node name")) {
        node.name = name.str();
    }
    if (ComString id;
        !log_if_failed(node.part->GetGlobalId(id.put()), L"retrieve_node_details: failed to get node global ID")) {
        node.global_id = id.str();
    }
    log_if_failed(node.part->GetLocalId(&node.local_id), L"retrieve_node_details: failed to get node local ID");
    log_if_failed(node.part->GetSubType(&node.subtype), L"retrieve_node_details: failed to get node subtype");
}

/// Each step returns false after logging why the walk cannot go on.
class TopologyWalk {
public:
    using node_ptr = std::shared_ptr<const node_t>;

    // The direction is fixed for the whole walk: outgoing parts for a capture endpoint, incoming
    // parts otherwise. The leaves are appended to the caller's vector, which must outlive the
    // walk.
    TopologyWalk(audio_endpoint_e flow, leaves_t& leaves)
        : outgoing_(flow == audio_endpoint_e::Capture), leaves_(leaves) {}

    /// Crosses to the part on the other side of a connector.
    bool process_connector(IConnector& connector, const node_ptr& parent) {
        ConnectorType type = Unknown_Connector;
        ComPtr<IConnector> other_side;
        ComPtr<IPart> part;
        // Each call needs the result of the one before, so the chain has to stop at the first
        // failure.
        if (log_if_failed(connector.GetType(&type),
                          L"process_connector: failed to get the end of topology connector type") ||
            log_if_failed(connector.GetConnectedTo(&other_side),
                          L"process_connector: failed to get connected-to device") ||
            log_if_failed(other_side.As(&part), L"process_connector: failed to get connected-to interface part")) {
            return false;
        }
        // The node made for the far part records the type of the connector on this side, which is
        // how the root gets the type that find_control_node compares.
        return visit(part, type, parent);
    }

private:
    bool visit(const ComPtr<IPart>& part, ConnectorType connector_type, const node_ptr& parent) {
        const auto node = std::make_shared<node_t>();
        node->part = part;
        node->parent = parent;
        node->connector_type = connector_type;
        // Visited parts are not remembered, so a loop would yield new nodes without end. This
        // check stops it, and has to come before the descent.
        if (path_length(*node) > max_path_length) {
            log_error(L"enumerate_nodes: a path of the topology has more than {} nodes", max_path_length);
            return false;
        }
        // Filled in before the descent, because from there on the node is shared as const.
        retrieve_node_details(*node);
        return enumerate_nodes(node);
    }

    bool enumerate_nodes(const node_ptr& node) {
        ComPtr<IPartsList> parts;
        const HRESULT listed =
            outgoing_ ? node->part->EnumPartsOutgoing(&parts) : node->part->EnumPartsIncoming(&parts);
        // Windows reports a part with nothing beyond it by this code. It has to be tested before
        // the general failure check, or the end of each path would abort the walk.
        if (listed == E_NOTFOUND) {
            leaves_.push_back(node);
            return true;
        }
        UINT count = 0;
        if (log_if_failed(listed, outgoing_ ? L"enumerate_nodes: failed to enumerate outgoing nodes"
                                            : L"enumerate_nodes: failed to enumerate incoming nodes") ||
            log_if_failed(parts->GetCount(&count), L"enumerate_nodes: failed to get node count")) {
            return false;
        }
        // Each neighbour continues a path of its own from the same parent. A part that is reached
        // by two ways gets two nodes, and the paths beyond it are listed twice.
        for (UINT index = 0; index < count; ++index) {
            ComPtr<IPart> part;
            PartType type = Subunit;
            if (log_if_failed(parts->GetPart(index, &part), L"enumerate_nodes: failed to get child node") ||
                log_if_failed(part->GetPartType(&type), L"enumerate_nodes: failed to get node type") ||
                !(type == Connector ? visit_connector(part, node) : visit(part, Unknown_Connector, node))) {
                return false;
            }
        }
        return true;
    }

    /// A connector ends a path in this topology, and may lead on into another.
    bool visit_connector(const ComPtr<IPart>& part, const node_ptr& parent) {
        ComPtr<IConnector> connector;
        ConnectorType type = Unknown_Connector;
        BOOL connected = FALSE;
        if (log_if_failed(part.As(&connector), L"enumerate_nodes: failed to get the end of topology connector") ||
            log_if_failed(connector->GetType(&type), L"enumerate_nodes: failed to get the type of connector") ||
            log_if_failed(connector->IsConnected(&connected),
                          L"enumerate_nodes: found a connector but failed to check if it is connected")) {
            return false;
        }
        // Parts beyond a connected connector are attached to the parent, so the connector's own
        // node is no step of the longer path. They are walked first, which puts their leaves ahead
        // of the connector's own and lets find_control_node see them earlier.
        return (!connected || process_connector(*connector.Get(), parent)) && visit(part, type, parent);
    }

    const bool outgoing_;
    leaves_t& leaves_;
};

}  // namespace

// Does not clear the vector, and after a failure it may hold the leaves found up to then.
result_e create_topology(IMMDevice& device, audio_endpoint_e flow, leaves_t& leaves) {
    ComPtr<IDeviceTopology> topology;
    UINT count = 0;
    ComPtr<IConnector> connector;
    if (log_if_failed(activate(device, topology), L"create_topology: failed to activate device topology") ||
        log_if_failed(topology->GetConnectorCount(&count), L"create_topology: failed to get connector count") ||
        log_if_failed(topology->GetConnector(0, &connector), L"create_topology: failed to get device connector") ||
        !TopologyWalk(flow, leaves).process_connector(*connector.Get(), nullptr)) {
        return result_e::GenericFailure;
    }
    return result_e::Success;
}

connector_types_t get_connector_types(audio_control_e key) {
    switch (key) {
    case audio_control_e::RenderVolume:
    case audio_control_e::RenderMute:
    case audio_control_e::CaptureVolume:
    case audio_control_e::CaptureMute:
        // The same ends serve both directions, because the walk starts at the physical side either
        // way and ends where the device exchanges samples with the computer.
        return {.leaf = Software_IO, .root = Physical_External};
    case audio_control_e::SidetoneVolume:
    case audio_control_e::SidetoneMute:
        // From the microphone to the earphones, without passing through the computer.
        return {.leaf = Physical_External, .root = Physical_External};
    }
    throw ruvo_exception(result_e::GenericFailure,
                         format_text(L"get_connector_types: unknown audio control type {}", key));
}

ComPtr<IPart> find_control_node(const GUID& subtype, connector_types_t ends, const leaves_t& leaves) {
    for (const auto& leaf : leaves) {
        // Both ends must match. If a microphone's path splits towards the computer and towards the
        // earphones, CaptureVolume searches only the first branch and SidetoneVolume only the
        // second, yet a part before the split lies on both and can be found for either.
        if (leaf->connector_type != ends.leaf || root_of(*leaf).connector_type != ends.root) {
            continue;
        }
        for (const node_t* node = leaf.get(); node != nullptr; node = node->parent.get()) {
            if (node->subtype == subtype) {
                return node->part;
            }
        }
    }
    return nullptr;
}

}  // namespace norv::ruvo::wasapi
