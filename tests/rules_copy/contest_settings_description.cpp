#include "contest_settings_description.h"

#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "output/import/cabrillo_import.h"
#include "output/import/editest_files.h"
#include "rules/config/contest_settings_form.h"
#include "rules/contest_kinds.h"
#include "rules/rules_tables.h"
#include "test_support.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace copytest {

namespace {

// The contest by its names: a copy has its original's.
std::string nameOf(int contestId)
{
    const int row = RULES_findDxpeditionKind(contestId);
    if (row < 0)
        return contestId ? "no contest" : "none";
    return std::string(RULES_getDxpeditionText(row, 0)) + " / " + RULES_getDxpeditionText(row, -1);
}

template <size_t N> std::string text(const char (&field)[N]) { return std::string(field, strnlen(field, N)); }

// The boxes shown, the test's folder (a new name in every run) written as "<folder>/".
void describeBoxes(std::ostringstream& out, qxtest::MessageBoxRecorder& boxes, const std::string& folder = "")
{
    for (const auto& box : boxes.boxes) {
        std::string text = box.text;
        for (size_t at; !folder.empty() && (at = text.find(folder)) != std::string::npos;)
            text.replace(at, folder.size(), "<folder>/");
        out << "told: " << text << "\n";
    }
    boxes.boxes.clear();
}

// The Cabrillo file as one the import reads: a log written as an older version than 2 is
// made a version 2 file, its lines kept.
std::string importable(const std::string& cabrillo)
{
    std::istringstream in(cabrillo);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("START-OF-LOG:", 0) == 0 && std::atoi(line.c_str() + 13) < 2)
            line = "START-OF-LOG: 2.0";
        out += line + "\n";
    }
    return out;
}

void describeQso(std::ostringstream& out, const tagQSO_v4& q)
{
    out << "  band " << q.nBandID << " mode " << q.nModeID << " frequency " << q.dwFrequency << " time "
        << q.lgmtTime << " [" << text(q.szTime) << "] call [" << text(q.szLoggedCall) << "] sent ["
        << text(q.szRstSent) << "] rcvd [" << text(q.szRcvd) << "] rcvd2 [" << text(q.szRcvd2) << "] misc ["
        << text(q.szMiscInfo) << "] serial " << q.nSerialSent << " station [" << text(q.szStationName) << "]\n";
}

// The log an import made: its header's set-up and its QSOs; then it goes.
void describeImportedLog(std::ostringstream& out, const std::string& path)
{
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        out << "no log\n";
        return;
    }
    const std::string bytes = qxtest::readFile(path);
    tagLOG_HEADER h {};
    if (bytes.size() >= sizeof h)
        std::memcpy(&h, bytes.data(), sizeof h);
    out << "log of " << nameOf(h.nContestId) << ": mode category " << h.nModeCategoryId << " category "
        << h.nCategoryId << " power class " << h.nPowerClassId << " overlay " << h.nOverlayId << " call ["
        << text(h.szMyCall) << "] sent [" << text(h.szSentExchange) << "] grid [" << text(h.szMyGrid) << "] name ["
        << text(h.szName) << "] operators [" << text(h.szOperators) << "] days " << int(h.byDxpeditionDays) << "\n";
    for (size_t at = LOG_HEADER_SIZE; at + sizeof(tagQSO_v4) <= bytes.size(); at += sizeof(tagQSO_v4)) {
        tagQSO_v4 q;
        std::memcpy(&q, bytes.data() + at, sizeof q);
        describeQso(out, q);
    }
    std::filesystem::remove(path, ignored);
}

// Empties the import's own folder: an import leaves a file beside its log (".qtc").
void emptyFolder(const std::string& folder)
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

} // namespace

void describeSettings(std::ostringstream& out, int contestId)
{
    qxtest::MessageBoxRecorder boxes;
    out << "=== settings\n";
    CContestSettings form;
    form.nContestId = contestId;
    for (int mode = QX_MODECATEGORY_CW; mode <= QX_MODECATEGORY_ALL; ++mode) {
        form.nModeCategory = mode;
        form.OnContestChanged();
        const tagCONTEST_FORM_FLAGS& f = form.flags;
        out << "mode " << mode << " -> " << form.nModeCategory << ": exchange required " << f.nExchangeRequired
            << " shown " << f.nExchangeShown << " second " << f.nExchange2Required << " grid " << f.nGridRequired
            << " explanation " << f.nExplanationId << " [" << CONTESTCFG_getExplanation(f) << "]\n";
    }
    out << "power label [" << CONTESTCFG_getPowerLabel(contestId) << "] required "
        << CONTESTCFG_requiresPowerText(contestId) << " duration " << CONTESTCFG_hasDuration(contestId) << "\n";
    // OK of a form filled in but for what the contest checks of itself: one word, two words
    // and a number as the sent exchange, and the power field left empty.
    const struct {
        const char* exchange;
        const char* power;
    } fills[] = {{"PAUL", "100"}, {"PAUL SMITH", "100"}, {"14", "100"}, {"PAUL", ""}};
    for (const auto& fill : fills) {
        form.nModeCategory = QX_MODECATEGORY_CW;
        form.OnContestChanged();
        form.strCallsign = "F5XYZ";
        form.strGrid = "JN18EU";
        form.strExchange = fill.exchange;
        form.strExchange2 = "ON";
        form.strPower = fill.power;
        out << "ok with [" << fill.exchange << "] power [" << fill.power << "]: " << form.CheckForOk()
            << " field day class " << form.NeedsFieldDayClass() << "\n";
        describeBoxes(out, boxes);
    }
    out << "editest bands:";
    for (int code = 0; code <= 6; ++code)
        out << " " << IMPORT_editestBandOf(code, contestId);
    out << "\n";
}

void describeImports(std::ostringstream& out, int contestId, const std::string& cabrilloPath,
                     const std::string& logPath, const std::string& parent)
{
    qxtest::MessageBoxRecorder boxes;
    const std::string own = parent + "imports/";
    std::filesystem::create_directories(own);
    const std::string target = own + "IMPORTED";

    // A CONTEST name the import does not know of is the user's to choose: here the contest.
    out << "--- cabrillo import\n";
    std::vector<std::string> asked;
    const ImportContestChooser previous = IMPORT_setContestChooser([&](const std::string& value) {
        asked.push_back(value);
        return contestId;
    });
    const std::string cabrillo = qxtest::readFile(cabrilloPath);
    qxtest::writeFile(own + "CABRILLO.log", importable(cabrillo));
    boxes.answers = {platform::IDYESTOALL};
    const int imported = IMPORT_cabrillo2Qx(own + "CABRILLO.log", target);
    IMPORT_setContestChooser(previous);
    for (const std::string& value : asked)
        out << "chooser asked [" << value << "]\n";
    out << "imported " << imported << "\n";
    describeBoxes(out, boxes, parent);
    describeImportedLog(out, target + ".qx4");
    emptyFolder(own);

    // Each QSO: line as the import reads it once the contest is this one.
    std::istringstream lines(cabrillo);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("QSO:", 0) != 0)
            continue;
        std::string value = line.substr(4);
        for (char& c : value)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        tagLOG_HEADER header {};
        header.nContestId = contestId;
        tagQSO_v4 q {};
        out << "qso line read " << IMPORT_parseCabrilloQso(value, header, q) << "\n";
        describeQso(out, q);
    }

    // The Editest kinds that stand for the contest: its log written as a ".bin" file, with a
    // station file of the kind, made into a new log.
    for (int kind = 0; kind < 16; ++kind) {
        const int picked = IMPORT_editestContestOf(kind);
        if (!picked || RULES_getLogFacts(picked).editest != RULES_getLogFacts(contestId).editest)
            continue;
        out << "--- editest kind " << kind << "\n";
        const std::string bin = own + "EDITEST.bin";
        out << "exported " << IMPORT_Qx2Editest(logPath, bin) << "\n";
        std::string station(EDITEST_STATION_SIZE, '\0');
        std::memcpy(&station[0], "F5XYZ", 5);
        std::memcpy(&station[13], "14", 2);
        std::memcpy(&station[16], "JN18EU", 6);
        station[210] = char(kind);
        station[212] = 1;
        qxtest::writeFile(own + "EDITEST.dta", station);
        out << "imported " << IMPORT_editest2Qx(bin, target) << "\n";
        describeBoxes(out, boxes, parent);
        describeImportedLog(out, target + ".qx4");
        emptyFolder(own);
    }
}

} // namespace copytest
