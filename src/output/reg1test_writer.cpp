/*
 * Exports the log as REG1TEST text files, one for each band that has QSOs to count. REG1TEST_do
 * fills a station record from the log header and the settings, then for each such band loads the
 * stored equipment data, asks the user, saves the answers and writes the file. A file holds
 * "Name=value" lines, remarks, and one semicolon-separated record per QSO of that band, dupes
 * included. The log, the rules and the tallies are read through global accessors, so they must be
 * up to date before the call.
 */
#include "output/reg1test_writer.h"

#include "foundation/band_utils.h"
#include "foundation/last_error.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "log/index/dupe_sheet.h"
#include "log/index/worked_trackers.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "output/makelog.h"
#include "output/output_file.h"
#include "output/output_prompts.h"
#include "output/output_text.h"
#include "platform/message_box.h"
#include "refdata/country_resolver.h"
#include "rules/output_facts.h"
#include "rules/grid_word_foc_trackers.h"
#include "rules/claimed_score.h"
#include "rules/points_tally.h"
#include "rules/rules_access.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Indexed by band number. The names also become part of the settings keys and the file names, so
// changing one cuts users off from the station data they saved under it.
const char* const kReg1testBandNames[BAND_COUNT] = {
    "",       "",       "",       "",       "",       "",       "",       "",       "",        "28 MHz",
    "50 MHz", "70 MHz", "145 MHz", "222 MHz", "435 MHz", "902 MHz", "1,3 GHz", "2,3 GHz", "3,4 GHz", "5,7 GHz",
    "10 GHz", "24 GHz", "47 GHz", "76 GHz", "120 GHz", "144 GHz", "248 GHz", "",
};

// The program's web address in the remark line.
template <size_t N> std::string reg1testField(const char (&field)[N]) { return std::string(field, strnlen(field, N)); }

const char* reg1testSection() { return SETTINGS_getName(SECTION_StationInfo); }

// The format's %s takes the band name, so "SAnte_%s" with "145 MHz" reads the key "SAnte_145 MHz".
// The write function below must build its keys the same way.
std::string reg1testReadBandKey(const char* format, const std::string& band, const char* fallback)
{
    std::string value;
    QxSettings().GetSettingStringByName(reg1testSection(), OUTPUT_format(format, band.c_str()).c_str(), fallback,
                                        value);
    return value;
}

void reg1testWriteBandKey(const char* format, const std::string& band, const std::string& value)
{
    QxSettings().WriteSettingStringByName(reg1testSection(), OUTPUT_format(format, band.c_str()).c_str(),
                                          value.c_str());
}

// Replaces the five per-band fields and leaves the others, altitude included, as the previous
// band's answers left them.
void reg1testReadBand(tagREG1TEST_STATION& s)
{
    s.antennas = reg1testReadBandKey("SAnte_%s", s.band, "");
    s.power = reg1testReadBandKey("SPowe_%s", s.band, "");
    s.receiver = reg1testReadBandKey("SRXEq_%s", s.band, "");
    s.transmitter = reg1testReadBandKey("STXEq_%s", s.band, "");
    s.antennaHeight = std::atoi(reg1testReadBandKey("SAntH_%s", s.band, "0").c_str());
}

void reg1testSaveBand(const tagREG1TEST_STATION& s)
{
    reg1testWriteBandKey("SAnte_%s", s.band, s.antennas);
    reg1testWriteBandKey("SPowe_%s", s.band, s.power);
    reg1testWriteBandKey("SRXEq_%s", s.band, s.receiver);
    reg1testWriteBandKey("STXEq_%s", s.band, s.transmitter);
    reg1testWriteBandKey("SAntH_%s", s.band, OUTPUT_format("%d", s.antennaHeight));
}

// Cuts text into lines of at most 68 characters, at the last separator that keeps the
// line within that length (the separator itself is dropped), hard at 68 without one.
template <class Emit> void reg1testWrap(std::string text, char separator, Emit emit)
{
    constexpr size_t kWidth = 68;
    while (text.size() > kWidth) {
        size_t cut = kWidth;
        bool found = false;
        // The search starts at index 68, just past a full line, so a separator there still allows
        // 68 characters. It stops at 1, because a cut at 0 would emit an empty line.
        for (size_t at = kWidth; at >= 1; --at)
            if (text[at] == separator) {
                cut = at;
                found = true;
                break;
            }
        emit(text.substr(0, cut));
        text.erase(0, found ? cut + 1 : cut);
    }
    // Runs for empty text too, so the caller gets at least one line: a log without operators still
    // writes "MOpe1=".
    emit(text);
}

// One ";" for each run of characters other than letters, digits and "/".
std::string reg1testOperatorList(const std::string& operators)
{
    std::string list;
    // True while inside a run of separators, so "AB, CD/P" becomes "AB;CD/P" with a single ";" for
    // the comma and the blank.
    bool separated = false;
    for (char c : operators) {
        if (std::isalnum((unsigned char)c) || c == '/') {
            list += c;
            separated = false;
        } else if (!separated) {
            list += ';';
            separated = true;
        }
    }
    return list;
}

// Some rules want just SINGLE or MULTI. Otherwise the text is joined from category, overlay and
// power: category 2, overlay 3 and power class 1 give "SINGLE-OP-ASSISTED ROOKIE LOW".
std::string reg1testSectionText(const tagLOG_HEADER* h)
{
    const int category = h->nCategoryId;
    const bool single = category == 1 || category == 2;
    if (RULES_usesEdiSingleOrMulti())
        return single ? "SINGLE" : "MULTI";
    std::string text = category == 1 ? "SINGLE-OP " : category == 2 ? "SINGLE-OP-ASSISTED " : "MULTI-OP ";
    text += h->nOverlayId == 2 ? "CLUB " : h->nOverlayId == 3 ? "ROOKIE " : "";
    text += h->nPowerClassId == 0 ? "HIGH" : h->nPowerClassId == 1 ? "LOW" : h->nPowerClassId == 2 ? "QRP" : "";
    return text;
}

std::string reg1testDate(int64_t time)
{
    struct tm utc {};
    // A zero time counts as no date and yields an empty string rather than a day in 1970.
    if (time == 0 || !OUTPUT_utc(time, utc))
        return std::string();
    return OUTPUT_format("%04d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
}

// Tells how many leading characters of the received text are the signal report; the rest is the
// exchange. In CW "599012" splits into "599" and "012", in SSB "59012" splits into "59" and "012".
// For modes not listed, the third character decides.
int reg1testRstLength(int mode, const std::string& rcvd)
{
    const char third = rcvd.size() > 2 ? rcvd[2] : '\0';
    switch (mode) {
    case QX_MODE_CW:
    case QX_MODE_RTTY:
    case QX_MODE_PSK:
    case QX_MODE_PKT:
    case QX_MODE_FT8:
    case QX_MODE_FT4:
        return 3;
    case QX_MODE_SSB:
    case QX_MODE_FM:
        return third == 'N' ? 3 : 2;
    default:
        return third == 'N' || third == '9' ? 3 : 2;
    }
}

std::string reg1testQsoLine(const tagQSO_v4* q, const tagREG1TEST_OPTIONS* options, bool serials)
{
    struct tm utc {};
    OUTPUT_utc(q->lgmtTime, utc);
    std::string mode;
    // With bIgnoreMode the field stays empty but keeps its place between the semicolons.
    if (!(options && options->bIgnoreMode))
        mode = q->nModeID == QX_MODE_CW ? "2" : q->nModeID == QX_MODE_SSB ? "1" : q->nModeID == QX_MODE_FM ? "6" : "0";
    const std::string rcvd = reg1testField(q->szRcvd);
    // The received text may be shorter than the expected report; without the min, the second
    // substr below would throw.
    const size_t rstLength = std::min(rcvd.size(), size_t(reg1testRstLength(q->nModeID, rcvd)));
    const std::string rst = rcvd.substr(0, rstLength), after = rcvd.substr(rstLength);
    // Reads only the leading digits: "012" gives 12, while "A12" gives 0 and can go out as the
    // text exchange instead.
    int number = 0;
    for (size_t i = 0; i < after.size() && std::isdigit((unsigned char)after[i]); ++i)
        number = number * 10 + (after[i] - '0');
    const RulesEdiExchange kind = RULES_getEdiExchange();
    // Under this rule a QSO for which a home country is found sends no serial: a received "12"
    // leaves the number at 0 and goes out as exchange text.
    if (kind == RulesEdiExchange::AfterSerialNoHomeSerial && RULES_findHomeCountry(q))
        number = 0;
    std::string exchange;
    if (kind == RulesEdiExchange::AfterSerial || kind == RulesEdiExchange::AfterSerialNoHomeSerial) {
        // The text is used only when no number was read. A leading "0" marks a serial such as
        // "000", which must not appear a second time as text.
        if (number == 0 && (after.empty() || after[0] != '0'))
            exchange = after;
    } else if (kind == RulesEdiExchange::InfoField) {
        exchange = reg1testField(q->szMiscInfo);
    }
    const uint32_t f = q->dwFlags;
    // The field order is fixed by the format, and empty fields still keep their semicolons.
    // Serials are padded to three digits, so 7 prints as 007, and the sent one is 000 when the
    // rules use no serials. The c_str() pointers come from temporaries that live until the whole
    // call has finished.
    return OUTPUT_format("%02d%02d%02d;%02d%02d;%s;%s;%s;%03d;%s;%03d;%s;%s;%d;%s;%s;%s;%s\n", utc.tm_year % 100,
                         utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, reg1testField(q->szLoggedCall).c_str(),
                         mode.c_str(), reg1testField(q->szRstSent).c_str(), serials ? q->nSerialSent : 0, rst.c_str(),
                         number, exchange.c_str(), reg1testField(q->szRcvd2).c_str(), q->nPoints,
                         f & 0x8 ? "N" : "", f & 0x2 ? "N" : "", f & QSO_FLAG_NEW_COUNTRY ? "N" : "",
                         f & QSO_FLAG_DUPE ? "D" : "");
}

void reg1testHeader(COutputFile& file, int band, const tagREG1TEST_STATION& s, const tagREG1TEST_OPTIONS* options)
{
    // Used below without a null test; REG1TEST_do has already returned if there is no header.
    const tagLOG_HEADER* h = LOG_getHeader();
    const int count = LOG_getQsoCount();
    // Zeroes the claimed points and the total score only; the QSO and multiplier counts keep their
    // real values.
    const bool zero = options && options->bZeroClaimedScore;
    auto line = [&file](const std::string& text) { file.Write(text + "\n"); };
    line("[REG1TEST;1]");
    line("TName=" + s.contestName);
    // Uses the first and last QSO of the whole log, not those of this band.
    line("TDate=" + reg1testDate(count > 0 ? LOG_getQso(0)->lgmtTime : 0) + ";"
         + reg1testDate(count > 0 ? LOG_getQso(count - 1)->lgmtTime : 0));
    line("PCall=" + reg1testField(h->szMyCall));
    line("PWWLo=" + reg1testField(h->szMyGrid));
    line("PExch=" + reg1testField(h->szSentExchange));
    line("PAdr1=" + s.stationAddress1);
    line("PAdr2=" + s.stationAddress2);
    line("PSect=" + reg1testSectionText(h));
    line("PBand=" + s.band);
    line("PClub=" + s.club);
    line("RName=" + s.ownerName);
    line("RCall=" + s.ownerCall);
    line("RAdr1=" + s.ownerAddress1);
    line("RAdr2=" + s.ownerAddress2);
    line("RPoCo=" + s.ownerPostalCode);
    line("RCity=" + s.ownerCity);
    line("RCoun=" + s.ownerCountry);
    line("RPhon=" + s.ownerPhone);
    line("RHBBS=" + s.email);
    int n = 1;
    reg1testWrap(reg1testOperatorList(reg1testField(h->szOperators)), ';',
                 [&](const std::string& part) { line(OUTPUT_format("MOpe%d=", n++) + part); });
    // n is 2 after exactly one operator line, and an empty second line is then added. With more
    // lines, MOpe2 has already been written.
    if (n == 2)
        line("MOpe2=");
    line("STXEq=" + s.transmitter);
    line("SPowe=" + s.power);
    line("SRXEq=" + s.receiver);
    line("SAnte=" + s.antennas);
    // The second number is the height above sea level: an antenna at 12 m on a site at 300 m gives
    // "SAntH=12;312".
    line(OUTPUT_format("SAntH=%d;%d", s.antennaHeight, s.antennaHeight + s.altitude));
    line(OUTPUT_format("CQSOs=%d;%d", DUPE_getBandCount(band), RULES_getBandPointsFactor(band)));
    line(OUTPUT_format("CQSOP=%d", zero ? 0 : POINTS_getBandTotal(band)));
    line(OUTPUT_format("CWWLs=%d;0;1", GRIDMULT_getBandCount(band)));
    line("CWWLB=0");
    // Zones count as exchanges only where the rules take the exchange from the info field;
    // otherwise the count is 0.
    line(OUTPUT_format("CExcs=%d;0;1", RULES_getEdiExchange() == RulesEdiExchange::InfoField ? ZONE_getBandCount(band) : 0));
    line("CExcB=0");
    line(OUTPUT_format("CDXCs=%d;0;1", CTY_getCountOnBand(band)));
    line("CDXCB=0");
    line(OUTPUT_format("CToSc=%d", zero ? 0 : RULES_computeScore()));
    const int longest = LONGDIST_getForBand(band);
    // A negative or too large index means there is no longest contact, and the line then ends
    // after "CODXC=".
    const tagQSO_v4* far = longest >= 0 && longest < count ? LOG_getQso(longest) : nullptr;
    line("CODXC=" + (far ? OUTPUT_format("%s;%s;%d", reg1testField(far->szLoggedCall).c_str(),
                                         reg1testField(far->szRcvd2).c_str(), far->nDistance)
                         : std::string()));
    line("[Remarks]");
    const char* remark = RULES_getSummaryLabelText(RULES_findSummaryLabel(113), 0);
    // A text from the rules replaces the built-in one and serves as the format itself, so %s for
    // the version is the only conversion it may contain.
    const std::string format = remark && remark[0] ? remark : "Powered by Quoxtera %s";
    const std::string powered = OUTPUT_format(format.c_str(), OUTPUT_versionText().c_str());
    reg1testWrap(powered, ' ', line);
    const std::string soapbox = reg1testField(h->szSoapbox);
    if (!soapbox.empty())
        reg1testWrap(soapbox, ' ', line);
    // Counts dupes as well, unlike CQSOs above, because the record loop also writes dupes and
    // marks them with "D".
    line(OUTPUT_format("[QSORecords;%d]", DUPE_getBandCountWithDupes(band)));
}

// Writes one band's file; false when the file could not be created (the run ends).
bool reg1testWriteBand(const std::string& basePath, int band, const tagREG1TEST_STATION& s,
                       const tagREG1TEST_OPTIONS* options)
{
    // Every band below 28 MHz has an empty REG1TEST name: its own band name keeps their
    // files apart.
    std::string part = s.band.empty() ? BAND_NAMES[band] : s.band;
    // Blanks become "_", so a base path "log" and the band "1,3 GHz" give "log.1,3_GHz.EDI".
    for (char& c : part)
        if (c == ' ')
            c = '_';
    const std::string path = basePath + "." + part + ".EDI";
    COutputFile file;
    if (!file.Open(path)) {
        CLastError error;
        error.Show("[REG1TEST_do]\nProblem opening file, cause:", path.c_str());
        return false;
    }
    reg1testHeader(file, band, s, options);
    // Asked once, since the answer depends on the rules and not on the single QSO.
    const bool serials = RULES_usesSerialNumbers() != 0;
    for (int i = 0, count = LOG_getQsoCount(); i < count; ++i) {
        const tagQSO_v4* q = LOG_getQso(i);
        // The whole log is scanned for each band, which keeps the records in log order.
        if (q->nBandID != band)
            continue;
        if (q->lgmtTime == 0) {
            const std::string format = APP_string(57949, "Date/time error in QSO %d (%s).\n\nExport aborted.");
            platform::messageBox(OUTPUT_format(format.c_str(), q->nSerialSent, reg1testField(q->szLoggedCall).c_str()),
                                 "Quoxtera", platform::MB_ICONERROR);
            break;
        }
        file.Write(reg1testQsoLine(q, options, serials));
    }
    if (!file.Close()) {
        CLastError error;
        error.Show("[REG1TEST_do]\nProblem writing file, cause:", path.c_str());
    }
    // A failed Close has been reported above, but the run still goes on to the next band.
    return true;
}

} // namespace

// Any number outside the table gives an empty name, so callers need no range check.
const char* REG1TEST_getBandName(int band) { return band >= 0 && band < BAND_COUNT ? kReg1testBandNames[band] : ""; }

void REG1TEST_do(const std::string& basePath, const tagREG1TEST_OPTIONS* options)
{
    const tagLOG_HEADER* h = LOG_getHeader();
    if (h == nullptr)
        return;
    // One record serves the whole run, so an address or altitude changed for one band is offered
    // again for the next. It holds copies, and the log header keeps its own values.
    tagREG1TEST_STATION station;
    station.email = reg1testField(h->szEmail);
    station.ownerName = reg1testField(h->szName);
    station.ownerAddress1 = reg1testField(h->szAddress1);
    station.ownerAddress2 = reg1testField(h->szAddress2);
    station.ownerCity = reg1testField(h->szCity);
    station.ownerCountry = reg1testField(h->szCountry);
    station.ownerPostalCode = reg1testField(h->szPostalCode);
    station.club = reg1testField(h->szClub);
    std::string altitude;
    QxSettings().GetSettingString(SECTION_StationInfo, KEY_StationInfo_SAntHAsl, "0", altitude);
    station.altitude = std::atoi(altitude.c_str());

    const auto& ask = MAKELOG_getPrompts().reg1testStation;
    for (int position = 0, count = RULES_getBandCount(); position < count; ++position) {
        const int band = RULES_getBand(position);
        // The range test must come first, because band then indexes the name table. A band with a
        // zero count gets neither a question nor a file.
        if (band < 0 || band >= BAND_COUNT || DUPE_getBandCount(band) == 0)
            continue;
        station.band = kReg1testBandNames[band];
        reg1testReadBand(station);
        // Nobody to answer the question counts as Cancel (the prompt's default).
        if (!ask(station))
            return;
        // Saved before the file is written, so the answers survive even if the file cannot be
        // created.
        reg1testSaveBand(station);
        if (!reg1testWriteBand(basePath, band, station, options))
            return;
    }
    // Reached only when the loop runs to its end. A Cancel or a file that cannot be created
    // returns earlier and leaves the stored altitude as it was, though bands already answered keep
    // their saved data.
    QxSettings().WriteSettingString(SECTION_StationInfo, KEY_StationInfo_SAntHAsl,
                                    OUTPUT_format("%d", station.altitude).c_str());
}
