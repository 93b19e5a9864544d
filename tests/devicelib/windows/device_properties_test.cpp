/*
 * Checks the functions that read device properties and interface lists from a simulated device
 * tree. The central one climbs from an interface's node to the node standing for the whole device.
 * The others show how failures are split: a missing or oversized property comes back as a result
 * code, while a property of the wrong type or an unexpected failure of the list is thrown.
 */
#include "devicelib/windows/device_properties.h"

#include <system_error>

#include "tests/devicelib/windows/machine_fixture.h"

namespace norv::ruvo::windows {
namespace {

using enum device_iface_kind_e;
using testing::IsEmpty;
using testing::SizeIs;

using DevicePropertiesTest = test::MachineTest;

TEST_F(DevicePropertiesTest, TheWalkEndsAtTheUsbDeviceOrAtTheEdgeOfItsContainer) {
    const std::optional<GUID> own = GUID{1, 0, 0, {}}, other = GUID{2, 0, 0, {}}, unknown_id;
    struct Level {
        const wchar_t* device_class;
        std::optional<GUID> container;
    };
    // The main level is an index into levels, or -1 if the walk must fail. In "composite" it stops
    // at the USB node, level 2. In "single function" the USB node at level 2 is already in another
    // container, so level 1, the last one inside, is taken. Where a container id is missing, that
    // edge cannot be seen and the walk goes on to the USB node. A class that does not suit the
    // kind of interface ends it without a result.
    const struct {
        const char* what;
        device_iface_kind_e kind;
        std::vector<Level> levels;  // From the interface's node upwards.
        int main_level;
    } cases[] = {
        {"composite", hid_device, {{L"HIDClass", own}, {L"HIDClass", own}, {L"USB", own}, {L"USB", other}}, 2},
        {"single function", hid_device, {{L"HIDClass", own}, {L"HIDClass", own}, {L"USB", other}}, 1},
        {"Bluetooth", hid_device, {{L"HIDClass", own}, {L"Bluetooth", own}, {L"USB", other}}, -1},
        {"no container", hid_device, {{L"HIDClass", unknown_id}, {L"HIDClass", own}, {L"USB", other}}, 2},
        {"container lost", hid_device, {{L"HIDClass", own}, {L"HIDClass", unknown_id}, {L"USB", other}}, 2},
        {"on the device itself", legacy_dfu_device, {{L"USB", own}, {L"USB", other}}, 0},
        {"camera", video_device, {{L"Camera", own}, {L"Image", own}, {L"USB", own}}, 2},
        {"serial port", com_device, {{L"Ports", own}, {L"USB", own}}, 1},
        {"class of another kind", audio_endpoint, {{L"HIDClass", own}, {L"USB", own}}, -1},
        {"class in another case", audio_endpoint, {{L"Media", own}, {L"USB", own}}, -1},
        {"no class", hid_device, {{L"", own}, {L"USB", own}}, -1},
        {"no parent", hid_device, {{L"HIDClass", own}}, -1},
    };
    for (const auto& [what, kind, levels, main_level] : cases) {
        SCOPED_TRACE(what);
        // The extra last element stays 0 and serves as the parent of the topmost node.
        std::vector<DEVINST> nodes(levels.size() + 1);
        // Nodes are added from the top down, because each one needs the handle of its parent.
        for (size_t i = levels.size(); i-- > 0;) {
            nodes[i] = machine.tree.add_node(
                {nodes[i + 1], L"LEVEL\\" + std::to_wstring(i), levels[i].device_class, levels[i].container});
        }
        // Both start at 1 so that a failed walk has to set them to 0 itself.
        DEVINST device_instance = 1;
        DEVINST main_instance = 1;
        find_main_instance(L"LEVEL\\0", kind, device_instance, main_instance);
        EXPECT_EQ(device_instance, main_level < 0 ? 0 : nodes[0]);
        EXPECT_EQ(main_instance, main_level < 0 ? 0 : nodes[main_level]);
        // Each case uses the ids LEVEL\0, LEVEL\1 and so on again, so the previous tree has to be
        // gone.
        machine.tree.remove_node(nodes[levels.size() - 1]);
    }
}

TEST_F(DevicePropertiesTest, APropertyThatIsMissingOrTooLongIsAResultAndOneOfAnotherTypeIsThrown) {
    // A class name of 200 characters does not fit the buffer for it; the caller's text must then
    // stay as it was.
    const DEVINST node = machine.tree.add_node({0, L"NODE\\1", std::wstring(200, L'x')});
    std::wstring text = L"kept";
    uint32_t address = 0;
    EXPECT_EQ(get_device_class(node, text), CONFIGRET{CR_BUFFER_SMALL});
    EXPECT_EQ(text, L"kept");
    EXPECT_EQ(get_device_address(node, address), CONFIGRET{CR_NO_SUCH_VALUE});
    EXPECT_EQ(get_interface_instance_id(L"\\\\?\\gone"), L"");

    machine.tree.edit_node(node, [](sim::Node& edited) { edited.mistyped = true; });
    GUID container{};
    EXPECT_THROW(get_device_instance_id(node, text), std::logic_error);
    EXPECT_THROW(get_device_container_id(node, container), std::logic_error);
}

TEST_F(DevicePropertiesTest, AListThatGrowsWhileItIsFetchedIsFetchedAgain) {
    EXPECT_THAT(get_device_interface_list(sim::kHidClass), IsEmpty());
    desk.plug_headset();
    // The light is plugged in after the size was asked for and before the list is fetched, so the
    // first buffer is too small and both steps have to be repeated.
    machine.calls.before("CM_Get_Device_Interface_ListW", [this] { desk.plug_light(); });
    const auto paths = get_device_interface_list(sim::kHidClass);
    EXPECT_THAT(paths, SizeIs(3));
    EXPECT_EQ(paths, machine.tree.paths(sim::kHidClass));

    // If the list never fits, the attempts end with an empty list and a log line instead of going
    // on forever.
    machine.calls.fail("CM_Get_Device_Interface_ListW", CR_BUFFER_SMALL, sim::kAlways);
    EXPECT_THAT(get_device_interface_list(sim::kHidClass), IsEmpty());
    EXPECT_TRUE(logged("still growing"));
}

TEST_F(DevicePropertiesTest, AnyOtherFailureOfTheListIsThrown) {
    for (const char* function : {"CM_Get_Device_Interface_List_SizeW", "CM_Get_Device_Interface_ListW"}) {
        // Unlike CR_BUFFER_SMALL, this code is not a reason to try again.
        machine.calls.fail(function, CR_FAILURE);
        EXPECT_THROW(get_device_interface_list(sim::kHidClass), std::system_error) << function;
    }
}

}  // namespace
}  // namespace norv::ruvo::windows
