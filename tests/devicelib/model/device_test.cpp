#include <atomic>
#include <stdexcept>

#include "devicelib/model/device_factory.h"
#include "devicelib/model/device_kinds.h"
#include "devicelib/model/enumerator_event.h"
#include "devicelib/vocabulary/product_tables.h"
#include "tests/devicelib/model/scripted_model.h"

namespace norv::ruvo {
namespace {

using namespace std::chrono_literals;
using namespace test;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

std::function<void()> failing_with(result_e code) {
    return [code] { throw ruvo_exception(code, L"scripted"); };
}

using StartUp = ScriptedModel;

TEST_F(StartUp, AFailureDecidesTheStateAndWhetherTheDeviceIsAnnounced) {
    struct Case {
        std::function<void()> step;
        device_state_e state;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {failing_with(result_e::DeviceRemoved), device_state_e::Normal, {}},
        {failing_with(result_e::DeviceIsInChargingOnly), device_state_e::Normal, {}},
        {failing_with(result_e::DeviceNotResponding), device_state_e::NotResponding, {"details"}},
        {failing_with(result_e::DeviceIsInaccessible), device_state_e::Inaccessible, {"details"}},
        {failing_with(result_e::FirmwareIncompatibleWithWeb), device_state_e::FwIncompatibleWithWeb, {"details"}},
        {failing_with(result_e::CommandFailed), device_state_e::NotResponding, {"state NotResponding"}},
        {[] { throw std::runtime_error("scripted"); }, device_state_e::Normal, {}},
    };
    for (Case c : cases) {
        c.events.push_back("components Definitive");
        for (const bool in_first_step : {true, false}) {
            const auto device = make_device();
            if (in_first_step) {
                device->on_initialize_io = c.step;
                device->on_query_details = [] { ADD_FAILURE() << "queried without I/O"; };
            } else {
                device->on_query_details = c.step;
            }
            listener->events.take();
            device->run_startup_tasks();
            EXPECT_EQ(device->get_state(), c.state);
            EXPECT_THAT(listener->of("A"), ElementsAreArray(c.events));
        }
    }
}

TEST_F(StartUp, ARepeatedFailureIsReportedOnce) {
    const auto device = make_device();
    device->on_query_details = failing_with(result_e::CommandFailed);
    device->run_startup_tasks();
    device->run_startup_tasks();
    EXPECT_EQ(listener->events.count("A: state NotResponding"), 1u);
}

TEST_F(StartUp, ThatFailsBecauseOfTheRemovalLeavesTheDeviceRemoved) {
    const auto device = make_device();
    device->on_query_details = [&] {
        EXPECT_TRUE(wait_until([&] { return device->get_state() == device_state_e::Removed; }));
        device->create_dfu_interface();
    };
    device->init(CDevice::sync_mode_e::Asynchronous);
    EXPECT_TRUE(wait_until([&] { return log.contains("starting details query"); }));
    device->suspend();
    EXPECT_EQ(device->get_state(), device_state_e::Removed);
    device->shutdown();
    EXPECT_THAT(listener->of("A"), ElementsAre("added", "removed"));
}

TEST_F(StartUp, ThatARemovalOvertakesLeavesNoThread) {
    const auto device = make_device();
    const long owners = device.use_count();
    device->shutdown();
    device->init(CDevice::sync_mode_e::Asynchronous);
    EXPECT_EQ(device.use_count(), owners);
}

TEST_F(StartUp, WithoutItsEnumeratorRunsItsTasksAndDropsEveryEvent) {
    const auto device = std::make_shared<ScriptedDevice>(std::weak_ptr<EnumerationDeviceInterface>(), make_id(L"A"),
                                                         device_family_e::Qtil, CDevice::audio_option_e::WithoutAudio,
                                                         device_connection_e::USB);
    std::atomic<bool> queried = false;
    device->on_query_details = [&queried] { queried = true; };
    device->init(CDevice::sync_mode_e::Asynchronous);
    EXPECT_TRUE(wait_until([&] { return log.contains("starting components query"); }));
    EXPECT_THAT(device->get_hid_usages(), IsEmpty());
    EXPECT_EQ(device->apply_device_filter(make_id(L"B", kMediaKeys)), result_e::Success);
    EXPECT_TRUE(log.contains(
        "warning []: CDevice::apply_device_filter: No enumerator present, assuming nested device match for PID 0x180"));
    device->shutdown();

    EXPECT_TRUE(queried);
    EXPECT_EQ(device->get_state(), device_state_e::Removed);
    EXPECT_THAT(listener->events.all(), IsEmpty());
}

using Life = ScriptedModel;

TEST_F(Life, ComponentsAreIncompleteUntilTheirTimeoutOrAFinalReport) {
    const auto device = make_device();
    device->get_device_thread().start(device);
    device->set_definite_component_timeout(kForever);
    device->report_components();
    device->report_components_now();
    device->report_components();
    EXPECT_THAT(listener->of("A"),
                ElementsAre("components Incomplete", "components Definitive", "components Definitive"));

    device->set_definite_component_timeout(1ms);
    EXPECT_TRUE(listener->events.wait_for("A: components Definitive", 3));
    EXPECT_FALSE(log.contains("critical"));
}

TEST_F(Life, ASecondComponentTimeoutIsReportedButDoesNotReplaceTheFirst) {
    const auto device = make_device();
    device->set_definite_component_timeout(1ms);
    device->set_definite_component_timeout(1ms);
    device->get_device_thread().start(device);
    EXPECT_TRUE(listener->events.wait_for("A: components Definitive", 2));
    EXPECT_EQ(log.lines().count_if([](const std::string& line) { return line.starts_with("critical"); }), 1u);
    EXPECT_TRUE(log.contains("unexpected call to set_definite_component_timeout - already have one in the queue"));
}

TEST_F(Life, MaintenanceIsAnnouncedOnceAndHoldsBackPostedEvents) {
    const auto device = make_device();
    device->get_device_thread().start(device);
    device->enter_maintenance();
    device->enter_maintenance();
    device->on_audio_event(enumerator_event_t(device_status_e::Idle));
    EXPECT_EQ(device->check_state(), result_e::DeviceBusy);
    EXPECT_EQ(device->leave_maintenance(), device_state_e::Maintenance);
    EXPECT_EQ(device->leave_maintenance(), device_state_e::Normal);
    EXPECT_THAT(listener->of("A"), ElementsAre("state Maintenance"));

    device->get_nested_enumerator().resume();
    EXPECT_TRUE(listener->events.wait_for("A: status Idle"));
}

TEST_F(Life, ADeviceThatExpectsARebootIsPausedInsteadOfRemoved) {
    const auto device = make_device();
    device->get_device_thread().start(device);
    device->request_reboot(reboot_reason_e::Settings);
    device->suspend();
    EXPECT_EQ(device->get_state(), device_state_e::Normal);
    EXPECT_TRUE(log.contains("Enumeration paused"));
}

TEST_F(Life, ARemovalIsReportedOnlyAfterAPendingUpdateHasLetGo) {
    struct Update : FirmwareUpdateOperation {
        std::shared_ptr<EventLog> listener;
        void synchronize() override { listener->events.add("A: synchronized"); }
    };
    const auto update = std::make_shared<Update>();
    update->listener = listener;
    const auto device = make_device();
    device->set_pending_update(update);
    device->remove();
    EXPECT_THAT(listener->of("A"), ElementsAre("synchronized", "removed"));
}

TEST(Factory, TheVendorAndProductChooseTheKindAndEveryKindIsAUsbDevice) {
    struct Case {
        std::uint16_t vendor_id;
        std::uint16_t product_id;
        device_family_e family;
        bool has_audio;
        const char* line;
    };
    const Case cases[] = {
        {kMaker, busylight_product_id, device_family_e::Kel, false, nullptr},
        {kMaker, 0x0042, device_family_e::Unknown, true,
         "Enum: RUVO generic call control handler is used for CallControl"},
        {0x04D8, 0xF2F7, device_family_e::Unknown, false,
         "Enum: device vendor is not supported by RUVO, but matches application filter, use generic handler"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product_id);
        RecordingSink log;
        const auto device = DeviceFactoryForEnumeratorImpl().create_device(
            {}, make_id(L"A", kCallControl, c.product_id, kSerial, c.vendor_id), device_connection_e::BluetoothClassic);
        EXPECT_EQ(device->get_device_family(), c.family);
        EXPECT_EQ(device->get_connection_type(), device_connection_e::USB);
        EXPECT_EQ(device->get_audio_device() != nullptr, c.has_audio);
        EXPECT_EQ(std::dynamic_pointer_cast<CallControlDevice>(device) != nullptr, c.has_audio);
        EXPECT_EQ(std::dynamic_pointer_cast<PUnknownUsbDevice>(device) != nullptr, c.vendor_id != kMaker);
        if (c.line != nullptr) {
            EXPECT_THAT(log.lines().all(), ElementsAre(std::string("information []: ") + c.line));
        } else {
            EXPECT_THAT(log.lines().all(), IsEmpty());
        }
    }
}

using Identity = ScriptedModel;

TEST_F(Identity, OnlySixteenPlainCharactersThatAreNoPlaceholderMakeASerial) {
    const auto device = make_device();
    for (const wchar_t* serial : {L"A1B2C3D4E5F6A7B8", L"0000000A12345678", L"az-AZ-0123456789"}) {
        EXPECT_TRUE(device->validate_serial_number(serial)) << serial;
    }
    for (const wchar_t* serial :
         {L"", L"1234567890123456", L"FBFBFFFFFFFFFFFF", L"                ", L"00000000ABCDEF12", L"A1B2C3D4_5F6A7B8",
          L"A1B2C3D4\u00C95F6A7B8", L"ABCDEF012345678", L"A1B2C3D4E5F6A7B8C"}) {
        EXPECT_FALSE(device->validate_serial_number(serial)) << serial;
    }
    log.lines().take();
    EXPECT_FALSE(device->validate_serial_number(L"A1B2C3D4E5F6"));
    EXPECT_THAT(log.lines().all(), ElementsAre("information []: CDevice::validate_serial_number: 12 vs 16 mismatch"));
}

TEST_F(Identity, TheInstanceIdNamesTheConnectionTheProductAndTheSerialOrAddress) {
    const std::pair<int, const wchar_t*> cases[] = {
        {0, L"unknown\\Model_7#"},
        {1, L"usb\\Model_7#"},
        {3, L"bt\\Model_7#aa:bb:cc:dd:ee:0f"},
        {4, L"ble\\Model_7#aa:bb:cc:dd:ee:0f"},
        {5, L"dect\\Model_7#"},
        {6, L"analog\\Model_7#"},
        {9, L"Model_7#"},
    };
    for (const auto& [type, expected] : cases) {
        const auto device =
            make_device(make_id(L"Model 7", kCallControl, 1, L""), static_cast<device_connection_e>(type));
        device->details().set_bluetooth_address({{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x0F}});
        EXPECT_EQ(device->get_instance_id(), expected);
    }
    // Only a connection of unknown type is worth a warning.
    EXPECT_EQ(log.lines().count_if([](const std::string& line) {
        return line.starts_with(
            "warning []: CDevice::get_instance_id: constructed unknown device ID for connection type");
    }),
              1u);
}

TEST_F(Identity, AReturningDeviceIsKnownByItsSerialOrElseByItsProductGroup) {
    const auto device = make_device(make_id(L"A", kCallControl, 0x002D, L"1A2B3C4D5E6F7A8B_1"));
    device->revalidate_serial();
    const auto is_same = [&](uint16_t product_id, const wchar_t* serial, uint16_t vendor_id = kMaker) {
        CDevice::returned_device_status_t verdict;
        device->detect_returned_device(make_id(L"B", kCallControl, product_id, serial, vendor_id), verdict);
        return verdict.status == CDevice::returned_device_status_t::status_e::SameDevice;
    };
    EXPECT_TRUE(is_same(0x7001, L"1A2B3C4D5E6F7A8B_2"));
    EXPECT_FALSE(is_same(0x002D, L"FFEEDDCCBBAA9988"));
    EXPECT_TRUE(is_same(0x002D, L""));
    EXPECT_TRUE(is_same(0xFF81, L"1234567890123456"));
    EXPECT_FALSE(is_same(0x0382, L""));  // In a group with 0xFF81, but not with this product.
    EXPECT_FALSE(is_same(0x002D, L"", 0x4321));
}

TEST_F(Identity, GapsInAHardwareIdAreFilledFromItsNames) {
    hardware_id_t named;
    named.vendor_name = L"The Velk Company";
    named.product_name = build_settings::product_names[3];
    CDevice::complete_hardware_id(named);
    EXPECT_EQ(named.usb_id(), (usb_id_t{kMaker, 0x0096, 0}));

    hardware_id_t nameless;
    CDevice::complete_hardware_id(nameless);
    EXPECT_EQ(nameless.vendor_name, L"Norv");
    EXPECT_EQ(nameless.usb_id(), usb_id_t{});
}

TEST_F(Identity, ARandomSerialIsAnRAndDigits) {
    const std::wstring serial = CDevice::make_random_serial(16);
    EXPECT_EQ(serial.size(), 16u);
    EXPECT_EQ(serial[0], L'R');
    EXPECT_EQ(serial.find_first_not_of(L"0123456789", 1), std::wstring::npos);
    EXPECT_NE(serial, CDevice::make_random_serial(16));
    EXPECT_THAT(CDevice::make_random_serial(0), IsEmpty());
}

}  // namespace
}  // namespace norv::ruvo
