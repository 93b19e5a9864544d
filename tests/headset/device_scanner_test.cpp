/*
 * Runs a device scanner against simulated headsets and lights and checks what it delivers and
 * logs. The fixture takes the devices with two collectors, one for each kind, and a typical test
 * plugs devices in, starts the scanner, waits for a collector and stops. Deliveries go through the
 * task executor, so tests keep it busy with run() to fix an order of events and call drain() to
 * let queued work finish. The RuvoLogger tests need no desk and call the log sink directly.
 */
#include "headset/device_scanner.h"

#include <stdexcept>
#include <tuple>

#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"
#include "devicelib/vocabulary/device_filter.h"
#include "headset/headset_controller.h"
#include "headset/ruvo_logger.h"
#include "tests/headset/desk_fixture.h"
#include "tests/support/recording_listener.h"

namespace wendle {
namespace {

using norv::ruvo::device_family_e;
using norv::ruvo::DeviceEnumerator;
using norv::ruvo::result_e;
using test::DeviceCollector;
using velk::callcontrol::sdk::LogLevel;

using Enumerator = std::shared_ptr<DeviceEnumerator>;
using Configuration = DeviceEnumerator::configuration_t;

class DeviceScanner : public test::DeskTest {
protected:
    // Stopping comes first because it reports the devices still present as removed, which the
    // collectors are there to record.
    void TearDown() override {
        stop();
        headsets.reset();
        lights.reset();
        DeskTest::TearDown();
    }

    // The factory makes the enumerator, so a test can pass one that throws or returns nothing.
    void create(CDeviceScanner::EnumeratorFactory factory = &DeviceEnumerator::create) {
        scanner = CDeviceScanner::GetInstance(&logger, headsets, lights, false, factory);
    }

    // Does nothing once the scanner is gone, so a test may stop early and TearDown() may call it
    // again.
    void stop() {
        if (scanner) {
            scanner->StopDeviceTracking();
            drain();
            std::exchange(scanner, nullptr)->ResetRuvoLogging();
        }
    }

    // Asks for the exact number, so a surplus device fails the wait just as a missing one does.
    static bool wait_for(const test::Recorder<test::DevicePtr>& devices, std::size_t count) {
        return test::wait_until([&] { return devices.all().size() == count; });
    }

    std::shared_ptr<DeviceCollector> headsets = std::make_shared<DeviceCollector>();
    std::shared_ptr<DeviceCollector> lights = std::make_shared<DeviceCollector>();
    std::shared_ptr<CDeviceScanner> scanner;
};

TEST_F(DeviceScanner, HandsEachOfTheMakersDevicesToOneController) {
    // The sum is an int, which braces refuse to narrow, hence the cast. This headset has another
    // vendor and must never be delivered.
    desk.plug_headset({.vendor_id = static_cast<std::uint16_t>(sim::maker_vendor_id() + 1)});
    const auto headset = desk.plug_headset();
    create();
    scanner->StartDeviceTracking();
    scanner->StartDeviceTracking();
    // These two arrive after the start, the first headset was there before it, so both ways of
    // finding a device are covered.
    const auto light = desk.plug_light();
    desk.plug_headset({.product_id = 0x0052, .input_report_id = 5, .output_report_id = 5, .shifted_input = true});
    ASSERT_TRUE(wait_for(headsets->added, 2));
    ASSERT_TRUE(wait_for(lights->added, 1));
    EXPECT_EQ(lights->added.all()[0]->get_device_family(), device_family_e::Kel);
    EXPECT_EQ(logger.count("Device tracking already enabled"), 1u);
    EXPECT_EQ(logger.count("RUVO Version: 26.9.1.10"), 1u);

    desk.unplug(light);
    desk.unplug(headset);
    ASSERT_TRUE(wait_for(lights->removed, 1));
    ASSERT_TRUE(wait_for(headsets->removed, 1));
    // One headset is still plugged in. The stop must report it as removed too, which is why the
    // removed headsets match both of the added ones.
    stop();
    EXPECT_THAT(headsets->removed.all(), testing::UnorderedElementsAreArray(headsets->added.all()));
    EXPECT_EQ(headsets->added.all().size(), 2u);
    EXPECT_EQ(lights->removed.all(), lights->added.all());
}

TEST_F(DeviceScanner, CanBeStoppedBeforeItsStartHasRunAndBeStartedAgain) {
    desk.plug_headset();
    create();
    // While run() keeps the executor busy, the start can only be queued. The stop overtakes it, so
    // neither gets as far as its log line.
    run([&] {
        scanner->StartDeviceTracking();
        scanner->StopDeviceTracking();
    });
    drain();
    EXPECT_FALSE(logger.has("Starting device tracking")) << "the start was cancelled";
    EXPECT_FALSE(logger.has("Stopping device tracking"));

    // The collector is never emptied, so the headset that stays plugged in counts once for each
    // start: 1, then 2.
    for (const std::size_t round : {1, 2}) {
        scanner->StartDeviceTracking();
        ASSERT_TRUE(wait_for(headsets->added, round));
        scanner->StopDeviceTracking();
    }
}

TEST_F(DeviceScanner, AnArrivalThatIsQueuedBehindTheStopIsNeverDelivered) {
    create();
    scanner->StartDeviceTracking();
    // The arrival is noticed while the executor is still busy here, so its delivery has to wait
    // until after the stop.
    run([&] {
        scanner->StopDeviceTracking();
        desk.plug_headset();
        EXPECT_TRUE(logger.wait_for("Received Device components available Event"));
    });
    drain();
    drain();
    EXPECT_TRUE(headsets->added.all().empty());
}

TEST_F(DeviceScanner, ReportsWhyItCannotStartAndTriesAgainWhenAsked) {
    const std::pair<CDeviceScanner::EnumeratorFactory, const char*> cases[] = {
        {[](const Configuration&) -> Enumerator { throw norv::ruvo::ruvo_exception(result_e::IoError, L"no bus"); },
         "Caught RUVO exception when adding listener: no bus"},
        {[](const Configuration&) -> Enumerator { throw std::runtime_error("no window"); },
         "Caught RUVO exception when adding listener: no window"},
        {[](const Configuration&) { return Enumerator(); }, "Device enumerator is not valid"},
        {[](const Configuration& configuration) {
             // The filter stays set after tracking has stopped, so the scanner's own start on this
             // enumerator throws.
             const Enumerator used = DeviceEnumerator::create(configuration);
             used->start_device_tracking(norv::ruvo::DeviceFilter::create_default_filter({}));
             used->stop_device_tracking();
             return used;
         },
         "Caught RUVO exception on starting device tracking: Enumeration filter already set"},
    };
    for (const auto& [factory, text] : cases) {
        create(factory);
        scanner->StartDeviceTracking();
        // A failed start leaves tracking off, so the second call tries again and logs the same
        // error once more.
        scanner->StartDeviceTracking();
        drain();
        EXPECT_EQ(logger.count(text, LogLevel::Error), 2u) << text;
        stop();
    }
}

TEST_F(DeviceScanner, EverythingCanBeTornDownFromAListenerCallAndBuiltAgain) {
    desk.plug_headset();
    desk.plug_headset();
    for (int round = 0; round < 3; ++round) {
        // Each round's logger dies with it, as a host's would.
        auto host_logger = std::make_unique<test::RecordingLogger>();
        auto controller = CHeadsetController::GetInstance(host_logger.get(), clock.timing());
        scanner = CDeviceScanner::GetInstance(host_logger.get(), controller, {}, true);

        test::RecordingPlatformListener platform;
        platform.react([&](const std::string&) {
            EXPECT_TRUE(host_logger->has("[RUVO] []: Logging started"));
            // Waiting for both arrivals makes sure that the second headset is already queued when
            // the teardown begins.
            EXPECT_TRUE(host_logger->wait_for("Received Device components available Event", 2));
            scanner->StopDeviceTracking();
            std::exchange(controller, nullptr)->Reset();
            executor->Post([] {}, true);
            // Must come before host_logger dies, since the logging reaches it through a plain
            // pointer.
            std::exchange(scanner, nullptr)->ResetRuvoLogging();

            EXPECT_TRUE(host_logger->has("HeadsetController instance is not valid")) << "the other headset was queued";
            EXPECT_THAT(desk.problems(), testing::IsEmpty());
            host_logger.reset();
        });
        run([&] {
            controller->AddPlatformListener(&platform);
            scanner->StartDeviceTracking();
        });
        // A call is recorded only after its reaction has returned, so an entry here means that the
        // teardown is complete.
        ASSERT_TRUE(test::wait_until([&] { return !platform.calls.all().empty(); }));
        drain();
        norv::ruvo::log_critical(L"nobody hears this");
    }
}

TEST(RuvoLogger, MapsTheLevelsAndIsQuietUnlessVerbose) {
    using Method = void (norv::ruvo::Logger::*)(const wchar_t*, ...);
    const std::tuple<Method, LogLevel, bool> cases[] = {
        {&norv::ruvo::Logger::trace, LogLevel::Info, false},
        {&norv::ruvo::Logger::debug, LogLevel::Debug, false},
        {&norv::ruvo::Logger::information, LogLevel::Info, false},
        {&norv::ruvo::Logger::warning, LogLevel::Warning, true},
        {&norv::ruvo::Logger::error, LogLevel::Error, true},
        {&norv::ruvo::Logger::critical, LogLevel::Error, true},
    };
    for (const auto& [method, level, always] : cases) {
        for (const bool verbose : {false, true}) {
            test::RecordingLogger host;
            RUVOLogger sink(&host, verbose);
            (sink.*method)(L"[%s]: %s", L"thread", L"100% gr\u00FCn");
            // The percent sign comes in as an argument and must not be formatted a second time.
            EXPECT_EQ(host.has("[RUVO] [thread]: 100% gr\u00FCn", level), verbose || always) << host.dump();
            sink.set_warning_level(norv::ruvo::log_level_e::None);
            (sink.*method)(L"dropped");
            EXPECT_FALSE(host.has("dropped"));
        }
    }
}

TEST(RuvoLogger, ReplacesAMessageThatIsEmptyOrDoesNotFit) {
    // 511 characters is the longest message that passes; 512 is already one too many.
    for (const std::size_t length : {0, 511, 512, 5000}) {
        test::RecordingLogger host;
        RUVOLogger(&host, false).warning(L"%s", std::wstring(length, L'x').c_str());
        if (length == 511) {
            EXPECT_TRUE(host.has("[RUVO] " + std::string(length, 'x'), LogLevel::Warning));
        } else {
            // The replacement is an error although a warning was sent, and an empty message gets
            // the same text as an overlong one.
            EXPECT_TRUE(host.has("[RUVO] Message exceeds length limit", LogLevel::Error)) << length;
        }
    }
}

}  // namespace
}  // namespace wendle
