/*
 * Checks how a USB device's identity is read through the hub it is plugged into. A test first lets
 * the hub object walk up the device tree from a node, which finds the hub and the device's port,
 * and then asks for the identity, which sends requests to that hub. The second step relies on what
 * the first one stored. Failures are injected into single system calls, into the nodes of the
 * simulated tree or into the hub's replies, and are then recognised by the result and the logged
 * text.
 */
#include "devicelib/windows/usb_hub.h"

#include "tests/devicelib/windows/machine_fixture.h"

namespace norv::ruvo::windows {
namespace {

// Positions in a hub reply, in which a header precedes the string descriptor. A USB descriptor
// starts with its own length, followed by its type.
constexpr size_t kLength = sim::Hub::kDescriptorOffset;
constexpr size_t kType = kLength + 1;

// Members are initialised in the order of their declaration, and that order matters: the light
// takes its port before the headset, and node can be looked up only once the headset is plugged
// in.
class USBHubTest : public test::MachineTest {
protected:
    /// A device behind a node of the given class and driver.
    DEVINST add_device_behind(const std::wstring& device_class, const std::wstring& provider) {
        const std::wstring name = L"USB\\" + device_class + provider;
        // The node in between becomes a sibling of the headset, under the same parent. A walk that
        // starts at the returned child has to pass it before it can get to the hub. Class and
        // provider form the instance id, so each pair makes a node of its own.
        const DEVINST between = machine.tree.add_node({.parent = machine.tree.node(node)->parent,
                                                       .instance_id = name,
                                                       .device_class = device_class,
                                                       .provider = provider});
        return machine.tree.add_node({.parent = between, .instance_id = name + L"\\1", .address = 2});
    }

    // With the light plugged in first, code that ignored the port and read the first one would
    // return the light's identity and fail the comparison.
    const std::shared_ptr<sim::Light> on_first_port = desk.plug_light();
    // The name holds characters outside ASCII, and the euro sign does not fit in one byte either,
    // so a conversion that drops the upper half of a UTF-16 unit would be noticed.
    const std::shared_ptr<sim::Headset> headset = desk.plug_headset({.product = L"H\u00F6rer \u20AC"});
    const DEVINST node = machine.node_of(*headset);
    USBHub hub;
    hardware_id_t id{usage_t{1, 1}};
};

TEST_F(USBHubTest, TheIdentityIsThatOfTheDeviceOnItsPort) {
    hardware_id_t expected(sim::maker_vendor_id(), 0x0180, 0x0100);
    expected.vendor_name = L"Velk";
    expected.product_name = L"H\u00F6rer \u20AC";
    expected.serial_number = headset->model().serial;

    ASSERT_TRUE(hub.find_hub_and_device_address(node));
    EXPECT_EQ(hub.get_hardware_id(id), result_e::Success);
    EXPECT_EQ(id, expected);
}

TEST_F(USBHubTest, ADeviceThatIsSuspendedOrHasNoSerialNumberIsStillRead) {
    const DEVINST other = machine.node_of(*desk.plug_headset({.serial = L""}));
    // The low power state is logged during the search but does not make it fail, and the missing
    // serial number leaves an empty string instead of an error.
    machine.tree.edit_node(other, [](sim::Node& edited) { edited.power = PowerDeviceD2; });
    ASSERT_TRUE(hub.find_hub_and_device_address(other));
    EXPECT_TRUE(logged("is in a low power state"));
    EXPECT_EQ(hub.get_hardware_id(id), result_e::Success);
    EXPECT_EQ(id.serial_number, L"");
    EXPECT_TRUE(logged("no serial number string available"));
}

TEST_F(USBHubTest, TheWalkPassesOnlyUsbNodes) {
    // Class USB passes with no provider at all, while class USBDevice depends on the provider. In
    // the last case the class alone stops the walk, whatever the provider says.
    EXPECT_TRUE(hub.find_hub_and_device_address(add_device_behind(L"USB", L"")));
    EXPECT_TRUE(hub.find_hub_and_device_address(add_device_behind(L"USBDevice", L"By Qualcomm Ltd")));
    EXPECT_FALSE(hub.find_hub_and_device_address(add_device_behind(L"USBDevice", L"Other")));
    EXPECT_FALSE(hub.find_hub_and_device_address(add_device_behind(L"System", L"Qualcomm")));
    EXPECT_TRUE(logged("expected node to be of class 'USB', got System instead"));
}

TEST_F(USBHubTest, EachFailureOfTheSearchIsLogged) {
    const struct {
        const char* function;
        size_t skip;
        CONFIGRET error;
        const char* text;
    } cases[] = {
        {"CM_Get_DevNode_PropertyW", 1, CR_INVALID_DEVNODE, "device address requested for an invalid node"},
        {"CM_Get_DevNode_PropertyW", 1, CR_FAILURE, "failed to get device address"},
        {"CM_Get_DevNode_PropertyW", 2, CR_FAILURE, "failed to get device instance id"},
        {"CM_Get_Device_Interface_List_SizeW", 0, CR_FAILURE, "failed to get device interface list size for HUB"},
        {"CM_Get_Device_Interface_ListW", 0, CR_FAILURE, "failed to get device interface list for HUB"},
        {"CM_Get_Parent", 0, CR_FAILURE, "failed to get device parent"},
        {"CM_Get_DevNode_PropertyW", 3, CR_FAILURE, "failed to get device class"},
    };
    for (const auto& [function, skip, error, text] : cases) {
        // The error strikes once, after skip calls have gone through. With a skip of 2, two
        // property reads succeed and the third, that of the instance id, fails. As a fault is used
        // up by its own case, the next case starts on a working machine.
        machine.calls.fail(function, error, 1, skip);
        EXPECT_FALSE(hub.find_hub_and_device_address(node)) << text;
        EXPECT_TRUE(logged(text));
    }

    // USB numbers its ports from 1, so an address of 0 cannot name one and the search has to fail.
    machine.tree.edit_node(node, [](sim::Node& edited) { edited.address = 0; });
    EXPECT_FALSE(hub.find_hub_and_device_address(node));
    machine.tree.edit_node(node, [](sim::Node& edited) { edited.mistyped = true; });
    EXPECT_FALSE(hub.find_hub_and_device_address(node));
}

TEST_F(USBHubTest, AFailedQueryLeavesTheIdentityAlone) {
    ASSERT_TRUE(hub.find_hub_and_device_address(node));
    machine.calls.fail("CreateFileW", ERROR_GEN_FAILURE);
    EXPECT_EQ(hub.get_hardware_id(id), result_e::GenericFailure);
    // The first request to the hub goes through and the second, for the language ID, fails. This
    // is the case in which part of the identity has already been read when the query gives up.
    machine.calls.fail("DeviceIoControl", ERROR_GEN_FAILURE, 1, 1);
    EXPECT_EQ(hub.get_hardware_id(id), result_e::GenericFailure);
    EXPECT_TRUE(logged("failed to get language ID"));
    // The hub itself is still there and the search result is still stored, so the removal has to
    // be noticed during the query.
    desk.unplug(headset);
    EXPECT_EQ(hub.get_hardware_id(id), result_e::DeviceRemoved);
    // Checked after all three failures: the caller's object still holds the value it had before,
    // including after the query that failed halfway.
    EXPECT_EQ(id, hardware_id_t(usage_t{1, 1}));
}

TEST_F(USBHubTest, AMalformedStringIsEmptyAndCostsNoOtherString) {
    // Each entry breaks one rule of the reply. The header takes 12 bytes, so 13 bytes hold a
    // length but no type. Lengths of 0 and 254 contradict the data received. The last entry is
    // subtler: "Velk" takes 2 + 4 * 2 = 10 bytes, and cutting both the length and the data to 9
    // keeps them consistent but leaves half a UTF-16 unit.
    const struct {
        void (*spoil)(sim::Bytes&);
        const char* text;
    } cases[] = {
        {[](sim::Bytes& data) { data.resize(1); }, "not enough bytes returned (1)"},
        {[](sim::Bytes& data) { data.resize(kLength), data.push_back(0); }, "not enough bytes returned (13)"},
        {[](sim::Bytes& data) { data[kType] = 2; }, "invalid descriptor type (2)"},
        {[](sim::Bytes& data) { data[kLength] = 0; }, "invalid descriptor length (0)"},
        {[](sim::Bytes& data) { data[kLength] = 254; }, "invalid descriptor length (254)"},
        {[](sim::Bytes& data) { --data[kLength], data.pop_back(); }, "invalid descriptor length (9)"},
    };
    ASSERT_TRUE(hub.find_hub_and_device_address(node));
    for (const auto& spoiled : cases) {
        machine.hub.tamper([&](uint8_t index, sim::Reply& reply) {
            // Replies for other strings pass untouched, so the serial number read in the same
            // query must still be right.
            if (index == sim::kManufacturerString) {
                spoiled.spoil(reply.data);
            }
        });
        EXPECT_EQ(hub.get_hardware_id(id), result_e::Success);
        EXPECT_EQ(id.vendor_name, L"");
        EXPECT_EQ(id.serial_number, headset->model().serial);
        EXPECT_TRUE(logged(spoiled.text));
    }
}

}  // namespace
}  // namespace norv::ruvo::windows
