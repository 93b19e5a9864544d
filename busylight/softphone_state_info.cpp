/*
 * Translates between call states and their names in both directions over the one table
 * `kCallStates`, so a state added there is known to both functions.
 */
#include "busylight/softphone_state_info.h"

#include "busylight/name_table.h"

namespace velk_sdk::busylight {
namespace {

constexpr Named<BLCallState> kCallStates[] = {
    {"UNDEFINED", UNDEFINED},
    {"CALL_INCOMING", CALL_INCOMING},
    {"CALL_OUTGOING", CALL_OUTGOING},
    {"CALL_ACTIVE", CALL_ACTIVE},
    {"CALL_HOLD", CALL_HOLD},
    {"CALL_ACTIVE_HOLD", CALL_ACTIVE_HOLD},
    {"CALL_INCOMING_ACTIVE", CALL_INCOMING_ACTIVE},
};

}  // namespace

std::string GetBLCallStateName(int f_nCallState) {
    for (const auto& l_line : kCallStates) {
        if (l_line.value == f_nCallState) {
            return std::string(l_line.name);
        }
    }
    // Ends after one more call, because UNDEFINED is itself in the table; 42, for instance, gives
    // "UNDEFINED".
    return GetBLCallStateName(UNDEFINED);
}

BLCallState GetBLCallStateValue(std::string_view f_strName) {
    return ValueOf(kCallStates, f_strName, UNDEFINED);
}

}  // namespace velk_sdk::busylight
