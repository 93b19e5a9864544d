// Runs the example softphone and plays everything around it: the devices and their user, or the companion application.
// Each line is printed when the thing that it reports happens.

#include <cstdio>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>

#include "tests/sim/companion/companion.h"
#include "tests/sim/desk.h"
#include "tests/support/child_process.h"
#include "tests/support/installation.h"
#include "tests/support/wait.h"

int run_softphone(int argc, char** argv);

namespace {

using sim::Headset;

void print(const char* who, const std::string& what) {
    std::printf("%-10s %s\n", who, what.c_str());
    std::fflush(stdout);
}

void require(bool happened, const std::string& what) {
    if (!happened) {
        throw std::runtime_error("waited in vain for " + what);
    }
}

std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::string describe(uint8_t report) {
    std::string meaning;
    for (const auto& [bits, name] : {std::pair{Headset::kRinging, " ringing"},
                                     {Headset::kOffHook, " off hook"},
                                     {Headset::kHeld, " held"},
                                     {Headset::kMuted, " muted"}}) {
        meaning += (report & bits) == bits ? name : "";
    }
    return "report 0x" + hex(report, 2) + (meaning.empty() ? " idle" : meaning);
}

std::string describe(const sim::LightState& state) {
    constexpr const char* kModes[] = {" off", " steady", " flashing", " pulsing"};
    return "#" + hex(state.color.red, 2) + hex(state.color.green, 2) + hex(state.color.blue, 2) +
           kModes[static_cast<int>(state.mode)] + (state.ringer == sim::LightState::Ringer::Silent ? "" : ", ringing");
}

/// Prints what a device is told, whenever that differs from what it was told before.
template <class Event>
void narrate(const char* device, sim::Recorder<Event>& events) {
    events.observe([device, last = std::make_shared<std::string>()](const Event& event) {
        if (const std::string text = describe(event); std::exchange(*last, text) != text) {
            print(device, text);
        }
    });
}

template <class Event>
void await(sim::Recorder<Event>& events, const std::string& text) {
    require(test::wait_until([&] { return events.last() && describe(*events.last()) == text; }), text);
}

void take_a_call(Headset& headset, sim::Light& light) {
    await(headset.outputs(), "report 0x89 ringing");
    await(light.states(), "#FF0000 flashing, ringing");
    print("user", "answers on the headset");
    headset.go_off_hook();

    await(headset.outputs(), "report 0x82 off hook");
    await(light.states(), "#FF0000 steady");
    print("user", "presses mute");
    headset.press(Headset::Button::Mute);

    // They talk for longer than the second in which the hook switch is ignored after an answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    await(headset.outputs(), "report 0x96 off hook muted");
    print("user", "hangs up");
    headset.go_on_hook();
    await(headset.outputs(), "report 0x80 idle");
}

void serve_a_call(sim::Companion& companion) {
    const auto receive = [&](const std::string& id) {
        require(companion.await_message(id).has_value(), id);
        print("companion", "receives " + id);
    };
    const auto send = [&](const std::string& id, const std::string& key, const std::string& value) {
        print("companion", "sends " + id);
        companion.send({id, {{key, value}}});
    };
    receive("MSG_SP_LOGIN");
    send("MSG_SP_LOGIN_STATUS", "Status", "true");
    send("MSG_HS_VEDUZAVED", "HeadsetName", "Velk Headset");
    receive("MSG_SP_PRESENCE");
    receive("MSG_INCOMING_CALL");
    send("MSG_HS_ACCEPT_CALL", "CallId", "call-1");
    receive("MSG_ACTIVE_CALL");
    send("MSG_HS_CALL_MUTE", "MuteStatus", "1");
    receive("MSG_SP_MUTE");
    send("MSG_HS_END_CALL", "CallId", "call-1");
    receive("MSG_END_CALL");
    receive("MSG_SP_MUTE");
    receive("MSG_SP_LOG_OUT");
}

/// Runs a program of the demo's folder and passes its output on.
int run_program(const std::string& name) {
    test::ChildProcess program(name);
    while (const auto line = program.read_line()) {
        std::puts(line->c_str());
        std::fflush(stdout);
    }
    return program.finish();
}

/// Runs the softphone on this thread and its surroundings on another; throws when either fails.
void play(const std::function<int()>& softphone, const std::function<void()>& surroundings) {
    auto played = std::async(std::launch::async, surroundings);
    const int result = softphone();
    played.get();
    require(result == 0, "the softphone's call to end");
}

void play_standalone(const std::function<int()>& softphone) {
    const test::Installation nothing_installed;
    sim::Desk desk;
    const auto headset = desk.plug_headset();
    const auto light = desk.plug_light();
    narrate("headset", headset->outputs());
    narrate("light", light->states());

    play(softphone, [&] { take_a_call(*headset, *light); });
    for (const std::string& problem : desk.problems()) {
        throw std::runtime_error(problem);
    }
}

void play_with_companion(const std::function<int()>& softphone) {
    const test::Installation installation({.companion = "4.6.0.0"});
    sim::Companion companion({.answers_logins = false});
    play(softphone, [&] { serve_a_call(companion); });
}

}  // namespace

int main(int argc, char** argv) {
    const auto built_in = [&] { return run_softphone(1, argv); };
    try {
        if (argc == 1) {
            play_standalone(built_in);
        } else if (argc == 2 && argv[1] == std::string("companion")) {
            play_with_companion(built_in);
        } else if (argc == 3 && argv[1] == std::string("companion")) {
            // Unlike the desk, the companion application can serve a softphone that was built elsewhere.
            play_with_companion([&] { return run_program(argv[2]); });
        } else {
            throw std::runtime_error("usage: demo [companion [PROGRAM]]");
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "The demo failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
