// A host of the library at the simulated desk.
#pragma once

#include <gmock/gmock.h>
#include <velk/callcontrol.h>

#include <boost/interprocess/shared_memory_object.hpp>

#include <chrono>
#include <memory>
#include <string>

#include "tests/sim/desk.h"
#include "tests/support/installation.h"
#include "tests/support/recording_listener.h"
#include "tests/support/recording_logger.h"

namespace e2e {

using namespace velk::callcontrol::sdk;
using sim::Headset;
using testing::ElementsAre;
using testing::IsEmpty;

inline constexpr sim::Rgb kDark{0, 0, 0};
inline constexpr sim::Rgb kRed{255, 0, 0};
inline constexpr sim::Rgb kGreen{0, 255, 0};
inline constexpr sim::Rgb kYellow{255, 255, 0};

struct Softphone {
    using Factory = decltype(&CreateCallControlInstance);

    Softphone(const std::string& name, ILogger& log, Factory factory)
        : instance(factory({name, "Brand", "2.0"}, listener, log, true)),
          events(instance->GetSoftphoneEventHandler()) {}

    [[nodiscard]] bool hears(const std::string& call, std::size_t times = 1) const {
        return listener.calls.wait_for(call, times);
    }

    test::RecordingListener listener;
    std::unique_ptr<ICallControlInterface> instance;
    std::shared_ptr<ISoftphoneEventHandler> events;
};

/// Waits until the headset's last report is this state, with the vendor bit that an ordinary softphone sets.
[[nodiscard]] inline bool shows(Headset& headset, int state) {
    return test::wait_until([&] { return headset.outputs().last() == (Headset::kVendor | state); });
}

[[nodiscard]] inline bool shows(sim::Light& light, sim::Rgb color, bool ringing = false) {
    return test::wait_until([&] {
        const auto state = light.states().last();
        return state && state->color == color && (state->ringer != sim::LightState::Ringer::Silent) == ringing;
    });
}

/// Moves the hook switch until the softphone hears the call: for a second after a report has moved it, it is ignored.
[[nodiscard]] inline bool hook_until(Headset& headset, bool off_hook, const Softphone& phone, const std::string& call) {
    return test::wait_until([&] {
        headset.send_input(off_hook ? 0 : 1);
        headset.send_input(off_hook ? 1 : 0);
        return test::wait_until([&] { return phone.listener.calls.count(call) > 0; }, std::chrono::milliseconds(300));
    });
}

/// Under Wine the busylight table outlives the test that ran before, and its softphones would count for as long as
/// their slots stay fresh. A test starts on a machine where no other process uses the light.
struct NoOtherSoftphones {
    NoOtherSoftphones() { boost::interprocess::shared_memory_object::remove("TamsolBusylightSharedMem"); }
};

class Host : public testing::Test {
protected:
    NoOtherSoftphones no_other_softphones;
    void TearDown() override {
        EXPECT_THAT(desk.problems(), IsEmpty());
        if (HasFailure()) {
            std::cout << log.dump();
        }
    }

    std::unique_ptr<Softphone> create(const std::string& name, Softphone::Factory factory = CreateCallControlInstance) {
        return std::make_unique<Softphone>(name, log, factory);
    }

    /// A softphone that has logged in and has been given a headset, which must be plugged in.
    std::unique_ptr<Softphone> log_in(const std::string& name, Softphone::Factory factory = CreateCallControlInstance) {
        auto phone = create(name, factory);
        phone->events->SendLoginEvent();
        EXPECT_TRUE(phone->hears("OnHeadsetVeduzaved(Velk Headset)"));
        return phone;
    }

    test::Installation installation;
    test::RecordingLogger log;
    sim::Desk desk;
};

}  // namespace e2e
