/*
 * Turns logged QSOs and QTC lines into Cabrillo text and writes each as one finished line to an
 * output file. For a QSO, the filter runs first, then the time check, then the frequency, mode,
 * date and call fields shared by the layouts are built, and a switch on the contest's layout
 * arranges them with the exchange. The writers return 0 when the export may go on, even if nothing
 * was written, and 1 after they have shown a date or time error. The closing record has to be
 * written after the last QSO and QTC line. Band designations convert in both directions through
 * one table indexed from band 10.
 */
#include "foundation/fixed_field.h"
#include "foundation/string_table.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "output/cabrillo_writer.h"
#include "output/output_file.h"
#include "output/output_text.h"
#include "platform/message_box.h"
#include "qtc/qtc_line.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/iota_tables.h"
#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"
#include "rules/output_facts.h"
#include "rules/rules_access.h"
#include "rules/precedence.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Band designations of the bands 10 (50 MHz) to 26.
const char* const kCabrilloBands[] = {"50",   "70",   "144", "222", "432", "902", "1.2G", "2.3G", "3.4G",
                                      "5.7G", "10G",  "24G", "47G", "75G", "122G", "134G", "241G"};
constexpr int kFirstCabrilloBand = 10;
// Taken from the table, so both band lookups follow its length. The letter range A to Q in
// MAKELOG_findCabrilloBand is written out separately and matches the present 17 entries, so a new
// entry needs a change there too.
constexpr int kCabrilloBandCount = int(sizeof kCabrilloBands / sizeof kCabrilloBands[0]);

// The line layouts; each contest's row in contest_list.h names one.
#define QX_CABRILLO_LAYOUTS(X) \
    X(NONE) X(VHF) X(IARU) X(REF) X(ARRLDX) X(ARRL10) X(ARRL160) X(SS) X(FD) X(ARRLVHF) X(CQWW) X(WPX) X(SECTION) \
    X(RDXC) X(R160) X(STEW) X(RAEM) X(DXPED) X(JIDX) X(SERIAL) X(IOTA) X(RSGB) X(CMW) X(TOEC) X(NRAU) X(NAC) X(TXQP) \
    X(EUSPRINT) X(YOTA) X(UFT) X(DTC) X(NAQP) X(SPRINT) X(CQIR)
// The enumerators and the name strings in layoutOf expand from the same list, so both have the
// same order and an index into the names is also the enumerator's value. A new layout needs an
// entry in the list and a case in the switch of MAKELOG_writeCabrilloQso.
#define QX_LAYOUT_ENUM(name) L_##name,
enum Layout { QX_CABRILLO_LAYOUTS(QX_LAYOUT_ENUM) };
#undef QX_LAYOUT_ENUM

// Finds the contest's layout by comparing its name with the enumerator names without their L_
// prefix, case-sensitively. A name that matches none gives L_NONE, for which no QSO line is
// written.
Layout layoutOf(int contest)
{
#define QX_LAYOUT_NAME(name) #name,
    static const char* const kNames[] = {QX_CABRILLO_LAYOUTS(QX_LAYOUT_NAME)};
#undef QX_LAYOUT_NAME
    const char* line = RULES_getCabrilloLineLayout(contest);
    for (size_t i = 0; i < sizeof kNames / sizeof kNames[0]; ++i)
        if (std::strcmp(kNames[i], line) == 0)
            return Layout(i);
    return L_NONE;
}

// The widths in these formats are minimums: a shorter value is padded and a longer one is printed
// whole, which pushes the later columns to the right. The formats with a further column end in a
// number, a fixed 0 or a single character that may be a blank.
const char kFormat100[] = "%5s %2s %10s %4s %-13s %-3s %-6s %-13s %-3s %-6s";
// Own call and square, then the worked call and square: no reports.
const char kFormatSquares[] = "%5s %2s %10s %4s %-13s %-6s %-13s %-6s";
const char kFormat4[] = "%5s %2s %10s %4s %-13s %-3s %-6s %-13s %-3s %-6s %d";
const char kFormat102[] = "%5s %2s %10s %4s %-13s %-3s %-6s %-13s %-3s %-6s 0";
const char kFormat201[] = "%5s %2s %10s %4s %-13s %-3s %-6s %-13s %-3s %-6s %c";

// The result points into value or is the fallback itself, so it may be used only while value
// exists and is unchanged.
const char* orText(const std::string& value, const char* other) { return value.empty() ? other : value.c_str(); }

void removeFirst(std::string& value, const char* what)
{
    const size_t at = value.find(what);
    if (at != std::string::npos)
        value.erase(at, std::strlen(what));
}

// The rules function works in place on its argument, so it gets a local copy and the QSO record
// stays as logged. What it leaves in the buffer is the result.
std::string exchangeMultiplier(const char* text)
{
    char copy[256];
    TOOLS_copyField(copy, text);
    RULES_findExchangeMultiplier(copy);
    return copy;
}

} // namespace

// Returns an empty string, not null, for a band outside the table, so callers can test the first
// character. Band 12, for example, gives index 2 and "144".
const char* MAKELOG_getCabrilloBand(int band)
{
    const int at = band - kFirstCabrilloBand;
    return at < 0 || at >= kCabrilloBandCount ? "" : kCabrilloBands[at];
}

// Accepts either a designation from the table or a capital letter counted from band 10, so "144"
// and "C" both give 12. Null, empty and unknown text give -1.
int MAKELOG_findCabrilloBand(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return -1;
    for (int i = 0; i < kCabrilloBandCount; ++i)
        if (std::strcmp(text, kCabrilloBands[i]) == 0)
            return kFirstCabrilloBand + i;
    // Only the first character counts here. The designations all start with a digit, so the two
    // notations can't be confused.
    if (text[0] >= 'A' && text[0] <= 'Q')
        return kFirstCabrilloBand + (text[0] - 'A');
    return -1;
}

// Decides whether a QSO belongs in the file under the given options; null options mean the
// defaults. A null band or mode list excludes nothing.
bool MAKELOG_isCabrilloQso(const tagCABRILLO_OPTIONS* options, const tagQSO_v4* qso, const tagLOG_HEADER* header)
{
    static const tagCABRILLO_OPTIONS kDefaults;
    const tagCABRILLO_OPTIONS& o = options ? *options : kDefaults;
    if (o.pExcludedBands && std::find(o.pExcludedBands->begin(), o.pExcludedBands->end(), qso->nBandID)
                                != o.pExcludedBands->end())
        return false;
    if (o.pExcludedModes && std::find(o.pExcludedModes->begin(), o.pExcludedModes->end(), qso->nModeID)
                                != o.pExcludedModes->end())
        return false;
    if (o.bExcludeOwnCall && std::strcmp(qso->szLoggedCall, header->szMyCall) == 0)
        return false;
    const bool dupe = (qso->dwFlags & QSO_FLAG_DUPE) != 0;
    if (o.bExcludeDupes && dupe)
        return false;
    // A dupe is left to bExcludeDupes alone. With only bExcludeZeroPoints set, a dupe worth 0
    // points stays in the file, while a QSO with 0 points that isn't a dupe is dropped.
    return !(o.bExcludeZeroPoints && dupe == false && qso->nPoints == 0);
}

// Writes one QSO line. Returns 1 only for an unusable time; a null file, a filtered QSO and a
// contest without a layout all give 0 like a written line. The texts rst and exchange must not be
// null, since they go straight into strings and formats.
int MAKELOG_writeCabrilloQso(COutputFile* file, const tagCABRILLO_OPTIONS* options, const tagQSO_v4* qso,
                             const char* rst, const char* exchange, const tagLOG_HEADER* header)
{
    if (file == nullptr)
        return 0;
    static const tagCABRILLO_OPTIONS kDefaults;
    const tagCABRILLO_OPTIONS& o = options ? *options : kDefaults;
    // A QSO left out of the file is not checked either.
    if (!MAKELOG_isCabrilloQso(options, qso, header))
        return 0;
    struct tm utc {};
    // Checked before any text is built, so a bad QSO leaves no partial line in the file.
    if (qso->lgmtTime <= 0 || OUTPUT_utc(qso->lgmtTime, utc) == false) {
        const std::string format = APP_string(57949, "Date/time error in QSO %d (%s).\n\nExport aborted.");
        platform::messageBox(OUTPUT_format(format.c_str(), qso->nSerialSent, qso->szLoggedCall), "Quoxtera",
                             platform::MB_ICONERROR);
        return 1;
    }

    const int catKey = header->nCategoryId;
    const uint8_t sflags = qso->byStationFlags;
    bool alternate;
    // In categories 1 and 2 bit 0 of the station flags tells which radio made the QSO, and that
    // radio's option applies. In the other categories either option is enough.
    if (catKey == 1 || catKey == 2)
        alternate = (sflags & 0x1) ? o.bAltFreqRadio2 : o.bAltFreqRadio1;
    else
        alternate = o.bAltFreqRadio1 || o.bAltFreqRadio2;
    // The receive frequency is preferred when one is logged; the option, or a zero there, selects
    // dwFrequency instead.
    const uint32_t frequency = alternate || qso->dwRxFrequency == 0 ? qso->dwFrequency : qso->dwRxFrequency;
    // The stored value counts tenths of a kHz: 140250 becomes 14025.
    const uint32_t kHz = frequency / 10;

    const int contest = header->nContestId;
    std::string freq;
    // Up to 30 MHz the kHz are written as they are. Above that the rules choose: 144300 kHz
    // becomes 44300, keeping five digits, or the band designation "144".
    if (kHz <= 30000)
        freq = OUTPUT_format("%5d", int(kHz));
    else if (RULES_writesKilohertzAbove30MHz())
        freq = OUTPUT_format("%5d", int(kHz < 99999 ? kHz : kHz % 100000));
    else if (MAKELOG_getCabrilloBand(qso->nBandID)[0])
        freq = MAKELOG_getCabrilloBand(qso->nBandID);
    else // a band outside the designation table keeps its kHz
        freq = OUTPUT_format("%5d", int(kHz));

    const char* modeText = RULES_getModeTextOf(qso->nModeID, 1);
    const std::string mode = modeText ? modeText : "";
    const std::string date = OUTPUT_format("%04d-%02d-%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    const std::string time = OUTPUT_format("%02d%02d", utc.tm_hour, utc.tm_min);
    std::string myCall = header->szMyCall;
    // The own call loses "/QRP" whatever the options say, the worked call only when bRemoveQrp is
    // set. Both must be longer than six characters, so "A1B/QRP" with seven is shortened to "A1B".
    if (myCall.size() > 6)
        removeFirst(myCall, "/QRP");
    std::string call = qso->szLoggedCall;
    if (o.bRemoveQrp && call.size() > 6)
        removeFirst(call, "/QRP");

    const std::string xs1 = header->szSentExchange, xs2 = header->szPower, xs3 = header->szSentExchange2;
    const std::string grid = header->szMyGrid, x2 = qso->szRcvd2, misc = qso->szMiscInfo;
    const std::string exch = exchange;
    const bool dx = RULES_isOwnStationDx() != 0;
    const int ser = qso->nSerialSent;
    const std::string ser03 = OUTPUT_format("%03d", ser), ser04 = OUTPUT_format("%04d", ser);
    const int bit0 = sflags & 0x1, bit1 = (sflags >> 1) & 0x1;
    // Category 3 keeps its transmitter number in bit 1, the others in bit 0. With flags of 2,
    // category 3 gives 1 and category 4 gives 0.
    const int transmitterBit = catKey == 3 ? bit1 : bit0;
    // These two characters are a digit in one category and a blank in all others, so the last
    // column stays empty where no transmitter number applies.
    const char twoTx = catKey == 4 ? char('0' + bit0) : ' ';
    const char multiSingle = catKey == 3 ? char('0' + bit1) : ' ';

    // These pointers borrow from the strings above and from the arguments, so none of those may
    // change before the line has been formatted.
    const char* F = freq.c_str();
    const char* M = mode.c_str();
    const char* D = date.c_str();
    const char* T = time.c_str();
    const char* MY = myCall.c_str();
    const char* C = call.c_str();
    const char* RS = qso->szRstSent;
    const char* RR = rst;
    const char* E = exchange;

    std::string line = "QSO: ";
    // Nearly every case puts the own call and sent exchange before the worked call and received
    // exchange. Where a case tests dx, an own station counted as DX sends something different from
    // the others, such as a serial or its power in place of xs1. Temporaries from OUTPUT_format
    // live until the append call has ended, so their c_str() may be passed directly.
    switch (layoutOf(contest)) {
    case L_NONE:
        return 0;
    case L_VHF:
        OUTPUT_appendf(line, "%4s %2s %10s %4s %-13s %-3s %-6s %-6s %-13s %-3s %-6s %-6s", F, M, D, T, MY, RS,
                       RULES_usesSerialNumbers() ? ser03.c_str() : xs1.c_str(), grid.c_str(), C, RR, E, x2.c_str());
        break;
    case L_IARU:
        OUTPUT_appendf(line, kFormat4, F, M, D, T, MY, RS, xs1.c_str(), C, RR, orText(exch, "--"), bit0);
        break;
    case L_REF:
        OUTPUT_appendf(line, kFormat100, F, M, D, T, MY, RS, dx ? ser03.c_str() : xs1.c_str(), C, RR, E);
        break;
    case L_ARRLDX:
        OUTPUT_appendf(line, kFormat4, F, M, D, T, MY, RS, dx ? xs2.c_str() : xs1.c_str(), C, RR, E, bit0);
        break;
    case L_ARRL10:
        OUTPUT_appendf(line, kFormat102, F, M, D, T, MY, RS, dx ? OUTPUT_format("%d", ser).c_str() : xs1.c_str(), C,
                       RR, E);
        break;
    case L_ARRL160:
        OUTPUT_appendf(line, kFormat102, F, M, D, T, MY, RS, dx ? "---" : xs1.c_str(), C, RR, orText(exch, "---"));
        break;
    case L_SS: {
        // A one-character string, because the format takes the precedence with %s.
        const char precedence[2] = {RULES_getPrecedence(catKey, header->nPowerClassId), '\0'};
        OUTPUT_appendf(line, "%5s %2s %10s %4s %-10s %-4s %1s %2s %-3s %-10s %4s %1s %2s %-3s", F, M, D, T, MY,
                       OUTPUT_format("%4d", ser).c_str(), precedence, xs2.c_str(), xs1.c_str(), C, x2.c_str(),
                       qso->szPrecedence, misc.c_str(), exchangeMultiplier(qso->szRcvd).c_str());
        break;
    }
    case L_FD:
        OUTPUT_appendf(line, "%5s %2s %10s %4s %-13s %-6s %-6s %-13s %-6s %-6s", F, M, D, T, MY,
                       header->szFieldDayClass, xs1.c_str(), C, qso->szRcvd, exchangeMultiplier(qso->szMiscInfo).c_str());
        break;
    case L_ARRLVHF:
        // Category 6 takes its own square from each QSO rather than from the header, so it may
        // change during the log.
        OUTPUT_appendf(line, kFormatSquares, F, M, D, T, MY,
                       catKey == 6 ? qso->szMyGrid : grid.c_str(), C, x2.c_str());
        break;
    case L_CQWW:
        // Mode category 3, the one written as RY in QTC lines, has an extra column on each side;
        // an empty one is filled with "DX".
        if (header->nModeCategoryId == 3)
            OUTPUT_appendf(line, "%5s %2s %10s %4s %-13s %-3s %-2s %-3s %-13s %-3s %-2s %-3s %d", F, M, D, T, MY, RS,
                           xs1.c_str(), orText(xs3, "DX"), C, RR, E, orText(misc, "DX"), transmitterBit);
        else
            OUTPUT_appendf(line, kFormat4, F, M, D, T, MY, RS, xs1.c_str(), C, RR, E, transmitterBit);
        break;
    case L_WPX:
        OUTPUT_appendf(line, kFormat201, F, M, D, T, MY, RS, ser04.c_str(), C, RR, E, twoTx);
        break;
    case L_SECTION:
        OUTPUT_appendf(line, kFormat100, F, M, D, T, MY, RS, xs1.c_str(), C, RR, orText(exch, "--"));
        break;
    case L_RDXC: {
        const char tx = catKey == 3 ? char('0' + bit1) : catKey == 4 ? char('0' + bit0) : ' ';
        OUTPUT_appendf(line, kFormat201, F, M, D, T, MY, RS, dx ? ser03.c_str() : xs1.c_str(), C, RR, E, tx);
        break;
    }
    case L_R160:
        // Only the first four characters of each square are sent, so "KO85AB" is written as
        // "KO85"; a shorter or empty one passes unchanged.
        OUTPUT_appendf(line, kFormat100, F, M, D, T, MY, RS, grid.substr(0, 4).c_str(), C, RR, x2.substr(0, 4).c_str());
        break;
    case L_STEW:
        // The sponsor's template carries the two squares and no reports.
        OUTPUT_appendf(line, kFormatSquares, F, M, D, T, MY, grid.substr(0, 4).c_str(), C, x2.substr(0, 4).c_str());
        break;
    case L_RAEM:
        OUTPUT_appendf(line, "%5s %2s %10s %4s %-13s %-4s %-8s %-13s %-4s %-8s %c", F, M, D, T, MY, ser04.c_str(),
                       xs1.c_str(), C, E, orText(misc, "--"), multiSingle);
        break;
    case L_DXPED:
        OUTPUT_appendf(line, "%5s %2s %10s %4s %-13s %-3s %-13s %-3s %-26s", F, M, D, T, MY, RS, C, RR, misc.c_str());
        break;
    case L_JIDX:
        // This layout numbers the transmitters 1 and 2, where the others use 0 and 1.
        OUTPUT_appendf(line, kFormat201, F, M, D, T, MY, RS, xs1.c_str(), C, RR, E,
                       catKey == 3 ? (bit1 ? '2' : '1') : ' ');
        break;
    case L_SERIAL:
        OUTPUT_appendf(line, kFormat100, F, M, D, T, MY, RS, ser04.c_str(), C, RR, E);
        break;
    case L_IOTA: {
        char own[16], worked[16];
        IOTA_formatReference(IOTA_getOwnReference(), own);
        IOTA_formatReference(misc.c_str(), worked);
        // The received serial is converted to a number to restore its leading zeros, so "7"
        // becomes "0007"; text without leading digits becomes "0000".
        OUTPUT_appendf(line, "%5s %2s %10s %4s %-13s %-3s %-4s %6s %-13s %-3s %-4s %-6s %d", F, M, D, T, MY, RS,
                       ser04.c_str(), own, C, RR, OUTPUT_format("%04d", std::atoi(E)).c_str(), worked, transmitterBit);
        break;
    }
    case L_RSGB:
        OUTPUT_appendf(line, "%5s %2s %10s %4s %-13s %-3s %-4s %-6s %-13s %-3s %-4s %-6s", F, M, D, T, MY, RS,
                       ser04.c_str(), dx ? "--" : xs1.c_str(), C, RR, E, orText(misc, "--"));
        break;
    case L_CMW:
        OUTPUT_appendf(line, "%5s %2s %10s %4s %-13s %-3s %-6s %-4s %-13s %-3s %-6s %-4s", F, M, D, T, MY, RS,
                       ser04.c_str(), header->nOverlayId == 6 ? "HQ" : "--", C, RR, E, orText(misc, "--"));
        break;
    case L_TOEC:
        OUTPUT_appendf(line, kFormat100, F, M, D, T, MY, RS, grid.c_str(), C, RR, E);
        break;
    case L_NRAU:
        OUTPUT_appendf(line, "%5s %2s %10s %4s %-13s %-3s %-4s %-6s %-13s %-3s %4s %-6s", F, M, D, T, MY, RS,
                       ser04.c_str(), dx ? "--" : xs1.c_str(), C, RR, E, orText(misc, "--"));
        break;
    case L_NAC:
        OUTPUT_appendf(line, "%3s %2s %10s %4s %-13s %-6s %-3s %-13s %-6s %-3s", F, M, D, T, MY, grid.c_str(), RS, C,
                       x2.c_str(), RR);
        break;
    case L_TXQP: {
        // A mobile call logged with its location is reduced to the plain mobile form if that
        // location is also the received exchange. With exchange "ABC", "CALL/M/ABC" first becomes
        // "CALL/ABC" and then "CALL/M"; with a different exchange it stays "CALL/ABC".
        std::string mobile = call;
        const size_t slashM = mobile.find("/M/");
        if (slashM != std::string::npos)
            mobile.replace(slashM, 3, "/");
        const size_t last = mobile.rfind('/');
        if (last != std::string::npos && mobile.substr(last + 1) == exch)
            mobile.replace(last + 1, std::string::npos, "M");
        OUTPUT_appendf(line, kFormat100, F, M, D, T, MY, RS,
                       RULES_getQsoPartyOption() ? qso->szLocation : xs1.c_str(), mobile.c_str(), RR, E);
        break;
    }
    case L_EUSPRINT: {
        // The sponsor's template carries the serials and names, no reports. A log set up
        // while the configuration asked for "001" in the exchange box keeps the name in its
        // second box.
        const bool serialForName = xs1.find_first_not_of("0123456789") == std::string::npos;
        const std::string& name = serialForName && xs3.empty() == false ? xs3 : xs1;
        OUTPUT_appendf(line, "%5s %2s %10s %4s %-13s %-3s %-10s %-13s %-3s %-10s %d", F, M, D, T, MY, ser03.c_str(),
                       name.c_str(), C, OUTPUT_format("%03d", std::atoi(E)).c_str(), misc.c_str(), bit0);
        break;
    }
    case L_YOTA:
        OUTPUT_appendf(line, kFormat201, F, M, D, T, MY, RS, xs1.c_str(), C, RR, E, multiSingle);
        break;
    case L_UFT:
        OUTPUT_appendf(line, "%5s %2s %10s %4s %-13s %-3s %-6s %03d %-13s %-3s %-6s", F, M, D, T, MY, RS,
                       orText(xs1, "NM"), ser, C, RR, E);
        break;
    case L_DTC:
        OUTPUT_appendf(line, kFormat100, F, M, D, T, MY, RS, dx ? "---" : xs1.c_str(), C, RR, orText(exch, "---"));
        break;
    case L_NAQP: {
        std::string where;
        tagCTY_ENTITY entity {};
        if (CTY_lookupCallsign(qso->szLoggedCall, &entity) == 0)
            where = qso->szRcvd[0] ? qso->szRcvd : "??";
        else if (RULES_findHomeCountryByPrefix(&entity))
            where = exchangeMultiplier(qso->szRcvd);
        else if (entity.nContinent == 2)
            where = entity.szPrefix;
        else
            where = "DX";
        // The empty strings hold the places that carry the serials in the sprint layout.
        OUTPUT_appendf(line, "%5s %2s %10s %4s %-10s %4s %-10s %-3s %-10s %4s %-10s %-3s %c", F, M, D, T, MY, "",
                       catKey == 4 ? x2.c_str() : xs2.c_str(), xs1.c_str(), C, "", misc.c_str(), where.c_str(), twoTx);
        break;
    }
    case L_SPRINT: {
        std::string where = "DX";
        tagCTY_ENTITY entity {};
        // Unlike the layout above, a failed lookup ends as "DX" here, and prefix "KL" is treated
        // like the home country.
        if (CTY_lookupCallsign(qso->szLoggedCall, &entity)
            && (RULES_findHomeCountryByPrefix(&entity) || std::strcmp(entity.szPrefix, "KL") == 0))
            where = exchangeMultiplier(qso->szRcvd);
        OUTPUT_appendf(line, "%5s %2s %10s %4s %-10s %4d %-10s %-3s %-10s %4s %-10s %-3s", F, M, D, T, MY, ser,
                       xs2.c_str(), xs1.c_str(), C, qso->szMiscInfo2, misc.c_str(), where.c_str());
        break;
    }
    case L_CQIR:
        OUTPUT_appendf(line, "%5s %2s %10s %4s %-13s %-3s %-4s %3s %-13s %-3s %-4s %3s", F, M, D, T, MY, RS,
                       RULES_usesSerialNumbers() ? ser04.c_str() : xs3.c_str(), xs1 == "DX" ? "---" : xs1.c_str(), C,
                       RR, E, orText(misc, "---"));
        break;
    }
    line += '\n';
    file->Write(line);
    return 0;
}

// Writes one QTC line, with the same return values as the QSO writer. The export options are not
// consulted here, and the mode comes from the header's mode category, so it is the same for the
// whole log.
int MAKELOG_writeCabrilloQtc(COutputFile* file, const tagQTC_LINE* q, const std::string& series,
                             const tagLOG_HEADER* header)
{
    if (file == nullptr)
        return 0;
    const char* mode = header->nModeCategoryId == 1 ? "PH" : header->nModeCategoryId == 3 ? "RY" : "CW";
    struct tm utc {};
    // The logged time text must have exactly four characters, since it fills a column of its own
    // beside the line's date and time. The length scan stops at the end of the field.
    if (q->lgmtTime == 0 || strnlen(q->szQtcTime, sizeof q->szQtcTime) != 4 ||
        OUTPUT_utc(q->lgmtTime, utc) == false) {
        const std::string format = APP_string(57950, "Date/time error in QTC %s (%s).\n\nExport aborted.");
        platform::messageBox(OUTPUT_format(format.c_str(), series.c_str(), q->szStationCall), "Quoxtera",
                             platform::MB_ICONERROR);
        return 1;
    }
    // Conversion stops at the slash, so only the series number is padded and the rest is added
    // back unchanged: "3/10" becomes "003/10".
    std::string seriesText = OUTPUT_format("%03d", std::atoi(series.c_str()));
    const size_t slash = series.find('/');
    if (slash != std::string::npos)
        seriesText += series.substr(slash);
    // A line this station transmitted names it as the sender; a received one, the correspondent.
    const bool sent = q->nSent != 0;
    const char* sender = sent ? header->szMyCall : q->szStationCall;
    const char* receiver = sent ? q->szStationCall : header->szMyCall;
    file->Write(OUTPUT_format(
        "QTC: %5s %2s %10s %4s %-13s %-6s     %-13s %4s %-13s %4s\n",
        OUTPUT_format("%5d", int(q->nFrequency / 10)).c_str(), mode, OUTPUT_format("%04d-%02d-%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday).c_str(),
        OUTPUT_format("%02d%02d", utc.tm_hour, utc.tm_min).c_str(), sender, seriesText.c_str(), receiver, q->szQtcTime,
        q->szQtcCall, q->szQtcSerial));
    return 0;
}

// Closes the log. The options are accepted but play no part, and a null file is ignored as in the
// other writers.
void MAKELOG_writeCabrilloEnd(COutputFile* file, const tagCABRILLO_OPTIONS*)
{
    if (file)
        file->Write("END-OF-LOG:\n");
}
