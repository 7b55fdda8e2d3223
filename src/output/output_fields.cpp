/*
 * Turns a QSO into one line of text or CSV from a list of field kinds the user chose. A kind is a
 * fixed number that selects both a name in the table and a case in the formatter; a row is only a
 * position in the table. The formatter first works out the values several kinds share, such as
 * country, time and distance, and only those the list asks for. It then prints each field padded
 * to its column, adapts it to the separator and joins the line. The text and CSV writers at the
 * end are thin wrappers around it.
 */
#include "output/output_fields.h"

#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "output/output_file.h"
#include "output/output_text.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/locator.h"
#include "rules/rules_access.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The string id and the English text go together to APP_string, which supplies the displayed name.
struct FieldRow {
    int kind;
    unsigned stringId;
    const char* english;
};

// The order is that of the rows, with related fields side by side, so kind 48 stands in row 4.
// Kinds are what FIELDS_listToText writes, so rows may be moved, but a changed kind number would
// give an existing list another meaning.
const FieldRow kFields[FIELDS_KIND_COUNT] = {
    {0, 58199, "QSO number"},
    {1, 58200, "Date (YYYY-MM-DD)"},
    {2, 58227, "Date (DD-MM-YYYY)"},
    {3, 58228, "Date (YYYYMMDD)"},
    {48, 59056, "Date (YYMMDD)"},
    {34, 58554, "Date (DD-Mmm-YYYY)"},
    {35, 58555, "Date (DD-Mmm-YY)"},
    {4, 58229, "Time (HHMM)"},
    {5, 58201, "Time (HHMMSS)"},
    {6, 58230, "Time (HH:MM)"},
    {7, 58231, "Time (HH:MM:SS)"},
    {41, 58602, "Date / Time Unix time stamp"},
    {8, 58202, "Band"},
    {9, 58203, "Mode"},
    {42, 58603, "Frequency (MHz)"},
    {10, 58204, "Frequency (kHz)"},
    {36, 58556, "Frequency (Hz)"},
    {43, 58604, "QSX (MHz)"},
    {37, 58557, "QSX (kHz)"},
    {38, 58558, "QSX (Hz)"},
    {11, 58205, "My callsign"},
    {12, 58206, "RS(T) sent"},
    {13, 58207, "Serial number sent"},
    {14, 58208, "Zone sent"},
    {15, 58209, "Locator sent"},
    {16, 58210, "County sent"},
    {46, 58688, "Operator"},
    {17, 58211, "Callsign"},
    {18, 58212, "RS(T) received"},
    {19, 58213, "Exchange received"},
    {20, 58214, "Extra information received"},
    {21, 58215, "Locator received"},
    {22, 58237, "Serial number received (ARRL SS)"},
    {23, 58238, "Category"},
    {24, 58216, "Station name"},
    {25, 58217, "Radio / Status"},
    {45, 58646, "Run / S&P"},
    {26, 58218, "Flags"},
    {27, 58219, "DXCC entity"},
    {28, 58220, "WAZ Zone"},
    {29, 58221, "ITU Zone"},
    {30, 58225, "Prefix"},
    {47, 58695, "Continent"},
    {31, 58222, "Points"},
    {39, 58599, "Latitude"},
    {40, 58600, "Longitude"},
    {32, 58223, "Distance (km)"},
    {44, 58627, "Distance (miles)"},
    {33, 58224, "Heading"},
};

// The largest kind in the table. It sizes the lookup array below, so a new kind above it must
// raise it, or the fill would write past the end.
constexpr int kMaxKind = 48;

// Inverts the table once, on the first call. Numbers without a row keep -1, the same answer as for
// a kind out of range.
int rowOfKind(int kind)
{
    static int rows[kMaxKind + 1];
    static bool built = false;
    if (built == false) {
        std::fill(std::begin(rows), std::end(rows), -1);
        for (int r = 0; r < FIELDS_KIND_COUNT; ++r)
            rows[kFields[r].kind] = r;
        built = true;
    }
    return kind < 0 || kind > kMaxKind ? -1 : rows[kind];
}

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool listHolds(const std::vector<int>& list, std::initializer_list<int> kinds)
{
    for (int k : list)
        for (int wanted : kinds)
            if (k == wanted)
                return true;
    return false;
}

// Country and position data of one line.
struct CountryData {
    std::string dxcc, prefix, continent;
    int cqZone = 0, ituZone = 0;
    double latitude = 0, longitude = 0; // east positive
};

// Takes what the QSO itself holds and turns to the country file only for what is missing. The
// result is meaningful only for the kinds in the list: others may be left empty or 0 to spare the
// work.
CountryData countryData(const tagQSO_v4* qso, const std::vector<int>& list)
{
    CountryData c;
    const bool wantsPosition = listHolds(list, {32, 33, 39, 40, 44});
    // Entity and continent are not stored in the QSO, so either of them forces the lookup.
    // Otherwise a QSO with both zones and a prefix needs none.
    if (listHolds(list, {27, 47}) == false && qso->nCqZone != 0 && qso->nItuZone != 0 && qso->szPrefix[0]) {
        c.cqZone = qso->nCqZone;
        c.ituZone = qso->nItuZone;
        c.prefix = qso->szPrefix;
        c.latitude = qso->fLatitude;
        // The QSO counts west as positive, the result east: a stored -11.5 becomes 11.5.
        c.longitude = -double(qso->fLongitude);
    } else {
        tagCTY_ENTITY entity {};
        // For an unknown call only the entity and the continent show "?"; zones and position stay
        // 0 and the prefix empty.
        if (CTY_lookupCallsign(qso->szLoggedCall, &entity) == 0) {
            c.dxcc = "?";
            c.continent = "?";
        } else {
            // A zone of the QSO wins over the entity's, since it may differ within a country. The
            // entity's value is used only when that kind is in the list.
            c.cqZone = qso->nCqZone ? qso->nCqZone : listHolds(list, {28}) ? entity.nCqZone : 0;
            c.ituZone = qso->nItuZone ? qso->nItuZone : listHolds(list, {29}) ? entity.nItuZone : 0;
            c.prefix = qso->szPrefix[0] ? qso->szPrefix : listHolds(list, {30}) ? entity.szWpxPrefix : "";
            double latitude = qso->fLatitude, longitude = qso->fLongitude;
            // Latitude and longitude both 0 mean no position. The entity's longitude has the same
            // sign rule as the QSO's, so one negation below serves both.
            if (wantsPosition && latitude == 0 && longitude == 0) {
                latitude = entity.dLatitude;
                longitude = entity.dLongitude;
            }
            c.latitude = latitude;
            c.longitude = -longitude;
            c.dxcc = entity.szPrefix;
            c.continent = CTY_getContinentName(entity.nContinent);
        }
    }
    // A received locator is more exact than the country's position and replaces it. It is written
    // straight into the result, so it gets no change of sign.
    if (wantsPosition && qso->szRcvd2[0]) {
        std::string locator = qso->szRcvd2;
        // Four characters name only a square; "LL" adds a subsquare near its middle, so "JN58" is
        // taken as "JN58LL".
        if (locator.size() == 4)
            locator += "LL";
        if (LOCATOR_isValidSubsquare(locator.c_str()))
            LOCATOR_toLatLong(locator.c_str(), &c.latitude, &c.longitude);
    }
    return c;
}

int operatingTechnique()
{
    int technique = 0;
    QxSettings().GetSettingInt(SECTION_Operating, KEY_Operating_Technique, 0, technique);
    return technique;
}

// The order of the tests is the rule: bit 0x2 wins over 0x1, and the setting and the radio number
// count only when neither is set and the category is not multi-two. Bit 0x4 adds a plus to any
// result, so flags 0x6 give "M+".
std::string radioStatus(const tagQSO_v4* qso)
{
    const uint8_t flags = qso->byStationFlags;
    std::string status;
    if (flags & 0x2)
        status = "M";
    else if (flags & 0x1)
        status = "R2";
    else if (RULES_isMultiTwoCategory())
        status = "R1";
    else if (operatingTechnique() == 0)
        status = "R";
    else
        status = qso->byRadio == 0 ? "R1" : "R2";
    if (flags & 0x4)
        status += "+";
    return status;
}

// Gives 11 marks at fixed places, parted by blanks. C and Z each occur twice, so only the place
// tells them apart and the order must not change. For example, 0x11 gives "- D ? - - - - - - - -".
std::string flagLetters(uint32_t f)
{
    auto pick = [f](uint32_t unsure, uint32_t set, char letter) {
        // The unsure bit wins over the set bit. A mask of 0 marks a flag that has no unsure state.
        if (unsure && (f & unsure))
            return '?';
        return (f & set) ? letter : '-';
    };
    const char letters[11] = {
        pick(0, 0x100, 'B'),   pick(0, 0x1, 'D'),         pick(0x10, 0x4, 'C'),     pick(0x20, 0x8, 'Z'),
        pick(0x20000, 0x10000, 'Z'), pick(0x400, 0x200, 'I'), pick(0x2000, 0x1000, 'C'), pick(0, 0x2, 'L'),
        pick(0, 0x40, 'P'),    pick(0x40000, 0x80, 'H'),  pick(0, 0x800, 'E'),
    };
    std::string out;
    for (int i = 0; i < 11; ++i) {
        if (i)
            out += ' ';
        out += letters[i];
    }
    return out;
}

// The stored frequency counts steps of 100 Hz: 140250 gives 14.0250 MHz, 14025.0 kHz or 14025000
// Hz.
std::string frequencyText(int kind, uint32_t frequency)
{
    switch (kind) {
    case 42:
        return OUTPUT_fixed(double(frequency) / 10000.0, 12, 4);
    case 10:
        return OUTPUT_fixed(double(frequency) / 10.0, 12, 1);
    default: // Hz: 64-bit, so frequencies above 2.147 GHz print whole
        return OUTPUT_format("%15lld", (long long)frequency * 100);
    }
}

void trim(std::string& text, const char* set)
{
    const size_t first = text.find_first_not_of(set);
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    // The tail is cut first, because cutting the front would shift the positions. The text holds
    // at least one character to keep here, so the search cannot fail.
    text.erase(text.find_last_not_of(set) + 1);
    text.erase(0, first);
}

} // namespace

int FIELDS_getKind(int row) { return row < 0 || row >= FIELDS_KIND_COUNT ? -1 : kFields[row].kind; }

unsigned FIELDS_getNameId(int row) { return row < 0 || row >= FIELDS_KIND_COUNT ? 0 : kFields[row].stringId; }

// Takes a kind, unlike the two functions above, which take a row. An unknown kind has an empty
// name.
std::string FIELDS_getName(int kind)
{
    const int row = rowOfKind(kind);
    return row < 0 ? std::string() : APP_string(kFields[row].stringId, kFields[row].english);
}

// These are kinds: number, date, time, band, kHz, mode, callsign, report sent and report received.
std::vector<int> FIELDS_getDefaultList() { return {0, 1, 7, 8, 10, 9, 17, 12, 18}; }

std::vector<int> FIELDS_getDefaultCsvList() { return FIELDS_getDefaultList(); }

std::string FIELDS_listToText(const std::vector<int>& list)
{
    std::string text;
    for (int kind : list)
        OUTPUT_appendf(text, "%d ", kind);
    trim(text, " \t\r\n");
    return text;
}

// Reads back what FIELDS_listToText writes. The numbers are not checked against the table; an
// unknown one gives an empty field later.
std::vector<int> FIELDS_textToList(const std::string& text)
{
    std::vector<int> list;
    size_t at = 0;
    while (at < text.size()) {
        // Without a further blank, find gives npos and min turns it into the end of the text, so
        // the last number is read as well.
        const size_t end = std::min(text.find(' ', at), text.size());
        // Two blanks in a row give an empty piece, which is skipped and not read as kind 0.
        if (end > at)
            list.push_back(std::atoi(text.substr(at, end - at).c_str()));
        at = end + 1;
    }
    return list;
}

// Replaces the content of out with one line without a line end. index counts from 0 and is printed
// from 1. rst and exchange are the received text already split by the caller. Without a field list
// the line is empty.
void FIELDS_formatQso(std::string& out, int index, const tagQSO_v4* qso, const char* rst, const char* exchange,
                      const tagLOG_HEADER* header, const tagFIELDS_OPTIONS& options, int separatorKind)
{
    out.clear();
    static const std::vector<int> kNone;
    const std::vector<int>& list = options.pFields ? *options.pFields : kNone;
    const bool csv = separatorKind == FIELDS_SEPARATOR_CSV;
    const char separator = csv ? ',' : ' ';
    const char* trimSet = csv ? " ," : " ";

    CountryData country;
    // The list names every kind that reads from country below. A new kind that does so must be
    // added here, or it would print empty values.
    if (listHolds(list, {27, 28, 29, 30, 32, 33, 39, 40, 44, 47}))
        country = countryData(qso, list);

    struct tm utc {};
    // Without a valid time the date and time fields stay empty; the parts computed below from the
    // zeroed record are then not used.
    const bool hasTime = qso->lgmtTime > 0 && OUTPUT_utc(qso->lgmtTime, utc);
    const int year = utc.tm_year + 1900, month = utc.tm_mon + 1, day = utc.tm_mday;

    // Distance and bearing from the station, computed once for kinds 32, 44 and 33.
    int distance = 0, bearing = 0;
    if (listHolds(list, {32, 33, 44})) {
        double homeLatitude = 0, homeLongitude = 0;
        LOCATOR_getHomePosition(&homeLatitude, &homeLongitude);
        // A distance stored with the QSO wins over a computed one; 0 means that none is stored.
        distance = qso->nDistance;
        const bool computed = distance == 0;
        if (computed)
            distance = LOCATOR_distance(homeLatitude, homeLongitude, country.latitude, country.longitude, 0);
        if (distance != 0) {
            // Either way a LOCATOR_distance call for the same two points comes right before
            // LOCATOR_bearing; here its result is dropped and the stored distance kept. A distance
            // of 0 leaves the bearing at 0.
            if (computed == false)
                LOCATOR_distance(homeLatitude, homeLongitude, country.latitude, country.longitude, 0);
            bearing = LOCATOR_bearing(homeLatitude, homeLongitude, country.latitude, country.longitude);
        }
    }

    std::string field;
    for (int kind : list) {
        field.clear();
        switch (kind) {
        // The widths line up the columns of the text output; CSV trims the padding off again
        // further down.
        case 0: OUTPUT_appendf(field, "%6d", index + 1); break;
        case 1: if (hasTime) OUTPUT_appendf(field, "%04d-%02d-%02d", year, month, day); break;
        case 2: if (hasTime) OUTPUT_appendf(field, "%02d-%02d-%04d", day, month, year); break;
        case 3: if (hasTime) OUTPUT_appendf(field, "%04d%02d%02d", year, month, day); break;
        case 48: if (hasTime) OUTPUT_appendf(field, "%02d%02d%02d", year % 100, month, day); break;
        case 34: if (hasTime) OUTPUT_appendf(field, "%02d-%s-%04d", day, kMonths[utc.tm_mon], year); break;
        case 35: if (hasTime) OUTPUT_appendf(field, "%02d-%s-%02d", day, kMonths[utc.tm_mon], year % 100); break;
        case 4: if (hasTime) OUTPUT_appendf(field, "%02d%02d", utc.tm_hour, utc.tm_min); break;
        case 5: if (hasTime) OUTPUT_appendf(field, "%02d%02d%02d", utc.tm_hour, utc.tm_min, utc.tm_sec); break;
        case 6: if (hasTime) OUTPUT_appendf(field, "%02d:%02d", utc.tm_hour, utc.tm_min); break;
        case 7: if (hasTime) OUTPUT_appendf(field, "%02d:%02d:%02d", utc.tm_hour, utc.tm_min, utc.tm_sec); break;
        case 41: if (hasTime) OUTPUT_appendf(field, "%12llu", (unsigned long long)qso->lgmtTime); break;
        case 8: OUTPUT_appendf(field, "%-5s", RULES_getBandName(qso->nBandID)); break;
        case 9: {
            const char* mode = RULES_getModeTextOf(qso->nModeID, -1);
            OUTPUT_appendf(field, "%-4s", mode ? mode : "");
            break;
        }
        case 42: case 10: case 36: field = frequencyText(kind, qso->dwFrequency); break;
        case 43: case 37: case 38: {
            // Maps each receive kind to the transmit kind of the same unit. Without a separate
            // receive frequency the transmit frequency is printed.
            const int same = kind == 43 ? 42 : kind == 37 ? 10 : 36;
            field = frequencyText(same, qso->dwRxFrequency ? qso->dwRxFrequency : qso->dwFrequency);
            break;
        }
        case 11: OUTPUT_appendf(field, "%-14s", header->szMyCall); break;
        case 12: OUTPUT_appendf(field, "%-3s", qso->szRstSent); break;
        case 13: OUTPUT_appendf(field, "%03d", qso->nSerialSent); break;
        case 14: OUTPUT_appendf(field, "%-9s", header->szSentExchange); break;
        case 15: OUTPUT_appendf(field, "%-10s", header->szMyGrid); break;
        case 16: OUTPUT_appendf(field, "%-15s", qso->szLocation); break;
        case 46: OUTPUT_appendf(field, "%-8s", qso->szOperator); break;
        case 17: OUTPUT_appendf(field, "%-14s", qso->szLoggedCall); break;
        case 18: OUTPUT_appendf(field, "%-3s", rst); break;
        case 19: OUTPUT_appendf(field, "%-9s", exchange); break;
        case 20: OUTPUT_appendf(field, "%-14s", qso->szMiscInfo); break;
        case 21: OUTPUT_appendf(field, "%-10s", qso->szRcvd2); break;
        case 22: OUTPUT_appendf(field, "%10s", qso->szRcvd2); break;
        case 23: OUTPUT_appendf(field, "%s", qso->szPrecedence); break;
        case 24: OUTPUT_appendf(field, "%-12s", qso->szStationName); break;
        case 25: OUTPUT_appendf(field, "%-4s", radioStatus(qso).c_str()); break;
        case 45: field = (qso->byEntryFlags & QSO_ENTRY_SEARCH_AND_POUNCE) ? "S" : "R"; break;
        case 26: field = flagLetters(qso->dwFlags); break;
        case 27: OUTPUT_appendf(field, "%-5s", country.dxcc.c_str()); break;
        case 28: OUTPUT_appendf(field, "%02d", country.cqZone); break;
        case 29: OUTPUT_appendf(field, "%02d", country.ituZone); break;
        case 30: OUTPUT_appendf(field, "%-10s", country.prefix.c_str()); break;
        case 47: OUTPUT_appendf(field, "%-2s", country.continent.c_str()); break;
        case 31: OUTPUT_appendf(field, "%5d", qso->nPoints); break;
        case 39:
            // No position gives blanks as wide as the number would be, so the columns after it
            // stay in line.
            if (country.latitude == 0 && country.longitude == 0)
                OUTPUT_appendf(field, "%9s", "");
            else
                field = OUTPUT_fixed(double(float(country.latitude)), 9, 5);
            break;
        case 40:
            if (country.latitude == 0 && country.longitude == 0)
                OUTPUT_appendf(field, "%10s", "");
            else
                field = OUTPUT_fixed(double(float(country.longitude)), 10, 5);
            break;
        case 32:
            if (distance)
                OUTPUT_appendf(field, "%5d", distance);
            else
                OUTPUT_appendf(field, "%5s", "");
            break;
        case 44:
            // Adding 0.5 before the cut rounds to the nearest mile: 3 km are 1.86 miles and print
            // as 2.
            if (distance)
                OUTPUT_appendf(field, "%5d", int(distance * 0.621371192237334 + 0.5));
            else
                OUTPUT_appendf(field, "%5s", "");
            break;
        case 33:
            // The heading stored with the QSO comes first, then the computed one. In both, 0
            // stands for no value and prints blanks.
            if (qso->nAzimuth)
                OUTPUT_appendf(field, "%3d", qso->nAzimuth);
            else if (distance && bearing)
                OUTPUT_appendf(field, "%3d", bearing);
            else
                OUTPUT_appendf(field, "%3s", "");
            break;
        default: break; // an unknown kind gives an empty field
        }

        // Puts a dash in a field of blanks, so that a line split at blanks keeps its columns: five
        // blanks become "-" and four blanks. Padded values do not match, as they have a blank at
        // one end only. A field of length 0 stays empty.
        if (separatorKind == FIELDS_SEPARATOR_TEXT && options.bDontTagEmpty == 0) {
            if (field == " ")
                field = "-";
            else if (field.size() > 1 && field.front() == ' ' && field.back() == ' ')
                field[0] = '-';
        }
        // Must come before the quoting: 14.0250 becomes 14,0250, and only then does the CSV step
        // see a comma and quote it.
        if (options.bCommaDecimal)
            std::replace(field.begin(), field.end(), '.', ',');
        if (csv) {
            // The padding goes before the test for quotes, so it neither counts as content nor
            // ends up inside them.
            trim(field, " \t\r\n");
            // A field that holds the separator, a quote or a line break is quoted, inner
            // quotes doubled, so that every reader splits the line where it was joined.
            if (field.find_first_of(",\"\r\n") != std::string::npos) {
                std::string quoted = "\"";
                for (char c : field) {
                    if (c == '"')
                        quoted += '"';
                    quoted += c;
                }
                quoted += '"';
                field = std::move(quoted);
            }
        }
        out += field;
        out += separator;
    }
    // Every field, the last included, was followed by a separator. Those left at the end go
    // together, so "1,20M,,," becomes "1,20M". A comma inside a quoted last field is kept, because
    // the closing quote stands after it.
    const size_t last = out.find_last_not_of(trimSet);
    out.erase(last == std::string::npos ? 0 : last + 1);
}

void FIELDS_formatHeader(std::string& out, const std::vector<int>& list, int separatorKind)
{
    out.clear();
    const char separator = separatorKind == FIELDS_SEPARATOR_CSV ? ',' : ' ';
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string name = FIELDS_getName(list[i]);
        if (i + 1 == list.size()) {
            out += name;
        } else if (name.empty() == false) {
            out += name;
            out += separator;
        }
    }
    const size_t last = out.find_last_not_of(" \t\r\n");
    out.erase(last == std::string::npos ? 0 : last + 1);
}

int MAKELOG_writeTextQso(COutputFile* file, const tagTEXT_OPTIONS* options, const tagQSO_v4* qso, int index,
                         const char* rst, const char* exchange, const tagLOG_HEADER* header)
{
    if (file == nullptr || options == nullptr || options->pFields == nullptr)
        return 0;
    // The two records have different layouts, so the settings are handed over by position; 0
    // stands for the header row, which text output does not have.
    tagFIELDS_OPTIONS view {options->pFields, 0, options->bDontTagEmpty, options->bCommaDecimal};
    std::string line;
    FIELDS_formatQso(line, index, qso, rst, exchange, header, view, FIELDS_SEPARATOR_TEXT);
    line += '\n';
    file->Write(line);
    return 0;
}

int MAKELOG_writeCsvQso(COutputFile* file, const tagCSV_OPTIONS* options, const tagQSO_v4* qso, int index,
                        const char* rst, const char* exchange, const tagLOG_HEADER* header)
{
    if (file == nullptr || options == nullptr || options->pFields == nullptr)
        return 0;
    // The dash setting is 0 here and has no effect, since the formatter tags only text output.
    tagFIELDS_OPTIONS view {options->pFields, options->bHeaderRow, 0, options->bCommaDecimal};
    std::string line;
    FIELDS_formatQso(line, index, qso, rst, exchange, header, view, FIELDS_SEPARATOR_CSV);
    line += '\n';
    file->Write(line);
    return 0;
}

// Writes something only when the header row setting is exactly 1. It has to be called before the
// first QSO line, as MAKELOG_do does.
void MAKELOG_writeCsvHeader(COutputFile* file, const tagCSV_OPTIONS* options)
{
    if (file == nullptr || options == nullptr || options->bHeaderRow != 1 || options->pFields == nullptr)
        return;
    std::string line;
    FIELDS_formatHeader(line, *options->pFields, FIELDS_SEPARATOR_CSV);
    line += '\n';
    file->Write(line);
}
