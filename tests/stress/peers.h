#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "tests/sim/companion/companion.h"
#include "tests/stress/dice.h"
#include "tests/stress/ownership.h"
#include "tests/stress/plan.h"
#include "tests/support/child_process.h"

namespace stress {

/// What a copy of this program says last, once its library has been unloaded. Wine gives a process that dies
/// abruptly the exit code 0, so only this line tells that the copy did not crash.
inline constexpr std::string_view kPeerEnds = "ends";

/// The other processes of a schedule: copies of this program with softphones of their own, and the companion
/// application on its road. They are started, ended and killed at any point. For one thread.
class Peers {
public:
    Peers(const Plan& plan, Referee& referee);

    void act(Dice& dice);

    /// Ends or kills the copies of this program.
    void dismiss(Dice& dice);

    /// Kills the companion application if it runs, and starts it anew.
    sim::Companion& restart_companion();

private:
    struct Peer {
        std::unique_ptr<test::ChildProcess> process;
        int number = 0;
    };

    void start(Peer& peer);
    void end(Peer& peer, bool kill);
    void act_as_companion(Dice& dice);

    const Plan& plan_;
    Referee& referee_;
    std::vector<Peer> peers_;
    int started_ = 0;
    std::unique_ptr<sim::Companion> companion_;
};

}  // namespace stress
