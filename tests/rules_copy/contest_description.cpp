/*
 * Turns one contest into plain text by writing a small log file per station, opening it with the
 * program's own loader and printing what the rules, log and output code answer for it. describe()
 * loops over the stations; openAs() builds and opens the log, and the helpers above print one
 * section each. The helpers take no log as argument: they read the one that is open, so they run
 * only after openAs() has returned 1. Messages shown on the way collect in the fixture's `boxes`,
 * which is emptied before each step whose messages matter.
 */
#include "contest_description.h"
#include "contest_settings_description.h"

#include "keying/cw_message_store.h"
#include "log/entry/entry_store.h"
#include "log/entry_fields.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "output/makelog.h"
#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"
#include "rules/points_tally.h"
#include "station/entry_state.h"

#include <cstdio>
#include <sstream>

namespace copytest {

namespace {

using namespace ceeutest;

constexpr int B50 = 10, B144 = 12;

struct Variant {
    const char* name;
    const char* call;
    const char* sent;
    int modeCategory;
    int first, second; // the modes of the even and the odd QSOs
};

const Variant kVariants[] = {
    {"F5XYZ CW", "F5XYZ", "14", 0, CW, CW},
    {"K1XYZ mixed", "K1XYZ", "CT", 2, CW, SSB},
    {"DL1XYZ RTTY", "DL1XYZ", "", 3, RTTY, RTTY},
};

struct Line {
    const char* call;
    int band;
    // In units of 100 Hz: 140250 is 14025.0 kHz, 1443000 is 144300.0 kHz.
    uint32_t frequency;
    const char* exchange; // after the report
    const char* rcvd2;
    const char* misc;
};

// Calls of many countries with the exchanges of many contests: zones, states, districts,
// serials, locators; one dupe; HF, 50 and 144 MHz.
const Line kLines[] = {
    {"DL1ABC", B20, 140250, "14", "JO62QM", ""},
    {"K1ABC", B40, 70250, "CT", "FN31", ""},
    {"JA1XYZ", B15, 210250, "25", "", ""},
    {"OK2ABC", B20, 140300, "APA", "JN79", ""},
    {"G3ABC", B80, 35250, "001", "", "SK"},
    {"DL1ABC", B20, 140260, "14", "JO62QM", ""},
    {"VE3ABC", B10, 280250, "ON", "", ""},
    {"F6ABC", B40, 70300, "75", "JN18EU", ""},
    {"UA3ABC", B20, 140350, "MA", "", ""},
    {"9A1AA", B160, 18250, "ZG", "", ""},
    {"W5ABC", B20, 140400, "BRA", "", "BRA"},
    {"DL2ABC", B144, 1443000, "001", "JO62QM", "F12"},
    {"OK1ABC", B144, 1443100, "002", "JN79US", ""},
    {"F1ABC", B50, 500900, "003", "JN18AB", ""},
};

// The lines on the bands of the open log's contest: a QSO on another band stops the
// log's loading.
std::vector<Qso> qsosOf(const Variant& v)
{
    // Mode and time follow the QSOs kept, not the rows of kLines, so skipped bands leave no gap.
    // On a contest with 20 m alone, the mixed station gets DL1ABC in CW at minute 0, OK2ABC in SSB
    // at 7, DL1ABC again in CW at 14.
    std::vector<Qso> qsos;
    int minute = 0;
    for (const Line& l : kLines) {
        if (!RULES_isContestBand(l.band))
            continue;
        const int mode = qsos.size() % 2 ? v.second : v.first;
        // Report and exchange are joined without a space: "599" and "14" become "59914", in SSB
        // "5914".
        Qso q {l.call, l.band, mode, l.frequency, std::string(mode == SSB ? "59" : "599") + l.exchange, minute};
        q.rcvd2 = l.rcvd2;
        q.misc = l.misc;
        qsos.push_back(q);
        minute += 7;
    }
    return qsos;
}

// Keeps a missing text apart from an empty one: null gives "-", an empty string gives "[]".
std::string fieldText(tagQSO_v4* q, int index, int field)
{
    const char* text = LOG_getQsoFieldText(q, index, field, 1);
    return text ? std::string("[") + text + "]" : std::string("-");
}

void describeEntryLine(std::ostringstream& out)
{
    out << "entry line:\n";
    for (int i = 0; i < ENTRY_FIELD_COUNT; ++i) {
        const tagENTRY_FIELD* f = LOG_getEntryField(i);
        // The first field without a type ends the entry line; later slots are not printed.
        if (!f->type)
            break;
        out << "  " << f->type << " at " << f->column << " width " << f->width << " edit " << f->editFlags
            << " space " << f->spaceNext << " greater " << f->greaterNext << " caption "
            << LOG_getFieldCaptionId(f->type) << " class " << LOG_getFieldCharClass(f->type) << "\n";
    }
}

void describeQsos(std::ostringstream& out)
{
    // Runs one past the last QSO on purpose: the index equal to the count is the entry QSO, the
    // one still being typed.
    for (int i = 0; i <= LOG_getQsoCount(); ++i) {
        tagQSO_v4* q = LOG_getQso(i);
        if (!q)
            continue;
        // The texts are fixed-size arrays, so strnlen bounds each read even where no terminator
        // fits.
        out << (i < LOG_getQsoCount() ? "qso " : "entry ") << i << ": points " << q->nPoints << " flags "
            << q->dwFlags << " rcvd [" << std::string(q->szRcvd, strnlen(q->szRcvd, sizeof q->szRcvd)) << "] misc ["
            << std::string(q->szMiscInfo, strnlen(q->szMiscInfo, sizeof q->szMiscInfo)) << "] location ["
            << std::string(q->szLocation, strnlen(q->szLocation, sizeof q->szLocation)) << "] serial "
            << q->nSerialSent << " fields";
        for (int f = 0; f < ENTRY_FIELD_COUNT && LOG_getEntryField(f)->type; ++f)
            out << " " << fieldText(q, i, f);
        out << "\n";
    }
}

void describeSummary(std::ostringstream& out)
{
    tagSUMMARY_CELL cell;
    out << "summary:\n";
    // A negative result marks the end in both directions: at column 0 it ends the table, further
    // on just the row. Each successful call has filled `cell` before it is printed.
    for (int row = 0; RULES_getSummaryCell(row, 0, &cell, 0) >= 0; ++row) {
        out << " ";
        for (int column = 0; RULES_getSummaryCell(row, column, &cell, 0) >= 0; ++column)
            out << " [" << cell.text << "]";
        out << "\n";
    }
    out << "score " << POINTS_getExtra() << "\n";
}

void describeMessages(std::ostringstream& out)
{
    for (int set : {MORSEMSG_SET_RUN, MORSEMSG_SET_SP})
        for (int slot = 0; slot < MORSEMSG_SLOT_COUNT; ++slot)
            out << (set == MORSEMSG_SET_RUN ? "run " : "s&p ") << slot << ": " << MORSEMSG_getText(slot, set) << "\n";
}

} // namespace

void ContestDescription::SetUp()
{
    CeEuLog::SetUp();
    // Both names get the same content, and it must be in place before a test opens its log.
    const std::string real = qxtest::readFile("/usr/share/hamradio-files/cty.dat");
    for (const char* name : {"CTY_CQM.DAT", "CTY_CMW.DAT"})
        qxtest::writeFile(QxApp().GetCountryFilesPath() + name, real);
    writeSpotLists();
}

size_t ContestDescription::stationCount() { return std::size(kVariants); }

const char* ContestDescription::stationName(size_t station) { return kVariants[station].name; }

// Opens the file twice, because the contest's bands can be asked only while a log of it is open.
// If the first opening fails, the QSO list stays empty and the second opening's result is still
// what the caller gets.
int ContestDescription::openAs(int contestId, size_t station)
{
    const Variant& v = kVariants[station];
    Station s;
    s.call = v.call;
    s.sent = v.sent;
    s.contest = contestId;
    s.modeCategory = v.modeCategory;
    const std::string path = dir.file("CONTEST.qx4");
    // The log alone first, to learn the contest's bands; then with its QSOs.
    qxtest::writeFile(path, logBytes(s, {}));
    boxes.boxes.clear();
    std::vector<Qso> qsos;
    if (LOG_openLog(path, 1) == 1)
        qsos = qsosOf(v);
    LOG_openLog("", 1);
    qxtest::writeFile(path, logBytes(s, qsos));
    // Drops what the first opening said, so that `boxes` holds the messages of the returned
    // opening alone.
    boxes.boxes.clear();
    const int opened = LOG_openLog(path, 1);
    if (opened == 1) {
        // As the main window does once a log is open.
        LOG_setupEntryFields();
        // The entry QSO sits at the index equal to the count. Its own band and mode are passed
        // back in, so clearing it does not choose others.
        const int count = LOG_getQsoCount();
        if (tagQSO_v4* entry = LOG_getQso(count))
            LOG_initQsoRecord(entry, LOG_getActiveRadio(), INITQSO_CLEAR_ALL, entry->nBandID, entry->nModeID);
    }
    return opened;
}

std::string ContestDescription::describe(int contestId)
{
    std::ostringstream out;
    // Starts every station at -1, which also wipes the result of an earlier call; only a log that
    // opened overwrites its slot.
    describedModes.assign(stationCount(), -1);
    for (size_t station = 0; station < stationCount(); ++station) {
        out << "=== " << stationName(station) << "\n";
        const std::string path = dir.file("CONTEST.qx4");
        const int opened = openAs(contestId, station);
        // Taken from the open log's header, not from the variant that asked for it.
        if (opened == 1)
            describedModes[station] = LOG_getHeader()->nModeCategoryId;
        out << "opened " << opened << " qsos " << LOG_getQsoCount() << "\n";
        for (const auto& box : boxes.boxes)
            out << "told: " << box.text << "\n";
        if (opened != 1) {
            LOG_openLog("", 1);
            continue;
        }
        describeSummary(out);
        describeEntryLine(out);
        describeQsos(out);
        describeMessages(out);
        describeSpots(out);
        const std::string base = dir.file("CONTEST");
        tagADIF_OPTIONS adif;
        tagCABRILLO_OPTIONS cabrillo;
        cabrillo.bCertificate = 1;
        // The opening's messages are already printed; without this they would appear again after
        // the export.
        boxes.boxes.clear();
        MAKELOG_do(base, MAKELOG_CABRILLO | MAKELOG_ADIF, &adif, nullptr, nullptr, &cabrillo, nullptr, nullptr, nullptr);
        for (const auto& box : boxes.boxes)
            out << "told: " << box.text << "\n";
        for (const char* ext : {".log", ".adi"})
            out << "--- " << ext << "\n" << qxtest::readFile(base + ext) << "\n";
        // Needs the Cabrillo file just written, so it comes before the files are removed.
        describeImports(out, contestId, base + ".log", path, dir.file(""));
        // The next station uses the same names: a file left here could be read as its output if
        // its own export wrote none.
        for (const char* ext : {".log", ".adi"})
            std::remove((base + ext).c_str());
        LOG_openLog("", 1);
    }
    // Depends on the contest alone, so it is written once, after all stations.
    describeSettings(out, contestId);
    return out.str();
}

} // namespace copytest
