/*
 * Keeps the logged-in operator, the initialised flag and two folder paths in one static object,
 * which the setters fill and the getters read without a lock.
 */
#include "station/operator_state.h"

namespace {

struct OperatorState {
    // Not owned: the record must stay alive while it is set here.
    tagOPERATOR* logged = nullptr;
    bool initialised = false;
    std::string contestFolder, defaultContestFolder;
};

OperatorState& operatorState()
{
    static OperatorState s;
    return s;
}

} // namespace

int OPERATOR_isInitialised() { return operatorState().initialised ? 1 : 0; }
tagOPERATOR* OPERATOR_getLoggedOperator() { return operatorState().logged; }
// The pointer alone decides, so the folders must be set along with it.
std::string OPERATOR_getCurrentOpPath() { return operatorState().logged ? operatorState().contestFolder : operatorState().defaultContestFolder; }

void STATION_setOperatorsInitialised(int initialised) { operatorState().initialised = initialised != 0; }
void STATION_setLoggedOperator(tagOPERATOR* op) { operatorState().logged = op; }

void STATION_setOperatorFolders(const std::string& contestFolder, const std::string& defaultContestFolder)
{
    operatorState().contestFolder = contestFolder;
    operatorState().defaultContestFolder = defaultContestFolder;
}
