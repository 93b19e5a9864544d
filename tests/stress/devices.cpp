/*
 * Puts simulated headsets and lights through random plugging, input and faults, then compares what
 * they show with the softphones' models. `act` does one thing per call, with weights taken from
 * the plan, and may leave faults behind. `repair` ends those, so it belongs before `compare_with`,
 * which would otherwise blame the library for them. `all_` shares ownership of the devices in the
 * two arrays, so that plugging and faults can treat both kinds alike.
 */
#include "tests/stress/devices.h"

#include <thread>

#include "tests/stress/journal.h"

namespace stress {
namespace {

using namespace std::chrono_literals;
using sim::Fault;
using sim::Headset;

// The faults that `act` starts with a count of 1 to 5. `WriteStalls` is not among them, so `act`
// and `repair` handle it separately.
constexpr std::array kFaults{Fault::OpenFails, Fault::ReadFails, Fault::WriteFails, Fault::WriteIsShort};

}  // namespace

Devices::Devices(sim::Desk& desk, const Plan& plan, Witness& witness, Dice& dice) : desk_(desk), plan_(plan) {
    for (size_t i = 0; i < headsets_.size(); ++i) {
        headsets_[i] = std::make_shared<Headset>(
            sim::HeadsetModel{.serial = {kHeadsetSerials[i].begin(), kHeadsetSerials[i].end()},
                              .has_audio = dice.percent(99),  // Without, it takes ten seconds to be found.
                              .echoes_hook = dice.percent(50)});
        // The observer keeps a reference, so the witness must outlive the headsets' outputs.
        headsets_[i]->outputs().observe([&witness, i](uint8_t) { witness.on_write(i); });
        all_.push_back(headsets_[i]);
    }
    for (auto& light : lights_) {
        all_.push_back(light = std::make_shared<sim::Light>());
    }
    for (const auto& device : all_) {
        if (dice.percent(75)) {
            desk_.plug(device);
        }
    }
}

void Devices::act(Dice& dice) {
    using Button = Headset::Button;
    const auto& device = dice.among(all_);
    const auto& light = dice.among(lights_);
    Headset& headset = *dice.among(headsets_);
    // A factor for the weights below: a rough plan gives 12 for "fail", 2 for a stalled headset
    // and 4 for each of the last two. Otherwise all are 0, and a choice of weight 0 is never
    // drawn.
    const size_t faults = plan_.rough ? 4 : 0;
    const auto linger = [&] { std::this_thread::sleep_for(dice.up_to(20ms)); };

    // A light that falls silent holds the library for half a minute, so it is soon pulled out.
    // clang-format off
    perform("desk", dice, {
        {1 + 3 * plan_.churn, "plug", [&] { desk_.plug(device); }},
        {plan_.churn, "unplug", [&] { desk_.unplug(device); }},
        {plan_.churn, "reboot", [&] { desk_.reboot(device); }},
        {30, "press", [&] { headset.press(dice.one_of({Button::Flash, Button::Redial, Button::Mute, Button::Drop})); }},
        {20, "move the hook", [&] { headset.send_input(dice.percent(50)); }},
        {5, "send any input", [&] { headset.send_input(static_cast<uint8_t>(dice.next())); }},
        {3, "answer late", [&] { light->hold_answers(); linger(); light->release_answers(); }},
        {3 * faults, "fail", [&] { const Fault fault = dice.among(kFaults); device->inject(fault, 1 + dice.below(5)); }},
        {faults / 2, "stall a headset", [&] { headset.inject(Fault::WriteStalls); }},
        {faults, "stall a light", [&] {
            light->inject(Fault::WriteStalls);
            linger();
            light->inject(Fault::WriteStalls, 0);
            // Comes after the stall has ended, since a write that failed meanwhile is not
            // repeated.
            desk_.reboot(light);
        }},
        {faults, "answer wrongly", [&] {
            answer_wrongly(*light, dice);
            linger();
            light->tamper({});
            desk_.reboot(light);
        }},
    });
    // clang-format on
}

// Replaces each answer by 0 to 3 equal copies with one changed byte, where 0 copies means silence.
// One answer in five also gets a length of 1 to 63.
void Devices::answer_wrongly(sim::Light& light, Dice& dice) {
    const size_t copies = dice.below(4);
    const size_t length = dice.percent(80) ? 64 : 1 + dice.below(63);
    // Stays inside the resized answer: a length of 3 allows offsets 0 to 2, and a length of 64
    // allows 0 to 7.
    const size_t offset = dice.below(std::min<size_t>(length, 8));
    const auto value = static_cast<uint8_t>(dice.next());
    // Captures by value, because the function is used after this method has returned.
    light.tamper([=](sim::Bytes answer) {
        answer.resize(length);
        answer[offset] = value;
        return std::vector<sim::Bytes>(copies, answer);
    });
}

void Devices::repair() {
    for (const auto& device : all_) {
        device->inject(Fault::WriteStalls, 0);
        for (const Fault fault : kFaults) {
            device->inject(fault, 0);
        }
        // Only once the faults are gone, or the writes that follow could fail again.
        desk_.reboot(device);
    }
}

std::string Devices::compare_with(const std::vector<PhoneModel>& phones) const {
    std::string complaints;
    for (size_t i = 0; i < headsets_.size(); ++i) {
        complaints += compare_headset(i, phones);
    }
    const std::string expected = expected_light(phones);
    for (const auto& light : lights_) {
        if (const std::string shown = read_light(light->state()); light->is_plugged() && shown != expected) {
            complaints += "a light is " + shown + " instead of " + expected + ". ";
        }
    }
    return complaints;
}

// The checks go from the cause to the symptom and stop at the first complaint. An unplugged
// headset owes nothing.
std::string Devices::compare_headset(size_t index, const std::vector<PhoneModel>& phones) const {
    Headset& headset = *headsets_[index];
    const std::string serial(kHeadsetSerials[index]);
    if (!headset.is_plugged()) {
        return {};
    }
    if (!headset.is_being_read()) {
        return "headset " + serial + " is not being read. ";
    }
    for (const PhoneModel& phone : phones) {
        // One plugged headset is enough to owe a headset to every softphone that is logged in and
        // wants one.
        if (phone.logged_in && phone.wants_headset && phone.headset.empty()) {
            return "a softphone has no headset although " + serial + " is there. ";
        }
    }

    const std::set<uint8_t> expected = expected_outputs(phones, serial);
    // No output so far counts as 0. The two masked bits are left out of the comparison.
    const auto shown =
        static_cast<uint8_t>(headset.outputs().last().value_or(0) & ~Headset::kVendor & ~Headset::kOnline);
    // A headset that is found in another process's hands is left to that process to clear, on its own copy.
    if (expected.contains(shown) || (plan_.peers != 0 && expected.contains(0))) {
        return {};
    }
    // Several values may be right; the message names the smallest, as the set is ordered.
    return "headset " + serial + " shows " + std::to_string(shown) + " instead of " +
           std::to_string(*expected.begin()) + ". ";
}

}  // namespace stress
