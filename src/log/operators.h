// The station's operators for the open log: the list kept in a text file beside the log,
// the operator logged in at this computer (whose callsign every new QSO carries), the
// per-operator folders for the operator's own files and scripts, the log-in and log-out
// scripts, and what the other computers of the station report about who is logged in
// where.
#pragma once
#include "rules/rules_tables.h"
#include "station/operator_state.h"

#include <functional>
#include <string>

void OPERATOR_init(const std::string& logPath);
void OPERATOR_clear();
// Keeps the list in callsign order (byte comparison). Null stations become empty.
tagOPERATOR* OPERATOR_addOrUpdate(const char* callsign, const char* nickname, const char* lastStation,
                                  const char* currentStation);
tagOPERATOR* OPERATOR_find(const char* callsign);
tagOPERATOR* OPERATOR_getAt(int position);
int OPERATOR_getCount();
void OPERATOR_setLoggedOperator(tagOPERATOR* op);
void OPERATOR_login(tagOPERATOR* op);
// keep 1: only the log-out scripts run; the operator stays logged in.
void OPERATOR_logout(int keep);
int OPERATOR_loginByNickname(const char* text);
void OPERATOR_runLoginDialog();
void OPERATOR_onNetworkLogin(const char* callsign, const char* nickname, const char* station);
void OPERATOR_clearStation(const char* station, int noSave);
void OPERATOR_loadFile();
void OPERATOR_saveFile();
const std::string& OPERATOR_getFilePath();

// The log-in dialog, shown by the user interface: callsign and nickname in and out; false
// on Cancel or without a window.
using OperatorLoginDialog = std::function<bool(std::string& callsign, std::string& nickname)>;
void OPERATOR_setLoginDialog(OperatorLoginDialog dialog);

// The header's operator list as the files for the sponsor show it: in capitals, every
// character other than a letter, a digit, "/", "-" or "@" a space, runs of spaces one.
std::string OPERATOR_formatList(const char* list);

// The operator correction over a range of QSO numbers (1-based, inclusive): the message
// of a refused range, empty when the range is good.
std::string OPERATOR_checkReplaceRange(int first, int last, int qsoCount);
