/*
 * Derives the character of a schedule from its seed by drawing from one Dice, and describes it in
 * words. The draws depend on their order, so adding, dropping or moving one changes what existing
 * seeds stand for.
 */
#include "tests/stress/plan.h"

#include <array>

#include "tests/stress/dice.h"

namespace stress {

using namespace std::chrono_literals;
using std::chrono::microseconds;

Plan::Plan(uint64_t plan_seed) : seed(plan_seed) {
    Dice dice(seed);
    // The second draw is made only if the first misses, so the shares are 75 %, 25 % of 85 % =
    // 21.25 %, and 3.75 %.
    road = dice.percent(75) ? Road::Standalone : dice.percent(85) ? Road::Companion : Road::Unsupported;
    anchor = road == Road::Standalone ? dice.one_of({Anchor::None, Anchor::None, Anchor::Instance, Anchor::Platform})
                                      : Anchor::None;
    windows7 = dice.percent(25);
    threads = 2 + dice.below(3);
    reentry = dice.one_of<size_t>({5, 20, 50});
    rough = dice.percent(50);
    stays_muted = dice.percent(30);
    operations = 20 + dice.below(600);

    // Races want many short and hectic schedules. The locks, the table and the mailbox work in cycles of up to 800 ms
    // and need long and calm ones to get anything done.
    if (road == Road::Unsupported || dice.percent(80)) {
        peers = 0;
        length = dice.up_to(200ms);
        pause = dice.one_of<microseconds>({200us, 2ms, 5ms});
        churn = dice.one_of<size_t>({2, 10, 40});
        // The warm-up tries one seed after another until a plan settles and is no longer than 1 s,
        // which hardly any plan outside this branch can satisfy.
        settles = dice.percent(25);
    } else {
        peers = dice.below(4);
        length = (peers == 0 ? 1s : 3s) + dice.up_to(3s);
        pause = dice.one_of<microseconds>({1ms, 5ms, 20ms, 50ms});
        churn = dice.one_of<size_t>({0, 0, 1, 5});
        settles = true;
    }
}

std::string Plan::describe() const {
    using std::to_string;
    // Both arrays are indexed by the value of the enumerator, so they must follow the order of
    // declaration. A value without a name makes at() throw.
    constexpr std::array kRoads{"standalone", "companion", "unsupported"};
    constexpr std::array kAnchors{"none", "instance", "platform"};
    return std::string(kRoads.at(static_cast<size_t>(road))) + ", anchor " + kAnchors.at(static_cast<size_t>(anchor)) +
           ", threads " + to_string(threads) + ", peers " + to_string(peers) + ", " + to_string(length / 1ms) +
           " ms, pause " + to_string(pause.count()) + " us, churn " + to_string(churn) + ", reentry " +
           to_string(reentry) + (windows7 ? ", Windows 7" : "") + (rough ? ", rough" : "") +
           (stays_muted ? ", stays muted" : "") + (settles ? ", settles" : "");
}

}  // namespace stress
