/*
 * Reads a Cabrillo file line by line and turns it into a binary log: one header followed by
 * fixed-size QSO records. Header tags only fill a header kept in memory; the first QSO line
 * settles the category, lets the user confirm the header and writes it, so the tags must stand
 * before that line. QSO records then go straight to the output file, while QTC lines are collected
 * in memory and written to a second file once the log is in place. Handlers answer Next or Stop,
 * and a Stop ends the reading with nothing committed.
 */
#include "output/import/cabrillo_import.h"

#include "foundation/band_utils.h"
#include "foundation/fixed_field.h"
#include "foundation/last_error.h"
#include "foundation/string_table.h"
#include "foundation/text_utils.h"
#include "foundation/version_text_access.h"
#include "log/file/log_accessors.h"
#include "log/store/log_header.h"
#include "log/log_open.h"
#include "log/store/qso_record.h"
#include "output/cabrillo_writer.h"
#include "output/import/import_files.h"
#include "output/output_text.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "qtc/qtc_line.h"
#include "rules/contest_kinds.h"
#include "rules/contest_names.h"
#include "rules/rules_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <system_error>
#include <vector>

namespace {

// fgets takes at most this many characters at once; the rest of a longer line is read as a line of
// its own and counted as one.
constexpr size_t kLineLength = 254;
constexpr int kNoKey = -1;
// Frequencies are kept in units of 100 Hz, ten times the kHz of the file: "14025" becomes 140250
// and passes, "144" becomes 1440 and is looked up as a band.
constexpr uint32_t kLowestFrequency = 18000; // 1.8 MHz: below it the word names a band

// The hook lives inside the function so that it exists from the first call on, whatever the order
// in which static objects are built. An empty function means that no chooser is installed.
ImportContestChooser& chooser()
{
    static ImportContestChooser hook;
    return hook;
}

// Any run of blanks or tabs separates two words, so the columns need not be aligned; a blank text
// gives an empty list.
std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The key of the first table row whose text in the column is the value; kNoKey when none.
template <typename TextOf, typename KeyOf> int findKey(const std::string& value, int column, TextOf textOf, KeyOf keyOf)
{
    // The table ends where the accessor returns null. Empty cells are passed over, so a row
    // without a word in this column can't match.
    for (int row = 0; const char* text = textOf(row, column); ++row)
        if (text[0] && value == text)
            return keyOf(row);
    return kNoKey;
}

// The column decides which tag's words are compared: 1 for the CATEGORY line, 3 for the operator,
// 4 for assisted, 5 for the station and 6 for the transmitter tag.
int categoryKey(const std::string& value, int column)
{
    return findKey(value, column, RULES_getCategoryText, RULES_getCategoryKey);
}

// The mode of a Cabrillo mode word; -1 for a word that names none: a column of another
// layout, whose QSO would be stored with a mode nobody logged.
int modeOfWord(const std::string& word)
{
    // Several words share a mode, so the original word can't be told from the record afterwards.
    // The lookup is case-sensitive and relies on the caller having made the line upper case.
    static const std::map<std::string, int> kModes = {
        {"PH", QX_MODE_SSB}, {"AM", QX_MODE_SSB}, {"CW", QX_MODE_CW},  {"FM", QX_MODE_FM},  {"RY", QX_MODE_RTTY},
        {"PK", QX_MODE_PSK}, {"PS", QX_MODE_PSK}, {"PT", QX_MODE_PKT}, {"DG", QX_MODE_FT8},
    };
    const auto found = kModes.find(word);
    return found == kModes.end() ? -1 : found->second;
}

// An empty word is no number. A word with a point or a letter, such as "1.2G", is none either and
// is therefore tried as a band designation.
bool isAllDigits(const std::string& word)
{
    return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

// "YYYY-MM-DD" and "HHMM": the UTC seconds and the "HH:MM" text; false for a date or a
// time that is none.
bool timeOf(const std::string& date, const std::string& time, int64_t& seconds, char (&text)[6])
{
    int year = 0, month = 0, day = 0;
    char end = 0;
    // The trailing %c catches text after the day: a clean date fills three fields, "2024-05-11x"
    // fills four and is refused.
    if (std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &end) != 3 || month < 1 || month > 12 ||
        day < 1 || day > 31 || year < 1900)
        return false;
    // Exactly four digits are asked for, so "930" is refused rather than read as 09:30, and atoi
    // below can't overflow.
    if (time.size() != 4 || time.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // "1435" gives 1435 / 100 = 14 hours and 1435 % 100 = 35 minutes; "1475" is refused for its 75
    // minutes.
    const int value = std::atoi(time.c_str());
    const int hours = value / 100, minutes = value % 100;
    if (hours > 23 || minutes > 59)
        return false;
    struct tm utc {};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hours;
    utc.tm_min = minutes;
    seconds = TOOLS_makeTime(utc);
    // The text is made in a roomy buffer first; the five characters of "HH:MM" and the NUL then
    // fill the six of the field exactly.
    char hhmm[32];
    std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", hours, minutes);
    TOOLS_copyField(text, hhmm);
    return true;
}

// The blocks of ten QTC lines, one per correspondent, in the order they first appeared.
class CQtcGroups {
public:
    void Store(const tagQTC_LINE& line)
    {
        // The length is bounded by the field, so a call that fills it without a NUL is still read
        // correctly.
        const std::string call(line.szStationCall, strnlen(line.szStationCall, sizeof line.szStationCall));
        // The new block's position is the present number of blocks; a call already in the index
        // keeps its old position and the offered one is ignored.
        auto [at, added] = m_index.try_emplace(call, m_blocks.size());
        // A block starts as ten zeroed lines, and a zeroed line is what marks a free slot.
        if (added)
            m_blocks.emplace_back(QTC_LINES_PER_BLOCK, tagQTC_LINE {});
        for (tagQTC_LINE& slot : m_blocks[at->second]) {
            // An empty QTC time means free. A stored line must therefore carry a time text, or the
            // next line for the same call would overwrite it; qtc() fills it from a word, which is
            // never empty.
            if (slot.szQtcTime[0] == '\0') {
                slot = line;
                return;
            }
        }
        // An eleventh line for one correspondent has no slot: the block holds ten.
    }
    bool Empty() const { return m_blocks.empty(); }
    // Every block whole, empty slots included; false (errno set) when it cannot be written.
    bool Write(const std::string& path) const
    {
        // Leaving before Commit drops the unfinished file, so an earlier file at this path is
        // replaced only by a complete one.
        CAtomicFile out;
        if (!out.Open(path))
            return false;
        for (const auto& block : m_blocks)
            if (!out.Write(block.data(), block.size() * sizeof(tagQTC_LINE)))
                return false;
        return out.Commit();
    }

private:
    // The map alone would sort the blocks by call. It only holds positions in the vector, which
    // keeps the order of first appearance for the file.
    std::map<std::string, size_t> m_index;
    std::vector<std::vector<tagQTC_LINE>> m_blocks;
};

// The state of one import. The counters and flags are not reset by Run, so an object serves for a
// single run.
class CCabrilloImport {
public:
    CCabrilloImport(const std::string& source, const std::string& given)
        : m_source(source), m_given(given), m_target(IMPORT_logPathOf(given))
    {
    }
    int Run();

private:
    // Stop means that the matter is already settled with the user, by a message or by a cancelled
    // dialog; Run then returns 0 without adding a message.
    enum class Step { Next, Stop };
    Step dispatch(const std::string& tag, const std::string& value);
    Step contest(const std::string& value);
    Step category(const std::string& value);
    Step qso(std::string value);
    void qtc(const std::string& value);
    // The version-3 keys made into the header's category at the first QSO line.
    bool deriveCategory();
    // The station data confirmed by the user and the header written: once, before the
    // first record (or at the end of a file without QSOs).
    bool writeHeader();
    // Returns Stop so that a handler can show its message and leave in one statement.
    Step fail(const std::string& text)
    {
        platform::messageBox(text, "Quoxtera", IMPORT_ERROR_STYLE);
        return Step::Stop;
    }
    Step unknownValue(const std::string& tag, const std::string& value)
    {
        const std::string format =
            APP_string(58642, "Unknown value for the tag '%s': %s (line %d).\n\nImport canceled!");
        return fail(OUTPUT_format(format.c_str(), tag.c_str(), value.c_str(), m_line));
    }

    // m_given is the target as the caller wrote it, used in the message when the file can't be
    // created; m_target is the path derived from it that is really written.
    std::string m_source, m_given, m_target;
    tagLOG_HEADER m_header {};
    CAtomicFile m_out;
    CQtcGroups m_qtcs;
    // Stays -1 until a START-OF-LOG line is read, which is how a file of another kind is
    // recognised at the end.
    int m_version = -1;
    int m_line = 0;
    // The number the next stored QSO will get. A line left out does not use it up, unlike
    // m_qsoLines, which counts bad lines too.
    int m_qsoNumber = 1;
    int m_qsoLines = 0;
    int m_qtcLines = 0;
    int m_addressLines = 0;
    // The separate category words of a version-3 header; they can stand in any order, so they are
    // only combined in deriveCategory once all have been read.
    int m_operatorKey = kNoKey, m_assistedKey = kNoKey, m_stationKey = kNoKey, m_transmitterKey = kNoKey;
    bool m_headerWritten = false;
    // After a failed write the remaining lines are still read but no longer written; Run reports
    // the failure at the end.
    bool m_writeFailed = false;
    bool m_omitBadLines = false;
    int m_skippedLines = 0, m_firstSkippedLine = 0;
    uint16_t m_logCounter = 0;
    // The sender and the shortened series of the last received QTC line, by which qtc() sees where
    // a new series begins.
    std::string m_lastSeries, m_lastSender;
};

int CCabrilloImport::Run()
{
    // Asked before anything is opened, so a refused target leaves both files untouched.
    if (!IMPORT_checkTarget(m_source, m_target))
        return 0;
    // The first opening of the new log stores the window layout into its header.
    m_header.byCreateDefaultWindows = 1;
    // One id is drawn per import and put into each of its QSO records.
    m_logCounter = LOG_nextLogId();

    std::FILE* in = std::fopen(m_source.c_str(), "rb");
    if (!in) {
        const std::string format = APP_string(57878, "Error opening Cabrillo file %s.\n\nImport canceled!");
        platform::messageBox(OUTPUT_format(format.c_str(), m_source.c_str()), "Quoxtera", IMPORT_ERROR_STYLE);
        return 0;
    }
    if (!m_out.Open(m_target)) {
        std::fclose(in);
        const std::string format = APP_string(57879, "Error creating Quoxtera file %s.\n\nImport canceled!");
        platform::messageBox(OUTPUT_format(format.c_str(), m_given.c_str()), "Quoxtera", IMPORT_ERROR_STYLE);
        return 0;
    }

    bool stopped = false;
    char buffer[kLineLength + 1];
    while (!stopped && std::fgets(buffer, sizeof buffer, in)) {
        ++m_line;
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        size_t start = 0;
        // The three bytes EF BB BF of a UTF-8 mark would otherwise become part of the first tag,
        // and START-OF-LOG would not be recognised.
        while (start < line.size() && static_cast<unsigned char>(line[start]) >= 0x80)
            ++start; // a byte-order mark or other bytes before the tag
        // The first colon ends the tag; further colons, as in a soapbox text, belong to the value.
        const size_t colon = line.find(':', start);
        if (colon == std::string::npos)
            continue;
        // The tag is compared exactly as it stands: lower case or a blank before it makes it an
        // unknown tag, which dispatch passes over.
        const std::string tag = line.substr(start, colon - start);
        // A tag without a value is skipped, so an empty line can't clear a field that an earlier
        // line filled.
        const size_t first = line.find_first_not_of(" \t\r", colon + 1);
        if (first == std::string::npos)
            continue;
        const size_t last = line.find_last_not_of(" \t\r");
        stopped = dispatch(tag, line.substr(first, last + 1 - first)) == Step::Stop;
    }
    std::fclose(in);

    // "2.0" and "3.0" give 2 and 3; a missing START-OF-LOG leaves -1 and a text without a leading
    // number gives 0, so both end here.
    if (!stopped && m_version < 2) {
        const std::string format = APP_string(58936, "%s is not a Cabrillo file.");
        platform::messageBox(OUTPUT_format(format.c_str(), m_source.c_str()), "Quoxtera", IMPORT_ERROR_STYLE);
        stopped = true;
    }
    // A header with no QSO line still makes a log: the empty log of that station.
    if (!stopped && !m_headerWritten && (!deriveCategory() || !writeHeader()))
        stopped = true;
    if (stopped)
        return 0; // the unfinished file goes with m_out
    // Commit is tried only when every write succeeded; until then nothing appears at the target.
    if (m_writeFailed || !m_out.Commit()) {
        const CLastError error;
        error.Show("[IMPORT_cabrillo2Qx]\nProblem writing file, cause:", m_target.c_str(), IMPORT_ERROR_STYLE);
        return 0;
    }
    // The QTC file comes after the log's commit, so a cancelled or failed import does not touch
    // the QTCs of a log already there.
    const std::string qtcPath = m_target + ".qtc";
    if (m_qtcs.Empty()) {
        // The QTCs of a log the import replaced are not this log's.
        std::error_code ignored;
        std::filesystem::remove(qtcPath, ignored);
    } else if (!m_qtcs.Write(qtcPath)) {
        // The log is already in place at this point, so the failure is shown but the import still
        // counts as done.
        const CLastError error;
        error.Show("[IMPORT_cabrillo2Qx]\nProblem opening file, cause:", qtcPath.c_str(), IMPORT_ERROR_STYLE);
    }
    // The lines left out are said once more at the end: "Yes to all" left them unnamed.
    if (m_skippedLines > 0)
        platform::messageBox(OUTPUT_format("%d of the %d QSO lines were not imported (the first at line %d): their "
                                           "words are not those of a DXpedition log's QSO line (frequency or band, "
                                           "mode, date, time, own call, report sent, call, report received).",
                                           m_skippedLines, m_qsoLines, m_firstSkippedLine),
                             "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
    return 1;
}

// Sends one tag and its trimmed value to its handler or header field. Tags not listed are ignored.
// Most fields are simply overwritten, so the later line wins: CATEGORY-MODE replaces the mode that
// CONTEST derived from its name, provided that it comes after it.
CCabrilloImport::Step CCabrilloImport::dispatch(const std::string& tag, const std::string& value)
{
    tagLOG_HEADER& h = m_header;
    if (tag == "QSO")
        return qso(value);
    if (tag == "QTC") {
        qtc(value);
        return Step::Next;
    }
    if (tag == "CONTEST")
        return contest(value);
    if (tag == "CALLSIGN") {
        TOOLS_copyField(h.szMyCall, value.c_str());
    } else if (tag == "CATEGORY") {
        return category(value);
    } else if (tag == "CATEGORY-OVERLAY") {
        // "NONE" is not looked up, since a word missing from the overlay table would cancel the
        // import.
        if (value == "NONE")
            return Step::Next;
        const int overlay = findKey(value, 1, RULES_getOverlayText, RULES_getOverlayKey);
        if (overlay == kNoKey) {
            const std::string format = APP_string(57848, "Overlay unknown: %s (line %d).\n\nImport canceled!");
            return fail(OUTPUT_format(format.c_str(), value.c_str(), m_line));
        }
        h.nOverlayId = overlay;
    } else if (tag == "CATEGORY-OPERATOR") {
        // An unknown word is passed over here and an earlier key kept; deriveCategory refuses the
        // header if no other tag supplies a category.
        const int key = categoryKey(value, 3);
        if (key != kNoKey)
            m_operatorKey = key;
    } else if (tag == "CATEGORY-ASSISTED") {
        // The IOTA header says "UNASSISTED" where the category table says "NON-ASSISTED".
        if ((m_assistedKey = categoryKey(value == "UNASSISTED" ? "NON-ASSISTED" : value, 4)) == kNoKey)
            return unknownValue(tag, value);
    } else if (tag == "CATEGORY-STATION") {
        // The header records a headquarters station as an overlay, so m_stationKey stays as it was
        // and the category comes from the other tags.
        if (value == "HQ")
            h.nOverlayId = QX_OVERLAY_HQ;
        else if ((m_stationKey = categoryKey(value, 5)) == kNoKey)
            return unknownValue(tag, value);
    } else if (tag == "CATEGORY-TRANSMITTER") {
        if ((m_transmitterKey = categoryKey(value, 6)) == kNoKey)
            return unknownValue(tag, value);
    } else if (tag == "CATEGORY-POWER") {
        const int power = findKey(value, 1, RULES_getPowerClassText, RULES_getPowerClassKey);
        if (power == kNoKey)
            return unknownValue(tag, value);
        h.nPowerClassId = power;
    } else if (tag == "CATEGORY-MODE") {
        const int mode = findKey(value, 1, RULES_getModeCategoryText, RULES_getModeCategoryKey);
        if (mode == kNoKey)
            return unknownValue(tag, value);
        h.nModeCategoryId = mode;
    } else if (tag == "REF-SECTION" || tag == "ARRL-SECTION" || tag == "RDA-SECTION" || tag == "ARI-SECTION" ||
               tag == "URE-SECTION" || tag == "FRR-SECTION" || tag == "UBA-SECTION" || tag == "VERON-SECTION" ||
               tag == "SPECIFIC" || tag == "LOCATION") {
        // These tags all fill the same field, the exchange the station sends; when a file holds
        // several of them the last one remains.
        TOOLS_copyField(h.szSentExchange, value.c_str());
    } else if (tag == "OPERATORS") {
        // A long list is spread over several lines of the same tag, so each further line is joined
        // on with a blank.
        const std::string list = h.szOperators[0] ? std::string(h.szOperators) + " " + value : value;
        TOOLS_copyField(h.szOperators, list.c_str());
    } else if (tag == "NAME") {
        TOOLS_copyField(h.szName, value.c_str());
    } else if (tag == "ADDRESS") {
        // The first line goes to szAddress1 and the second to szAddress2. The counter stops at 2,
        // so each line from the third on lands in szAddress3 and the last of them stays.
        if (m_addressLines == 0)
            TOOLS_copyField(h.szAddress1, value.c_str());
        else if (m_addressLines == 1)
            TOOLS_copyField(h.szAddress2, value.c_str());
        else
            TOOLS_copyField(h.szAddress3, value.c_str());
        if (m_addressLines < 2)
            ++m_addressLines;
    } else if (tag == "ADDRESS-CITY") {
        TOOLS_copyField(h.szCity, value.c_str());
    } else if (tag == "ADDRESS-STATE-PROVINCE") {
        TOOLS_copyField(h.szState, value.c_str());
    } else if (tag == "ADDRESS-POSTALCODE") {
        TOOLS_copyField(h.szPostalCode, value.c_str());
    } else if (tag == "ADDRESS-COUNTRY") {
        TOOLS_copyField(h.szCountry, value.c_str());
    } else if (tag == "SOAPBOX") {
        // Joined like the operators, since a longer remark also takes several lines.
        const std::string text = h.szSoapbox[0] ? std::string(h.szSoapbox) + " " + value : value;
        TOOLS_copyField(h.szSoapbox, text.c_str());
    } else if (tag == "CLUB") {
        TOOLS_copyField(h.szClub, value.c_str());
    } else if (tag == "EMAIL") {
        TOOLS_copyField(h.szEmail, value.c_str());
    } else if (tag == "GRID-LOCATOR") {
        TOOLS_copyField(h.szMyGrid, value.c_str());
    } else if (tag == "START-OF-LOG") {
        // Only the whole number counts. It decides in deriveCategory whether the category is built
        // from separate tags.
        m_version = std::atoi(value.c_str());
    }
    return Step::Next;
}

// Finds the contest from its name and, with it, a first mode category. The contest must be known
// before the first QSO line, because it selects the layout by which those lines are read.
CCabrilloImport::Step CCabrilloImport::contest(const std::string& value)
{
    static const struct {
        const char* suffix;
        int modeCategory;
    } kSuffixes[] = {{"", QX_MODECATEGORY_MIXED},
                     {"SSB", QX_MODECATEGORY_PHONE},
                     {"CW", QX_MODECATEGORY_CW},
                     {"RTTY", QX_MODECATEGORY_RTTY}};
    // A contest whose QSO: lines the import reads is known by its log name.
    for (const int id : RULES_getEveryContestId()) {
        // A contest without a QSO layout of its own is not offered, as none of its lines could be
        // parsed.
        if (RULES_getLogFacts(id).cabrilloImport == qxf::cabrilloImport::DEFAULT)
            continue;
        // Stem and suffix are joined without a separator and the whole value must match: a stem
        // "AB-" accepts "AB-", "AB-SSB", "AB-CW" and "AB-RTTY" and nothing else.
        const std::string stem = RULES_getDxpeditionText(RULES_findDxpeditionKind(id), 1);
        for (const auto& s : kSuffixes) {
            if (value == stem + s.suffix) {
                m_header.nContestId = id;
                m_header.nModeCategoryId = s.modeCategory;
                return Step::Next;
            }
        }
    }
    // Without an installed chooser the answer is 0, the same as a user who aborts, and the import
    // ends without a message.
    const int chosen = chooser() ? chooser()(value) : 0;
    if (chosen <= 0)
        return Step::Stop;
    m_header.nContestId = chosen;
    // For a chosen contest the mode is searched anywhere in the value, in this order: "AB-RTTY"
    // gives RTTY, and a name with none of the three words gives mixed.
    m_header.nModeCategoryId = value.find("SSB") != std::string::npos    ? QX_MODECATEGORY_PHONE
                               : value.find("CW") != std::string::npos   ? QX_MODECATEGORY_CW
                               : value.find("RTTY") != std::string::npos ? QX_MODECATEGORY_RTTY
                                                                         : QX_MODECATEGORY_MIXED;
    return Step::Next;
}

// Reads the single category line of the older header, whose words are category, band, power and,
// optionally, mode. One word or at least three are accepted; the band word is not used and words
// after the fourth are ignored.
CCabrilloImport::Step CCabrilloImport::category(const std::string& value)
{
    const std::vector<std::string> words = wordsOf(value);
    const std::string badCount =
        APP_string(58809, "Bad number of parameters in line CATEGORY (line %d).\n\nImport canceled!");
    if (words.empty())
        return fail(OUTPUT_format(badCount.c_str(), m_line));
    const int key = categoryKey(words[0], 1);
    if (key == kNoKey) {
        const std::string format = APP_string(57846, "Unknown category: %s (line %d).\n\nImport canceled!");
        return fail(OUTPUT_format(format.c_str(), words[0].c_str(), m_line));
    }
    m_header.nCategoryId = key;
    if (words.size() == 1) {
        // A line with the category alone says nothing of power, so high power is taken.
        m_header.nPowerClassId = QX_POWERCLASS_HIGH;
        return Step::Next;
    }
    if (words.size() == 2)
        return fail(OUTPUT_format(badCount.c_str(), m_line));
    const int power = findKey(words[2], 1, RULES_getPowerClassText, RULES_getPowerClassKey);
    if (power == kNoKey) {
        const std::string format = APP_string(57845, "Unknown power category: %s (line %d).\n\nImport canceled!");
        return fail(OUTPUT_format(format.c_str(), words[2].c_str(), m_line));
    }
    m_header.nPowerClassId = power;
    // Without a fourth word the mode category found by contest() stays.
    if (words.size() >= 4) {
        const int mode = findKey(words[3], 1, RULES_getModeCategoryText, RULES_getModeCategoryKey);
        if (mode == kNoKey) {
            const std::string format = APP_string(57847, "Unknown mode: %s (line %d).\n\nImport canceled!");
            return fail(OUTPUT_format(format.c_str(), words[3].c_str(), m_line));
        }
        m_header.nModeCategoryId = mode;
    }
    return Step::Next;
}

// Called once, at the first QSO line or at the end of a file that has none. In other versions than
// 3 the category is already in the header from the CATEGORY line.
bool CCabrilloImport::deriveCategory()
{
    if (m_version != 3)
        return true;
    // The operator's key is only the starting value; the first case below that fits replaces it. A
    // multi-single operator key with a multi-two transmitter key, for example, ends as multi-two,
    // while a single operator with the assisted key becomes the assisted single operator.
    int category = m_operatorKey;
    // The range test needs the ids from rover station to multi distributed to stay consecutive.
    if (m_stationKey >= QX_CATEGORY_ROVER_STATION && m_stationKey <= QX_CATEGORY_MULTI_DISTRIBUTED)
        category = m_stationKey;
    else if (m_stationKey == QX_CATEGORY_SINGLE_OP_EXPLORER || m_stationKey == QX_CATEGORY_MULTI_EXPLORER)
        category = m_operatorKey == QX_CATEGORY_MULTI_SINGLE ? QX_CATEGORY_MULTI_EXPLORER : QX_CATEGORY_SINGLE_OP_EXPLORER;
    else if (m_transmitterKey == QX_CATEGORY_MULTI_TWO || m_transmitterKey == QX_CATEGORY_MULTI_MULTI)
        category = m_transmitterKey;
    else if (m_operatorKey == QX_CATEGORY_SINGLE_OP && m_assistedKey == QX_CATEGORY_SINGLE_OP_ASSISTED)
        category = QX_CATEGORY_SINGLE_OP_ASSISTED;
    // Reached when the operator word was missing or unknown and neither station nor transmitter
    // replaced it. The Stop of fail() is dropped because the false already makes the callers stop.
    if (category == kNoKey) {
        fail(APP_string(58643, "Fatal: missing tags in the Cabrillo header!"));
        return false;
    }
    m_header.nCategoryId = category;
    return true;
}

bool CCabrilloImport::writeHeader()
{
    // Header tags read after this point still change m_header in memory but no longer reach the
    // file.
    m_headerWritten = true;
    // The log layout's stamp, not the program's version: the opening checks it.
    TOOLS_copyField(m_header.szVersion, LOG_VERSION_TEXT);
    // The user may cancel here; false tells the caller to stop, and the uncommitted file is
    // dropped.
    if (!LOG_contestSettingsDialog(&m_header, 0))
        return false;
    if (!m_out.Write(&m_header, sizeof m_header))
        m_writeFailed = true;
    // True even after a failed write, because false means cancelled by the user; the write error
    // is left to Run.
    return true;
}

// Stores one QSO line. The header goes out before the first record even when that first line is
// bad, so the file keeps its layout of header, then records.
CCabrilloImport::Step CCabrilloImport::qso(std::string value)
{
    // The cast matters: toupper is undefined for the negative values that a char above 0x7F can
    // have.
    for (char& c : value)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (m_qsoLines++ == 0 && !deriveCategory())
        return Step::Stop;
    // The parser fills only the fields it has words for, so the record must start cleared.
    tagQSO_v4 record {};
    const bool parsed = IMPORT_parseCabrilloQso(value, m_header, record);
    if (!m_headerWritten && !writeHeader())
        return Step::Stop;
    if (!parsed) {
        // Counted before the user is asked, so that lines dropped by "Yes to all" appear in the
        // closing message too.
        if (m_skippedLines++ == 0)
            m_firstSkippedLine = m_line;
        // "Yes to all" omits every further bad line without asking again.
        if (m_omitBadLines)
            return Step::Next;
        const std::string format =
            APP_string(57877, "Bad format of QSO #%d (line %d).\n\nContinue to import omitting this QSO?");
        const int answer = platform::messageBox(OUTPUT_format(format.c_str(), m_qsoNumber, m_line), "Quoxtera",
                                                platform::MB_YESALLNO | platform::MB_ICONERROR);
        m_omitBadLines = answer == platform::IDYESTOALL;
        // "No" cancels the whole import, including the QSOs already written, since nothing has
        // been committed.
        return answer == platform::IDYES || m_omitBadLines ? Step::Next : Step::Stop;
    }
    // The serial comes from the position among the stored QSOs, not from the file, and runs on
    // without gaps over omitted lines.
    record.nSerialSent = m_qsoNumber;
    record.dwUniqueID = uint32_t(m_qsoNumber);
    record.wLogId = m_logCounter;
    // Records need a station name; "CABRILLO" serves when the header has none after the dialog.
    TOOLS_copyField(record.szStationName, m_header.szStationName[0] ? m_header.szStationName : "CABRILLO");
    if (!m_writeFailed && !m_out.Write(&record, sizeof record))
        m_writeFailed = true;
    ++m_qsoNumber;
    return Step::Next;
}

// Reads the ten words of a QTC line: frequency, mode, date, time, sender, series, the other
// station, then time, call and serial of the QTC itself. The mode is not stored. The own call must
// already be known from CALLSIGN, as it decides between sent and received.
void CCabrilloImport::qtc(const std::string& value)
{
    const std::vector<std::string> w = wordsOf(value);
    // A line with another number of words is dropped without a question and is not counted among
    // the omitted QSO lines.
    if (w.size() != 10)
        return;
    if (m_qtcLines++ == 0) {
        m_lastSeries.clear();
        m_lastSender.clear();
    }
    tagQTC_LINE line {};
    char hhmm[6];
    int64_t seconds = 0;
    // Unlike a QSO, a QTC line with an unreadable date or time is kept, with the time left at 0.
    if (timeOf(w[2], w[3], seconds, hhmm))
        line.lgmtTime = seconds;
    // "14025" is stored as 140250; a band word such as "144" gives 1440, lies below the limit and
    // is stored as 0.
    const uint32_t frequency = uint32_t(std::strtoul(w[0].c_str(), nullptr, 10)) * 10u;
    line.nFrequency = int32_t(frequency >= kLowestFrequency ? frequency : 0);
    const std::string& sender = w[4];
    const std::string& series = w[5];
    // The own call as sender means a QTC that was sent, so the correspondent is the seventh word;
    // otherwise the sender is the correspondent.
    if (sender == m_header.szMyCall) {
        line.nSent = 1;
        TOOLS_copyField(line.szSeries, series.c_str());
        TOOLS_copyField(line.szStationCall, w[6].c_str());
    } else {
        line.nSent = 0;
        TOOLS_copyField(line.szStationCall, sender.c_str());
        // A received series names itself on its first line only; a new series is a new
        // serial or a new sender.
        const std::string shortSeries = series.substr(0, 6);
        // Three lines "12/3" in a row from one sender store the series on the first only. The
        // comparison uses at most six characters of the series, but the full text is stored.
        if (shortSeries != m_lastSeries || sender != m_lastSender)
            TOOLS_copyField(line.szSeries, series.c_str());
        m_lastSeries = shortSeries;
        m_lastSender = sender;
    }
    TOOLS_copyField(line.szQtcTime, w[7].c_str());
    TOOLS_copyField(line.szQtcCall, w[8].c_str());
    TOOLS_copyField(line.szQtcSerial, w[9].c_str());
    m_qtcs.Store(line);
}

} // namespace

// Checks the number of words first, because the positions below are read without further tests. On
// false the record may already be partly filled and must not be used. The fifth word, the own
// call, is not compared with the header.
bool IMPORT_parseCabrilloQso(const std::string& value, const tagLOG_HEADER& header, tagQSO_v4& qso)
{
    const std::vector<std::string> w = wordsOf(value);
    const size_t n = w.size();
    const qxf::cabrilloImport layout = RULES_getLogFacts(header.nContestId).cabrilloImport;
    switch (layout) {
    // Eight words are the fixed part, up to the report received; the HF layout allows one more and
    // the VHF layout two.
    case qxf::cabrilloImport::DXPEDITION_HF:
        if (n != 8 && n != 9)
            return false;
        break;
    case qxf::cabrilloImport::DXPEDITION_VHF:
        if (n < 8 || n > 10)
            return false;
        break;
    case qxf::cabrilloImport::DEFAULT:
        return false;
    }
    // The words must read as the layout's: a mode, a frequency or a band, a callsign. A
    // line of another layout (a contest log with an exchange of two words) shifts the
    // columns, and its serial number would become the call.
    qso.nModeID = modeOfWord(w[1]);
    if (qso.nModeID < 0 || !TOOLS_isCallsign(w[6].c_str()))
        return false;
    // The limit of 400000000 keeps the product at 4000000000, below the 4294967295 a uint32_t can
    // hold, so a huge number can't wrap into a valid band.
    const uint32_t frequency =
        isAllDigits(w[0]) ? uint32_t(std::min(std::strtoul(w[0].c_str(), nullptr, 10), 400000000ul)) * 10u : 0;
    // A real frequency must lie in a known band and is kept as logged.
    if (frequency >= kLowestFrequency) {
        qso.nBandID = TOOLS_getBandFromFrequency(frequency);
        if (qso.nBandID < 0)
            return false;
        qso.dwFrequency = frequency;
    } else {
        // Only the band is known here, so the record gets the default frequency of that band and
        // mode; this is why the mode is read before.
        qso.nBandID = MAKELOG_findCabrilloBand(w[0].c_str());
        if (qso.nBandID < 0)
            return false;
        qso.dwFrequency = RULES_getDefaultFrequency(qso.nBandID, qso.nModeID);
    }
    if (!timeOf(w[2], w[3], qso.lgmtTime, qso.szTime))
        return false;
    TOOLS_copyField(qso.szRstSent, w[5].c_str());
    TOOLS_copyField(qso.szLoggedCall, w[6].c_str());
    TOOLS_copyField(qso.szRcvd, w[7].c_str());
    // The ninth word means different things: a second received field in the VHF layout, whose
    // tenth is the remark, but the remark itself in the HF layout.
    if (layout == qxf::cabrilloImport::DXPEDITION_VHF) {
        if (n >= 9)
            TOOLS_copyField(qso.szRcvd2, w[8].c_str());
        if (n == 10)
            TOOLS_copyField(qso.szMiscInfo, w[9].c_str());
    } else if (n == 9) {
        TOOLS_copyField(qso.szMiscInfo, w[8].c_str());
    }
    return true;
}

// The previous chooser is moved out before the new one goes in, so the caller can put it back
// later.
ImportContestChooser IMPORT_setContestChooser(ImportContestChooser next)
{
    ImportContestChooser previous = std::move(chooser());
    chooser() = std::move(next);
    return previous;
}

// Each import gets a fresh object, and an output file not committed is dropped when it goes out of
// scope.
int IMPORT_cabrillo2Qx(const std::string& cabrilloPath, const std::string& targetPath)
{
    CCabrilloImport run(cabrilloPath, targetPath);
    return run.Run();
}
