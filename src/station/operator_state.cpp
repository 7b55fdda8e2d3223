#include "station/operator_state.h"

namespace {

struct OperatorState {
    tagOPERATOR* logged = nullptr;
    bool initialised = false;
    std::string contestFolder, defaultContestFolder;
};

OperatorState& st()
{
    static OperatorState s;
    return s;
}

} // namespace

int OPERATOR_isInitialised() { return st().initialised ? 1 : 0; }
tagOPERATOR* OPERATOR_getLoggedOperator() { return st().logged; }
std::string OPERATOR_getCurrentOpPath() { return st().logged ? st().contestFolder : st().defaultContestFolder; }

void STATION_setOperatorsInitialised(int initialised) { st().initialised = initialised != 0; }
void STATION_setLoggedOperator(tagOPERATOR* op) { st().logged = op; }

void STATION_setOperatorFolders(const std::string& contestFolder, const std::string& defaultContestFolder)
{
    st().contestFolder = contestFolder;
    st().defaultContestFolder = defaultContestFolder;
}
