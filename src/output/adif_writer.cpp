/*
 * Turns the log into ADIF text: a preamble and header that ends at <EOH>, then one record per QSO.
 * The record writer first collects its values in local strings, chosen by two separate answers of
 * the rule set: what the contest sends, and which ADIF field suits the received exchange. It then
 * sorts serial numbers from other text and empties values ADIF would not accept. Every field goes
 * through addField, which skips empty values, so emptying a string is how a field is left out. The
 * header has to be written before the first record, and a nonzero result of the record writer
 * means the export must stop.
 */
#include "output/adif_writer.h"

#include "foundation/fixed_field.h"
#include "foundation/string_table.h"
#include "log/file/log_file.h"
#include "log/operators.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "output/output_file.h"
#include "output/output_text.h"
#include "platform/message_box.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/iota_tables.h"
#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"
#include "rules/output_facts.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

// Indexed by the log's band index, so a new entry has to go in at the place of its index. The
// order is not purely by wavelength: 60m stands last, after 1mm. An entry left out at the end
// would become a null pointer without any complaint about the array's size.
const char* const kAdifBands[QX_BAND_COUNT] = {
    "2190m", "160m", "80m",  "40m",  "30m",  "20m", "17m", "15m",    "12m", "10m", "6m",    "4m",  "2m",  "1.25m",
    "70cm",  "33cm", "23cm", "13cm", "9cm",  "6cm", "3cm", "1.25cm", "6mm", "4mm", "2.5mm", "2mm", "1mm", "60m",
};

// Appends one field to the record being built. The length is the byte count of the value, so
// "CALL" with "K1ABC" gives "<CALL:5>K1ABC ". A reader takes exactly that many bytes, which is why
// the value may hold blanks or '<' without any escaping.
void addField(std::string& line, const char* name, const std::string& value, bool lineEnd = false)
{
    if (value.empty())
        return;
    char length[16];
    // to_chars writes no terminating zero; end marks where the digits stop, and the append below
    // takes just that range.
    const auto end = std::to_chars(length, length + sizeof length, value.size()).ptr;
    line += '<';
    line += name;
    line += ':';
    line.append(length, end);
    line += '>';
    line += value;
    line += lineEnd ? '\n' : ' ';
}

// MHz to the log's 100 Hz.
std::string mhz(uint32_t frequency) { return OUTPUT_fixed(double(frequency) / 10000.0, 1, 4); }

// An empty text is not a number here, so callers need no separate test for it. A sign, a blank or
// a decimal point makes the answer false too.
bool allDigits(const std::string& text)
{
    return !text.empty()
           && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ADIF's Number: digits with at most one decimal point.
bool isAdifNumber(const std::string& text)
{
    // One side of the point may be empty but not both: "5." and ".5" pass, "." does not. "1.2.3"
    // fails because its fraction "2.3" is not all digits, and "100W" fails because of the letter.
    const size_t point = text.find('.');
    if (point == std::string::npos)
        return allDigits(text);
    const std::string whole = text.substr(0, point), fraction = text.substr(point + 1);
    return (whole.empty() || allDigits(whole)) && (fraction.empty() || allDigits(fraction))
           && !(whole.empty() && fraction.empty());
}

// A zone of 1 to last, without leading zeros; empty when the text is none.
std::string zoneText(const std::string& text, int last)
{
    // At most three digits are let through, which also keeps atoi within the range of int. With
    // last = 40, "05" becomes "5", while "41", "0" and "5A" give an empty text.
    if (!allDigits(text) || text.size() > 3)
        return std::string();
    const int zone = std::atoi(text.c_str());
    return zone >= 1 && zone <= last ? std::to_string(zone) : std::string();
}

// The contest's name in ADIF's Contest_ID enumeration (its row in contest_list.h), by the
// QSO's mode where the enumeration names the CW, phone and digital weekends apart; empty
// where it has none.
std::string adifContestId(int contest, int mode)
{
    // Column 0 is CW, 1 is phone (SSB and FM), and any other mode counts as digital, 2.
    const int kind = mode == QX_MODE_CW ? 0 : mode == QX_MODE_SSB || mode == QX_MODE_FM ? 1 : 2;
    const char* name = RULES_getAdifContestName(contest, kind);
    return name ? name : "";
}

// The worked country as a prefix such as "K" or "VE". A callsign the country file does not resolve
// gives an empty text, which matches none of the prefixes the callers compare with.
std::string primaryPrefixOf(const char* call)
{
    tagCTY_ENTITY entity {};
    if (CTY_lookupCallsign(call, &entity) == 0)
        return std::string();
    return entity.szPrefix;
}

// Compares contents, not pointers, and is case sensitive: "ema" does not match "EMA".
bool isOneOf(const std::string& text, std::initializer_list<const char*> list)
{
    return std::find_if(list.begin(), list.end(), [&](const char* entry) { return text == entry; }) != list.end();
}

// ADIF's ARRL_Section enumeration, the sections since retired among them (a reader still
// takes them).
bool isArrlSection(const std::string& text)
{
    return isOneOf(text, {"AB",  "AK",  "AL",  "AR",  "AZ",  "BC",  "CO",  "CT",  "DE",  "EB",  "EMA", "ENY", "EPA",
                          "EWA", "GA",  "GH",  "GTA", "IA",  "ID",  "IL",  "IN",  "KS",  "KY",  "LA",  "LAX", "MAR",
                          "MB",  "MDC", "ME",  "MI",  "MN",  "MO",  "MS",  "MT",  "NB",  "NC",  "ND",  "NE",  "NFL",
                          "NH",  "NL",  "NLI", "NM",  "NNJ", "NNY", "NS",  "NT",  "NTX", "NV",  "NWT", "OH",  "OK",
                          "ON",  "ONE", "ONN", "ONS", "OR",  "ORG", "PAC", "PE",  "PR",  "QC",  "RI",  "SB",  "SC",
                          "SCV", "SD",  "SDG", "SF",  "SFL", "SJV", "SK",  "SNJ", "STX", "SV",  "TER", "TN",  "UT",
                          "VA",  "VI",  "VT",  "WCF", "WI",  "WMA", "WNY", "WPA", "WTX", "WV",  "WWA", "WY"});
}

// ADIF's Primary_Administrative_Subdivision codes of the two countries whose STATE this
// file writes from an exchange (by the worked country's primary prefix); true for any
// other country, whose codes come from the rule set's own list.
bool isSubdivisionOf(const std::string& country, const std::string& code)
{
    // The comparison is with the primary prefix, so a call whose country has another one, or for
    // which no country was found, reaches the last return and its code is let through unchecked.
    if (country == "VE")
        return isOneOf(code, {"NS", "QC", "ON", "MB", "SK", "AB", "BC", "NT", "NB", "NL", "YT", "PE", "NU"});
    if (country == "K")
        return isOneOf(code, {"AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL",
                              "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE",
                              "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA", "RI", "SC", "SD",
                              "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"});
    return true;
}

} // namespace

const char* ADIF_getBandName(int band)
{
    static_assert(sizeof kAdifBands / sizeof kAdifBands[0] == QX_BAND_COUNT);
    // An index outside the table gives an empty name, and addField then leaves BAND out of the
    // record.
    if (band < 0 || band >= QX_BAND_COUNT)
        return "";
    return kAdifBands[band];
}

// Writes a single field straight to the file, for callers that build no whole record. Without a
// file it does nothing.
void MAKELOG_writeAdifField(COutputFile* file, const char* name, const std::string& value, int lineEnd)
{
    if (file == nullptr)
        return;
    std::string text;
    addField(text, name, value, lineEnd != 0);
    file->Write(text);
}

// Collects the whole header in one string and writes it with one call. The station block comes
// from the open log's header, not from a parameter as in MAKELOG_writeAdifQso.
void MAKELOG_writeAdifHeader(COutputFile* file, const tagADIF_OPTIONS* options)
{
    if (file == nullptr)
        return;
    const tagLOG_HEADER* h = LOG_getHeader();
    const std::string version = OUTPUT_versionText();
    std::string text;
    // ADIF takes a file whose first character is '<' as one without a header, so this free text
    // has to come before the first field.
    OUTPUT_appendf(text, "ADIF export from QX version %s - Quoxtera contest logger\n", version.c_str());
    text += "\n---\n";
    OUTPUT_appendf(text, "Callsign : %-14s Section/Zone : %-3s Grid square : %s\n", h->szMyCall, h->szSentExchange,
                   h->szMyGrid);
    // Leaves out the line of an empty value. The format must hold exactly one %s, and the value
    // must not be null because its first character is read.
    auto line = [&text](const char* format, const char* value) {
        if (value[0])
            OUTPUT_appendf(text, format, value);
    };
    line("Name : %s\n", h->szName);
    line("Address : %s\n", h->szAddress1);
    line("Address : %s\n", h->szAddress2);
    line("Address : %s\n", h->szAddress3);
    line("City : %s\n", h->szCity);
    line("Stave/Province : %s\n", h->szState);
    line("Postal Code : %s\n", h->szPostalCode);
    line("Country : %s\n", h->szCountry);
    // The formatted list is a temporary string; its pointer stays valid for the duration of this
    // call, which is as long as the lambda needs it.
    line("Operator(s) : %s\n", OPERATOR_formatList(h->szOperators).c_str());
    text += "---\n\n";
    struct tm now {};
    // The creation time is in UTC. struct tm counts years from 1900 and months from 0, so 124 and
    // 0 are printed as 2024 and 01.
    OUTPUT_utc(OUTPUT_now(), now);
    addField(text, "ADIF_VER", "3.1.4", true);
    addField(text, "CREATED_TIMESTAMP",
             OUTPUT_format("%04d%02d%02d %02d%02d%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour,
                           now.tm_min, now.tm_sec),
             true);
    addField(text, "PROGRAMID", "QUOXTERA", true);
    addField(text, "PROGRAMVERSION", version, true);
    // Ends the header: a field added after this would be read as part of the first QSO.
    text += "\n<EOH>\n\n";
    file->Write(text);
}

// Either writes one complete record or nothing, as each early return comes before the single Write
// at the end. A skipped QSO returns 0 like a written one. options may be null; qso, header, rst
// and exchange may not.
int MAKELOG_writeAdifQso(COutputFile* file, const tagADIF_OPTIONS* options, const tagQSO_v4* qso, int index,
                         const char* rst, const char* exchange, const tagLOG_HEADER* header)
{
    if (file == nullptr)
        return 0;
    // A QSO logged with the station's own callsign is left out. This comes before the time check,
    // so such an entry cannot stop the export.
    if (std::strcmp(qso->szLoggedCall, header->szMyCall) == 0)
        return 0;
    // index counts from 0, nFirst and nLast from 1 with both ends included: 3 to 5 writes the QSOs
    // with index 2, 3 and 4.
    if (options && options->bRestrict && (index + 1 < options->nFirst || index + 1 > options->nLast))
        return 0;
    // Tested after the range, so a QSO without a time stops the export only when it would have
    // been written.
    if (qso->lgmtTime == 0) {
        // The text is used as a format: any wording of this string has to keep a %d followed by a
        // %s.
        const std::string format = APP_string(57949, "Date/time error in QSO %d (%s).\n\nExport aborted.");
        platform::messageBox(OUTPUT_format(format.c_str(), qso->nSerialSent, qso->szLoggedCall), "Quoxtera",
                             platform::MB_ICONERROR);
        return 1;
    }

    std::string date, time;
    struct tm utc {};
    // If the time cannot be converted, date and time stay empty and both fields are left out.
    if (OUTPUT_utc(qso->lgmtTime, utc)) {
        char text[40]; // room for any int the compiler cannot bound
        std::snprintf(text, sizeof text, "%04d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
        date = text;
        std::snprintf(text, sizeof text, "%02d%02d%02d", utc.tm_hour, utc.tm_min, utc.tm_sec);
        time = text;
    }
    const char* modeName = RULES_getModeTextOf(qso->nModeID, 2);

    std::string freq, freqRx;
    // Without a second frequency FREQ stands alone. With 140250 in dwFrequency and 140300 in
    // dwRxFrequency, bSwapFreq gives 14.025 MHz in FREQ and 14.03 in FREQ_RX; without it, or
    // without options, the two are the other way round.
    if (qso->dwRxFrequency == 0) {
        freq = mhz(qso->dwFrequency);
    } else if (options && options->bSwapFreq) {
        freq = mhz(qso->dwFrequency);
        freqRx = mhz(qso->dwRxFrequency);
    } else {
        freq = mhz(qso->dwRxFrequency);
        freqRx = mhz(qso->dwFrequency);
    }

    const int contest = header->nContestId;
    const std::string xs1 = header->szSentExchange;
    const std::string ser = OUTPUT_format("%d", qso->nSerialSent);
    const std::string misc = qso->szMiscInfo;
    const bool dx = RULES_isOwnStationDx() != 0;
    // srx and txPwr start with the values that suit most contests, the received exchange and the
    // power of the log header. The branches below replace or clear them where the contest differs.
    std::string stx, srx = exchange, txPwr = header->szPower;
    std::string state, veProv, arrlSect, cnty, iota, name, province;
    bool gridSquare = false;
    // ADIF's STX and SRX are serial numbers: whatever else is sent or received (a zone, an
    // age, a power, a section) goes to the _STRING fields.
    bool sentSerial = false, receivedSerial = false;
    // sentSerial goes along with stx: without it keepSerial would take the digits for some other
    // exchange and move them to STX_STRING.
    auto sendSerial = [&] {
        stx = ser;
        sentSerial = true;
    };
    // Where a DX station sends a serial number, the one a DX station sent is received as
    // such, whatever this station sends: the digits go to SRX.
    auto serialWhenDx = [&] {
        // For a DX station only the sent side is settled here. Its received digits are marked as a
        // serial further down, where sentSerial is tested.
        if (dx) {
            sendSerial();
        } else {
            stx = xs1;
            receivedSerial = !RULES_findHomeCountry(qso);
        }
    };

    // VE_PROV is import-only in ADIF 3: readers take a province from STATE.
    auto stateProvinceRule = [&] {
        // A Canadian call gets the same text in both fields, which is why the later subdivision
        // check clears them together. For any other call "DC" is written as "MD".
        if (primaryPrefixOf(qso->szLoggedCall) == "VE")
            veProv = state = exchange;
        else
            state = std::strcmp(exchange, "DC") == 0 ? "MD" : exchange;
    };
    // Sets STATE and NAME from the received fields and drops the power. It leaves stx and srx
    // alone, as its two users treat serial numbers differently.
    auto northAmericanRule = [&] {
        txPwr.clear();
        if (qso->szRcvd[0]) {
            char copy[256];
            // The multiplier lookup gets a copy, so the QSO record stays as logged; the state is
            // read from that copy after the call.
            TOOLS_copyField(copy, qso->szRcvd);
            RULES_findExchangeMultiplier(copy);
            const std::string prefix = primaryPrefixOf(qso->szLoggedCall);
            if (prefix == "K")
                state = copy;
            else if (prefix == "VE")
                veProv = state = copy;
        }
        name = misc;
    };

    using Sent = RulesAdifSent;
    // One branch runs per contest. A kind without a branch leaves stx empty, srx as the received
    // exchange and txPwr as the header's power.
    const Sent sent = RULES_getAdifSent();
    if (sent == Sent::SerialAndGrid) {
        sendSerial();
        gridSquare = true;
    } else if (sent == Sent::Grid) {
        gridSquare = true;
    } else if (sent == Sent::Exchange) {
        stx = xs1;
    } else if (sent == Sent::ExchangeOrSerialWhenDx) {
        serialWhenDx();
    } else if (sent == Sent::Serial) {
        sendSerial();
    } else if (sent == Sent::ArrlDx) {
        // A DX station sends its power, so "100" lands in stx. As sentSerial stays false,
        // keepSerial later moves it to STX_STRING.
        if (dx) {
            stx = header->szPower;
            // Only a W/VE station sends a state or province; anyone else's exchange is
            // no subdivision of theirs.
            if (RULES_findHomeCountry(qso))
                stateProvinceRule();
        } else {
            stx = xs1;
        }
    } else if (sent == Sent::Arrl10) {
        serialWhenDx();
        if (RULES_findHomeCountry(qso))
            stateProvinceRule();
    } else if (sent == Sent::Arrl160 || sent == Sent::Sweepstakes) {
        // A DX station leaves stx empty here, so neither STX nor STX_STRING is written for it.
        if (dx == false)
            stx = xs1;
        if (sent == Sent::Sweepstakes || RULES_findHomeCountry(qso))
            arrlSect = exchange;
    } else if (sent == Sent::FieldDay) {
        // The section comes from misc here, which leaves the exchange free to become CLASS below.
        if (dx == false)
            stx = xs1;
        arrlSect = misc;
    } else if (sent == Sent::CqwwState) {
        stx = xs1;
        if (header->nModeCategoryId == 3 && misc.empty() == false)
            state = misc;
    } else if (sent == Sent::Rda) {
        // Needs a home-country call and an exchange of exactly four characters: "MO05" gives STATE
        // "MO" and CNTY "MO-05". The %02d puts back the leading zero that atoi drops.
        serialWhenDx();
        tagCTY_ENTITY entity {};
        if (CTY_lookupCallsign(qso->szLoggedCall, &entity) && RULES_findHomeCountryByPrefix(&entity)
            && std::strlen(exchange) == 4) {
            state = std::string(exchange, 2);
            cnty = OUTPUT_format("%s-%02d", state.c_str(), std::atoi(exchange + 2));
        }
    } else if (sent == Sent::Iota) {
        sendSerial();
        // A reference with the wrong syntax is left out. iota keeps its own copy of the formatted
        // text, so the buffer may end with this block.
        if (IOTA_isValidSyntax(misc.c_str())) {
            char formatted[16];
            iota = IOTA_formatReference(misc.c_str(), formatted);
        }
    } else if (sent == Sent::SerialAndProvince) {
        sendSerial();
        province = misc;
    } else if (sent == Sent::Square) {
        // The first four characters of the locator: "JN18EU" is sent as "JN18". A shorter locator
        // is taken as it is.
        stx = std::string(header->szMyGrid).substr(0, 4);
    } else if (sent == Sent::SerialAndName) {
        sendSerial();
        name = misc;
    } else if (sent == Sent::ExchangeUnlessDx) {
        if (dx == false)
            stx = xs1;
    } else if (sent == Sent::NorthAmericanQsoParty) {
        // No number is exchanged here, so both sides are emptied and the QSO is described by NAME
        // and STATE alone.
        srx.clear();
        stx.clear();
        northAmericanRule();
    } else if (sent == Sent::NorthAmericanSprint) {
        sendSerial();
        // The received serial is in szMiscInfo2 instead of the exchange parameter, so srx is
        // replaced before keepSerial looks at it.
        srx = qso->szMiscInfo2;
        receivedSerial = true;
        northAmericanRule();
    } else if (sent == Sent::SerialOrSecondExchange) {
        if (RULES_usesSerialNumbers())
            sendSerial();
        else
            stx = header->szSentExchange2;
        province = misc;
    }

    // The fields ADIF has for the exchange itself, written beside the ones above.
    std::string cqz, ituz, pfx, precedence, check, fdClass, stxString, srxString;
    // A second choice, independent of the first. It has to come after it because it may overwrite
    // state, stx, srx and txPwr set there.
    const RulesAdifExchange own = RULES_getAdifExchange();
    if (own == RulesAdifExchange::CqZone || own == RulesAdifExchange::CqZoneOrState) {
        // "05" becomes CQZ "5". Where states are allowed too, a text that is no zone, such as "MA"
        // from a K call, goes to STATE instead.
        cqz = zoneText(exchange, 40);
        if (own == RulesAdifExchange::CqZoneOrState && cqz.empty() && exchange[0]) {
            const std::string prefix = primaryPrefixOf(qso->szLoggedCall);
            if (prefix == "K")
                state = exchange;
            else if (prefix == "VE")
                veProv = state = exchange;
        }
    } else if (own == RulesAdifExchange::Prefix) {
        pfx = qso->szPrefix;
    } else if (own == RulesAdifExchange::Sweepstakes) {
        // The serials are the numbers of this exchange, the sections its texts; the
        // header's second sent text is the check, not a power.
        stxString = std::exchange(stx, ser);
        srxString = exchange;
        srx = qso->szRcvd2;
        sentSerial = receivedSerial = true;
        // strnlen stops at the end of the array, so a precedence that fills it without a
        // terminating zero is read correctly.
        precedence = std::string(qso->szPrecedence, strnlen(qso->szPrecedence, sizeof qso->szPrecedence));
        check = misc;
        txPwr.clear();
    } else if (own == RulesAdifExchange::FieldDayClass) {
        fdClass = exchange;
    }

    if (RULES_getZoneKind() == 2)
        ituz = zoneText(exchange, 90);
    const std::string myGrid = RULES_isLocatorContest() ? header->szMyGrid : "";

    // Serials both ways: a serial sent, the digits received are the other station's.
    if (sentSerial && allDigits(srx))
        receivedSerial = true;
    // Leaves a number in place only when it is marked as a serial and is all digits. Otherwise it
    // moves to the _STRING field, unless that is already filled, and the number field is emptied.
    // So "14" not marked as a serial becomes STX_STRING "14", and "12A" is moved even when marked.
    auto keepSerial = [](std::string& number, std::string& text, bool serial) {
        if (number.empty() || (serial && allDigits(number)))
            return;
        if (text.empty())
            text = number;
        number.clear();
    };
    // Both flags must be final by now, so these calls follow the test on sentSerial above.
    keepSerial(stx, stxString, sentSerial);
    keepSerial(srx, srxString, receivedSerial);
    // A section or a state is written only when it is one: a typo or a report typed in the
    // field is no subdivision a reader could take.
    if (!arrlSect.empty() && !isArrlSection(arrlSect))
        arrlSect.clear();
    // Checked against the country of the worked call, not that of the own station. VE_PROV goes
    // with STATE because both hold the same text.
    if (!state.empty() && !isSubdivisionOf(primaryPrefixOf(qso->szLoggedCall), state)) {
        state.clear();
        veProv.clear();
    }
    // TX_PWR is a Number in ADIF: "100" and "0.5" stay, "100W" or "KW" is dropped.
    if (!txPwr.empty() && !isAdifNumber(txPwr))
        txPwr.clear();

    std::string line;
    line.reserve(320);
    // ADIF does not depend on the order of the fields within a record; names and lengths tell a
    // reader all it needs.
    addField(line, "QSO_DATE", date);
    addField(line, "TIME_ON", time);
    addField(line, "MODE", modeName ? modeName : "");
    addField(line, "BAND", ADIF_getBandName(qso->nBandID));
    addField(line, "FREQ", freq);
    addField(line, "FREQ_RX", freqRx);
    addField(line, "STATION_CALLSIGN", header->szMyCall);
    addField(line, "MY_GRIDSQUARE", myGrid);
    addField(line, "CONTEST_ID", adifContestId(contest, qso->nModeID));
    addField(line, "CALL", qso->szLoggedCall);
    addField(line, "RST_SENT", qso->szRstSent);
    addField(line, "STX", stx);
    addField(line, "STX_STRING", stxString);
    addField(line, "RST_RCVD", rst);
    addField(line, "SRX", srx);
    addField(line, "SRX_STRING", srxString);
    if (gridSquare)
        addField(line, "GRIDSQUARE", qso->szRcvd2);
    addField(line, "IOTA", iota);
    addField(line, "NAME", name);
    addField(line, "PROVINCE", province);
    addField(line, "TX_PWR", txPwr);
    addField(line, "STATE", state);
    addField(line, "VE_PROV", veProv);
    addField(line, "ARRL_SECT", arrlSect);
    addField(line, "CNTY", cnty);
    addField(line, "CQZ", cqz);
    addField(line, "ITUZ", ituz);
    addField(line, "PFX", pfx);
    addField(line, "PRECEDENCE", precedence);
    addField(line, "CHECK", check);
    addField(line, "CLASS", fdClass);
    addField(line, "OPERATOR", qso->szOperator);
    // Entity number 0 stands for no entity, and the test keeps a "0" out of the record.
    if (qso->nEntityRef != 0)
        addField(line, "DXCC", OUTPUT_format("%d", qso->nEntityRef));
    if (own == RulesAdifExchange::Notes && misc.empty() == false)
        addField(line, "NOTES", misc);
    // Ends the record. All fields before it end in a blank, not a line end, so a record takes one
    // line.
    line += "<EOR>\n";
    file->Write(line);
    return 0;
}

// Gives other writers the same section list the records are checked against, so both agree on what
// a section is.
bool ADIF_isArrlSection(const std::string& text) { return isArrlSection(text); }
