// The callsign syntax check of the whole log: every QSO whose callsign a rule of the
// callsign syntax file matches, with the rule's message. Each QSO's callsign-check byte
// is brought up to date on the way.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

struct tagCALLCHECK_ROWS {
    std::vector<std::string> messages, callsigns, bands, numbers, times, dates;
    size_t size() const { return messages.size(); }
};

// Fills rows from the open log (markers skipped) and writes one line per finding to out
// when given.
void CALLCHECK_build(FILE* out, tagCALLCHECK_ROWS& rows);
