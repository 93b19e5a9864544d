#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/task_executor.h"
#include "devicelib/base/text.h"
#include "devicelib/model/device.h"
#include "headset/device_scanner.h"
#include "tests/headset/manual_clock.h"
#include "tests/sim/desk.h"
#include "tests/support/recorder.h"
#include "tests/support/recording_logger.h"

namespace test {

using DevicePtr = std::shared_ptr<norv::ruvo::Device>;
using Writes = std::vector<std::uint8_t>;
using Texts = std::vector<std::string>;

/// Stands in for a controller.
struct DeviceCollector : wendle::IDeviceEventListener {
    void AddDevice(DevicePtr device) override { added.add(std::move(device)); }
    void RemoveDevice(DevicePtr device) override { removed.add(std::move(device)); }

    Recorder<DevicePtr> added;
    Recorder<DevicePtr> removed;
};

inline sim::HeadsetModel named(std::wstring product) {
    return {.product = std::move(product)};
}

/// A product that understands the online bit.
inline sim::HeadsetModel with_audio_mode() {
    return {.product_id = 0x0076, .input_report_id = 4, .output_report_id = 5};
}

/// A desk and an executor.
class DeskTest : public testing::Test {
protected:
    void TearDown() override {
        executor->DestroyInstance();
        executor.reset();
        EXPECT_THAT(desk.problems(), testing::IsEmpty());
        if (HasFailure()) {
            std::cout << logger.dump();
        }
    }

    void run(const std::function<void()>& task) { executor->RunAndWait(task); }

    /// Returns once the executor has run what is queued now.
    void drain() {
        run([] {});
    }

    /// What has been written to the headset since the last call, once there are at least `count` bytes.
    Writes writes(sim::Headset& headset, std::size_t count = 0) {
        EXPECT_TRUE(wait_until([&] { return headset.outputs().count() >= count; }));
        Writes all;
        run([&] {
            all = headset.outputs().all();
            headset.outputs().clear();
        });
        return all;
    }

    sim::Desk desk;
    RecordingLogger logger;
    ManualClock clock;
    std::shared_ptr<velk::callcontrol::sdk::CTaskExecutor> executor =
        velk::callcontrol::sdk::CTaskExecutor::GetInstance();
};

/// Gives the test the device object of each headset that it plugs in, to hand on when it pleases.
class PluggingTest : public DeskTest {
protected:
    struct Plugged {
        std::shared_ptr<sim::Headset> hardware;
        DevicePtr device;
        std::string id;
    };

    void SetUp() override { scanner_->StartDeviceTracking(); }

    void TearDown() override {
        scanner_->StopDeviceTracking();
        drain();
        scanner_->ResetRuvoLogging();
        collector_.reset();
        DeskTest::TearDown();
    }

    Plugged plug(const sim::HeadsetModel& model = {}) {
        auto hardware = desk.plug_headset(model);
        EXPECT_TRUE(wait_until([&] { return !collector_->added.all().empty(); }));
        const DevicePtr device = collector_->added.take().at(0);
        return {std::move(hardware), device, norv::ruvo::to_utf8_string(device->get_instance_id())};
    }

    /// Has the headset send reports, and waits until the executor has handled the events of all of them.
    void send(sim::Headset& headset, const std::vector<std::uint8_t>& reports) {
        EXPECT_TRUE(wait_until([&] { return headset.is_being_read(); }));
        const std::size_t parsed = logger.count("Parsing input report");
        for (const std::uint8_t report : reports) {
            headset.send_input(report);
        }
        EXPECT_TRUE(logger.wait_for("Parsing input report", parsed + reports.size()));
        // The reader posts a report's events before it reads again; it has gone when an event closed the headset.
        EXPECT_TRUE(wait_until([&] { return headset.is_being_read() || headset.open_handles() == 0; }));
        drain();
    }

private:
    std::shared_ptr<DeviceCollector> collector_ = std::make_shared<DeviceCollector>();
    const std::shared_ptr<wendle::CDeviceScanner> scanner_ =
        wendle::CDeviceScanner::GetInstance(nullptr, collector_, {}, false);
};

}  // namespace test
