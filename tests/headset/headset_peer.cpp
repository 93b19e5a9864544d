// A process with one softphone, and with the headset whose serial number is its argument.
//
// It obeys the lines "ring", "talk" and "idle" and prints "wrote <byte>" for each output report.
// "wait" is answered with "waited" once the ownership lock has been through some cycles.

#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>

#include "common/task_executor.h"
#include "headset/device_scanner.h"
#include "headset/headset_controller.h"
#include "tests/sim/desk.h"
#include "tests/support/wait.h"

namespace {

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int, char** argv) {
    const std::string serial = argv[1];
    sim::Desk desk;
    const auto headset = desk.plug_headset({.serial = {serial.begin(), serial.end()}});
    headset->outputs().observe([](std::uint8_t byte) { say("wrote " + std::to_string(byte)); });

    std::atomic<int> readings = 0;
    const auto clock = [&] {
        ++readings;
        return velk::common::MonotonicMs();
    };
    const auto executor = velk::callcontrol::sdk::CTaskExecutor::GetInstance();
    const auto controller = wendle::CHeadsetController::GetInstance(nullptr, {std::chrono::milliseconds(20), clock});
    const auto scanner = wendle::CDeviceScanner::GetInstance(nullptr, controller, {}, false);
    const auto softphone = reinterpret_cast<wendle::ISoftphoneEventHandler*>(&desk);  // only ever compared
    executor->RunAndWait([&] { controller->AddCCEventHandler(softphone, nullptr, {"peer", "", ""}, false); });
    scanner->StartDeviceTracking();
    const auto has_headset = [&] {
        bool found = false;
        executor->RunAndWait([&] { found = !controller->GetVeduzavedHeadsets().empty(); });
        return found;
    };
    if (!test::wait_until(has_headset)) {
        say("no headset");
    }

    for (std::string line; std::getline(std::cin, line);) {
        if (line == "wait") {
            const int enough = readings + 5;
            say(test::wait_until([&] { return readings >= enough; }) ? "waited" : "the lock is not running");
            continue;
        }
        executor->RunAndWait(
            [&] { controller->UpdateHeadsetState(softphone, nullptr, line == "talk", false, line == "ring", false); });
    }

    executor->RunAndWait([&] {
        scanner->StopDeviceTracking();
        controller->Reset();
    });
    executor->RunAndWait([&] { scanner->ResetRuvoLogging(); });
    executor->DestroyInstance();
    return desk.problems().empty() ? 0 : 1;
}
