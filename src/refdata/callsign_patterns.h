// Callsign syntax rules (CALLSIGN.PAT in the extras folder): error and warning rules, each
// a callsign pattern optionally restricted to band classes and modes, written in a compact
// pattern language and converted to the program's regular-expression dialect. The log
// checks every QSO against them when it loads and when the callsign field is left, and
// stores the kind of the first matching rule in the QSO.
#pragma once
#include "foundation/regexp/reg_exp.h"

#include <memory>
#include <string>

struct tagQSO_v4;

enum : int { CALLSIGN_RULE_WARNING = 1, CALLSIGN_RULE_ERROR = 2 };

struct tagCALLSIGN_RULE {
    std::unique_ptr<CRegExp> callsign;
    std::unique_ptr<CRegExp> bandClass; // null: every band and mode
    int nKind = 0;
    int nMessage = 0;
};

// Converts one pattern line to the callsign expression and the band-and-mode expression;
// false when the line cannot be converted ('!' outside brackets, or an expression longer
// than 63 characters).
bool CALLSIGN_convertPattern(const std::string& line, std::string& callsignExpression, std::string& classExpression);
// The band character (160 m "1" to 10 m "6", nothing for other bands) and the mode
// character ("C" CW, "S" SSB, "O" any other) a band-and-mode expression is matched against.
std::string CALLSIGN_getClassText(int band, int mode);

// Reads the file; 1 when it was read to its end (the rules are then loaded).
int CALLSIGN_load();
void CALLSIGN_free();
// Non-null while rules are loaded.
const void* CALLSIGN_getPatterns();
// The first rule, in file order, that the QSO's callsign matches; null when none.
const tagCALLSIGN_RULE* CALLSIGN_checkQso(const tagQSO_v4* qso);
// The message of a rule: kind 1 from the warnings, kind 2 from the errors; null otherwise.
const char* CALLSIGN_getRuleText(int kind, int index);

// Entry points of the log. When the log loads: every logged QSO gets the kind of its
// first matching rule (0 none) in its callsign-check byte.
void CALLSIGN_checkLog();
// When the callsign field is left: with the Options key CheckCallMode not 0, stores the
// kind in the QSO and returns the rule whose message the main window shows (null when
// none matched or the check is off).
const tagCALLSIGN_RULE* CALLSIGN_checkEntryQso(tagQSO_v4* qso);
