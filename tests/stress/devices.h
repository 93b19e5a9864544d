#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tests/sim/desk.h"
#include "tests/stress/dice.h"
#include "tests/stress/model.h"
#include "tests/stress/ownership.h"
#include "tests/stress/plan.h"

namespace stress {

/// The headsets and lights of one process, and all that can happen to them. For one thread.
class Devices {
public:
    Devices(sim::Desk& desk, const Plan& plan, Witness& witness, Dice& dice);

    void act(Dice& dice);

    /// Ends every fault and plugs the devices in anew, since a failed write is never repeated.
    void repair();

    /// How the plugged devices differ from what they should show; empty when they do not.
    std::string compare_with(const std::vector<PhoneModel>& phones) const;

private:
    void answer_wrongly(sim::Light& light, Dice& dice);
    std::string compare_headset(size_t index, const std::vector<PhoneModel>& phones) const;

    sim::Desk& desk_;
    const Plan& plan_;
    std::array<std::shared_ptr<sim::Headset>, kHeadsetSerials.size()> headsets_;
    std::array<std::shared_ptr<sim::Light>, 2> lights_;
    std::vector<std::shared_ptr<sim::UsbDevice>> all_;
};

}  // namespace stress
