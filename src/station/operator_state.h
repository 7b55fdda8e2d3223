// The operator logged in at this computer, as the operating position knows it: whose
// callsign every new QSO carries and whose folder holds the operator's own files. The
// operator list, logging in and out, and what the other computers report are
// log/operators.h, which sets this state.
#pragma once
#include <string>

struct tagOPERATOR {
    char szCallsign[8];       // upper case, at most 7 characters
    char szNickname[14];      // at most 13 characters; empty when none
    char szLastStation[11];   // the computer where the operator last logged in
    char szCurrentStation[11];// the computer where the operator is logged in now; empty when out
};

int OPERATOR_isInitialised();
tagOPERATOR* OPERATOR_getLoggedOperator();
// The logged-in operator's per-contest folder, or the default one.
std::string OPERATOR_getCurrentOpPath();

// For the operator list: the list is read for an open log; who is logged in; the
// per-contest folder of the operator logged in and the one used while nobody is.
void STATION_setOperatorsInitialised(int initialised);
void STATION_setLoggedOperator(tagOPERATOR* op);
void STATION_setOperatorFolders(const std::string& contestFolder, const std::string& defaultContestFolder);
