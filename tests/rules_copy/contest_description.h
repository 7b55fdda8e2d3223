// Everything a contest shows of itself, written out as text: a small log of it opened the
// way the program opens a log (its rule set, the real country file, the count), in three
// stations (a French one in CW, a US one in mixed modes, a German one in RTTY with an empty
// sent exchange). For each: whether it opened and what the user was told, the summary's
// every cell and the score, each QSO's points, flags and entry-line texts, the entry line's
// layout and captions, the default Run and S&P messages, the entry QSO a new line starts
// with, what the band map shows of a few spots, the Cabrillo and ADIF files the log writes
// and what the imports make of its files; then what the contest settings form asks for the
// contest (contest_settings_description.h). The copy test compares two of them; with
// QX_CONTEST_DUMP_DIR set, the dump test writes one file per contest, so that two builds can
// be compared contest by contest. Only what a log of any version of the program offers is
// read, so the file builds against older trees too.
#pragma once
#include "../rules_ce_eu/ce_eu_log_fixture.h"

#include <sstream>
#include <string>
#include <vector>

namespace copytest {

// What the band map shows of a few spots in the open log (contest_spots_description.cpp),
// and the lists their comments and calls are looked up in, written before a log opens.
void describeSpots(std::ostringstream& out);
void writeSpotLists();

class ContestDescription : public ceeutest::CeEuLog {
protected:
    // The contests that read a country file of their own (CQ-M, the Commonwealth contest)
    // open with the real one under its name: Debian ships neither.
    void SetUp() override;
    // The text of the contest in every station; the log file and the output files have the
    // same names whatever the contest, so that two contests' texts compare byte for byte.
    std::string describe(int contestId);
    // The mode category of the log each station of the last description wrote its files in
    // (-1 where no log opened).
    std::vector<int> describedModes;
    // The stations the description opens a log in, and the opening of the contest's small
    // log in one of them (1 when it opened, its messages in `boxes`).
    static size_t stationCount();
    static const char* stationName(size_t station);
    int openAs(int contestId, size_t station);
};

} // namespace copytest
