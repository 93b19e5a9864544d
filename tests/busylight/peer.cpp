// Another softphone's process on the busylight table. It answers each of these lines with "done":
//   report NAME CALL_STATE PRESENCE
//   message NAME
//   take-lock

#include <iostream>
#include <sstream>

#include "busylight/controller.h"
#include "common/lock_word.h"
#include "tests/busylight/adapters.h"

int main() {
    using namespace velk_sdk::busylight;
    const auto controller =
        CBLController::Create(std::make_shared<TestLogger>(), true, std::make_shared<ManualExecutor>(),
                              {.tableCycle = std::chrono::milliseconds(20)});
    for (std::string line; std::getline(std::cin, line);) {
        std::string command, name, call_state, presence;
        std::istringstream(line) >> command >> name >> call_state >> presence;
        if (command == "take-lock") {
            const auto word = velk::common::CLockWord::Open("TamsolBLSharedMemMutex").value();
            if (!test::wait_until([&] { return word.TryTake(); })) {
                return 1;
            }
        } else {
            controller->HandleStateInfo({command == "message", false, name, presence, GetBLCallStateValue(call_state)});
        }
        std::cout << "done" << std::endl;
    }
}
