/*
 * Runs the other copies of this program and the companion application, and disturbs them at
 * random. A step may replace one copy, and on the companion's road it also does something with the
 * companion. When a copy is ended, its remaining output goes to the referee and its exit is
 * checked. The plan and the referee are kept by reference and must outlive this object.
 */
#include "tests/stress/peers.h"

#include <thread>

#include "tests/stress/journal.h"

namespace stress {
namespace {

using namespace std::chrono_literals;

constexpr int kExitCodeWhenKilled = 137;

}  // namespace

Peers::Peers(const Plan& plan, Referee& referee) : plan_(plan), referee_(referee), peers_(plan.peers) {
    if (plan.road == Plan::Road::Companion) {
        restart_companion();
    }
    for (Peer& peer : peers_) {
        start(peer);
    }
}

void Peers::act(Dice& dice) {
    // Whatever the pace of the schedule, a process has to live for some seconds to take part in anything.
    std::this_thread::sleep_for(dice.up_to(40ms));
    if (!peers_.empty() && dice.percent(2)) {
        Peer& peer = dice.among(peers_);
        perform("peer " + std::to_string(peer.number), dice,
                {{3, "kill", [&] { end(peer, true); }}, {1, "end", [&] { end(peer, false); }}});
        start(peer);
    }
    if (plan_.road == Plan::Road::Companion) {
        act_as_companion(dice);
    }
}

void Peers::dismiss(Dice& dice) {
    for (Peer& peer : peers_) {
        end(peer, dice.percent(50));
    }
}

sim::Companion& Peers::restart_companion() {
    if (companion_) {
        // The new companion is constructed before the assignment destroys the old one, so without
        // this both would run at once.
        companion_->kill();
    }
    // The version depends on the seed alone, so a restart brings the same one back: seed 6 gives 1
    // + 6 % 4 = 3.
    companion_ =
        std::make_unique<sim::Companion>(sim::CompanionOptions{.version = 1 + static_cast<int>(plan_.seed % 4)});
    return *companion_;
}

void Peers::start(Peer& peer) {
    // Numbers are not reused, so a replacement gets its own journal and its own seed, and the
    // referee keeps its holds apart from its predecessor's.
    peer.number = ++started_;
    const std::string number = std::to_string(peer.number);
    peer.process = std::make_unique<test::ChildProcess>(
        "stress", std::vector<std::string>{"peer", number, journal_path() + '.' + number, std::to_string(plan_.seed)});
}

void Peers::end(Peer& peer, bool kill) {
    if (kill) {
        peer.process->kill();
    }
    const int code = peer.process->finish();
    bool ended = false;
    while (const auto line = peer.process->read_line()) {
        // The last word must not reach the referee, which takes any verb but "holds" as a release:
        // it would end this copy's holds on headset 0 at time 0.
        if (*line == kPeerEnds) {
            ended = true;
        } else {
            referee_.hear(peer.number, *line);
        }
    }
    // This comes before the general check, so that a starved copy is not reported as a finding.
    if (code == kStarved) {
        give_up_starved("peer " + std::to_string(peer.number) + " was starved; its journal's name ends in its number");
    }
    // A copy that was to be killed may have finished first, so code 0 with the last word passes
    // too. The kill code passes only if a kill was asked for.
    if ((code != 0 || !ended) && !(kill && code == kExitCodeWhenKilled)) {
        fail("peer " + std::to_string(peer.number) + " ended with code " + std::to_string(code) +
             (ended ? "" : " and without its last word") + "; its journal's name ends in its number");
    }
}

void Peers::act_as_companion(Dice& dice) {
    if (!companion_) {
        perform("companion", dice, {{1, "start", [&] { restart_companion(); }}, {4, "stay away", [] {}}});
        return;
    }
    // Braces are evaluated from left to right, so the draws keep a fixed order. They are made even
    // when the operation then picked sends nothing.
    const sim::CompanionMessage message{
        dice.one_of({"MSG_HS_ACCEPT_CALL", "MSG_HS_END_CALL", "MSG_HS_CALL_MUTE", "MSG_HS_VEDUZAVED", "MSG_HS_REMOVED",
                     "MSG_SP_LOGIN_STATUS", "MSG_SYSTEM_INFO"}),
        {{"CallId", "a"}, {"Status", dice.one_of({"true", "false"})}}};
    // clang-format off
    perform("companion", dice, {
        {100, "send", [&] { companion_->send(message); }},
        {10, "send nonsense", [&] { companion_->send_text("{\"MessageId\":"); }},
        {2, "dismiss the clients", [&] { companion_->dismiss_clients(); }},
        {1, "go silent", [&] { companion_->go_silent(5s); }},
        {10, "resume", [&] { companion_->resume(); }},
        {1, "end", [&] { companion_.reset(); }},
        {1, "kill", [&] { companion_->kill(); companion_.reset(); }},
        {1, "die holding the lock", [&] { companion_->die_holding_lock(); companion_.reset(); }},
    });
    // clang-format on
}

}  // namespace stress
