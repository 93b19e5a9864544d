#include "devicelib/windows/interface_enumerator.h"
#include "devicelib/windows/non_hid_interfaces.h"
#include "tests/devicelib/thrown_by.h"
#include "tests/devicelib/windows/machine_fixture.h"

namespace norv::ruvo::windows {
namespace {

using enum device_iface_kind_e;
using testing::ElementsAre;
using testing::IsEmpty;

class InterfacesTest : public test::MachineTest {
protected:
    static std::unique_ptr<os_interface_t> interface_at(const std::wstring& path, device_iface_kind_e kind) {
        return InterfaceEnumerator::create_interface_by_path(path, kind, true);
    }

    std::unique_ptr<os_interface_t> add_camera() {
        return interface_at(machine.add_function(*headset, L"Camera", sim::kCameraClass, sim::control_driver({})),
                            video_device);
    }

    const std::shared_ptr<sim::Headset> headset = desk.plug_headset();
    const std::wstring call_control = last_collection();
};

TEST_F(InterfacesTest, AHidCollectionKnowsItsUsageAndReadsItsIdentityWhenAsked) {
    const auto hid = interface_at(call_control, hid_device);
    EXPECT_EQ(hid->get_path(), call_control);
    EXPECT_THAT(dynamic_cast<hid_interface_t&>(*hid).get_usages(), ElementsAre(usage_t{0xFFFF, 1}));
    EXPECT_EQ(hid->get_hardware_id(), hardware_id_t());

    hardware_id_t expected(sim::maker_vendor_id(), 0x0180, 0x0100);
    expected.usages = {{0xFFFF, 1}};
    expected.vendor_name = L"Velk";
    expected.product_name = L"Velk Headset";
    expected.serial_number = headset->model().serial;
    EXPECT_EQ(hid->query_hardware_id(), expected);
    EXPECT_EQ(dynamic_cast<raw_interface_t&>(*hid).create_raw_io()->get_input_report_length(), 2u);

    desk.unplug(headset);
    EXPECT_EQ(hid->query_hardware_id(), expected);
    EXPECT_TRUE(logged("HidD_GetAttributes failed for"));
}

TEST_F(InterfacesTest, ACollectionThatCannotBeOpenedHasNoUsage) {
    machine.calls.fail("CreateFileW", ERROR_ACCESS_DENIED);
    const auto hid = interface_at(call_control, hid_device);
    EXPECT_THAT(dynamic_cast<hid_interface_t&>(*hid).get_usages(), IsEmpty());
    EXPECT_TRUE(logged("could not retrieve preparsed data [6]"));
}

TEST_F(InterfacesTest, UnpluggingBetweenTwoStringsLeavesNoHalfIdentity) {
    const auto hid = interface_at(call_control, hid_device);
    machine.calls.before("HidD_GetProductString", [this] { desk.unplug(headset); });
    EXPECT_EQ(hid->query_hardware_id(), hardware_id_t());
    EXPECT_TRUE(logged("device 'product name' was removed"));
    EXPECT_EQ(machine.calls.count("HidD_GetManufacturerString"), 0u);
}

TEST_F(InterfacesTest, AMissingStringIsEmptyAndOnlyLoggedForTheMakersDevices) {
    for (const bool makers : {true, false}) {
        const auto vendor_id = static_cast<uint16_t>(sim::maker_vendor_id() + (makers ? 0 : 1));
        const std::wstring longest(126, L'\u00E9');
        desk.plug_headset({.vendor_id = vendor_id, .product = longest, .serial = L""});
        const hardware_id_t id = interface_at(last_collection(), hid_device)->query_hardware_id();
        EXPECT_EQ(id.product_name, longest);
        EXPECT_EQ(id.serial_number, L"");
        EXPECT_EQ(static_cast<bool>(logged("could not retrieve strings for 'serial number'")), makers);
    }
}

TEST_F(InterfacesTest, TheInterfacesOfOneUsbDeviceAreTheSameDevice) {
    const auto hid = interface_at(call_control, hid_device);
    const WASAPI_USB_Interface endpoint(L"{Endpoint}", 1, machine.node_of(*headset), L"{endpoint}");
    EXPECT_TRUE(hid->is_same_device(*interface_at(machine.tree.paths(sim::kHidClass).front(), hid_device)));
    EXPECT_TRUE(hid->is_same_device(*add_camera()));
    EXPECT_TRUE(hid->is_same_device(endpoint));
    EXPECT_TRUE(hid->is_monitored());
    EXPECT_FALSE(endpoint.is_monitored());

    // These two have no node of their own below the hub.
    desk.plug_light();
    const auto light = interface_at(last_collection(), hid_device);
    desk.plug_light();
    EXPECT_FALSE(light->is_same_device(*interface_at(last_collection(), hid_device)));

    const auto loose = InterfaceEnumerator::create_interface_by_path(call_control, hid_device, false);
    EXPECT_FALSE(loose->is_same_device(*loose));
}

TEST_F(InterfacesTest, AnUnknownKindIsRefused) {
    EXPECT_EQ(test::thrown_by([&] { InterfaceEnumerator::create_interface_by_path(call_control, unknown, false); }),
              "1000 BaseEnumerator::create_interface_by_path: unexpected unknown kind");
}

TEST_F(InterfacesTest, ASuspendedCameraIsHeldOpenWhileTheHubIsAskedAgain) {
    const auto camera = add_camera();
    machine.hub.tamper([this](uint8_t, sim::Reply& reply) {
        if (const bool only_the_hub_is_open = machine.files.size() == 1; only_the_hub_is_open) {
            reply = {ERROR_GEN_FAILURE};
        }
    });
    EXPECT_EQ(camera->query_hardware_id().product_name, L"Velk Headset");
    EXPECT_TRUE(logged("failed to retrieve information about the USB interface, res=GenericFailure"));
}

TEST_F(InterfacesTest, ACameraIsGivenThreeChancesToOpen) {
    const auto camera = add_camera();
    machine.calls.fail("CreateFileW", ERROR_GEN_FAILURE, 2);
    EXPECT_NE(dynamic_cast<video_interface_t&>(*camera).create_settings(), nullptr);
    machine.calls.fail("CreateFileW", ERROR_GEN_FAILURE, 3);
    EXPECT_EQ(dynamic_cast<video_interface_t&>(*camera).create_settings(), nullptr);
    EXPECT_TRUE(logged("Retry:[3] "));
}

}  // namespace
}  // namespace norv::ruvo::windows
