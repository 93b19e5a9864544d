#pragma once

#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "busylight/controller.h"
#include "devicelib/model/device_enumerator.h"
#include "tests/busylight/adapters.h"
#include "tests/sim/desk.h"

namespace velk_sdk::busylight {

/// What a light shows and sounds, in short: "FF0000 long-flash ringing", "00FF00 steady", "000000 off".
std::string Describe(const sim::LightState& state);

/// A controller and a simulated light, with the whole device library between them.
class LightFixture : public testing::Test {
protected:
    struct PluggedLight {
        std::shared_ptr<sim::Light> light;
        std::shared_ptr<norv::ruvo::Device> device;
    };

    LightFixture();
    void TearDown() override;

    /// Replaces the controller with a new one that knows the first light.
    void Start(bool shared_table);

    /// Returns once the device library has found the light; no controller is told.
    PluggedLight PlugLight();

    void Report(const std::string& softphone, int call_state, const std::string& presence = "");
    void ReportMessage(const std::string& softphone, int call_state = UNDEFINED);

    std::string Shown() const { return Describe(first.light->state()); }
    std::size_t Writes() const { return first.light->states().count(); }

    /// Runs the controller's posted tasks until the first light shows `expected`.
    [[nodiscard]] testing::AssertionResult ComesToShow(const std::string& expected);

    sim::Desk desk;
    PluggedLight first;
    const std::shared_ptr<TestLogger> log = std::make_shared<TestLogger>();
    const std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();

    /// A notification ends at once, yet only when the test runs the executor.
    BLTiming timing{.imNotificationDuration = std::chrono::milliseconds(0),
                    .tableCycle = std::chrono::milliseconds(10)};
    std::shared_ptr<CBLController> controller;

private:
    class Finder;
    std::shared_ptr<Finder> finder_;
    std::shared_ptr<norv::ruvo::DeviceEnumerator> enumerator_;
};

/// Settings that change nothing.
BLConfigurationSettings DefaultSettings();

}  // namespace velk_sdk::busylight
