#include "windows/check/check_country_rows.h"

#include "foundation/fixed_field.h"
#include "foundation/string_table.h"
#include "foundation/sun_state.h"
#include "log/index/dupe_sheet.h"
#include "log/index/mode_functions.h"
#include "log/index/worked_trackers.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/iota_tables.h"
#include "refdata/locator.h"
#include "refdata/mult_list.h"
#include "refdata/secondary_country_files.h"
#include "rules/call_area_tracker.h"
#include "rules/current_rules.h"
#include "rules/grid_word_foc_trackers.h"
#include "rules/output_facts.h"
#include "rules/prefix_tracker.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

namespace checkcountry {

namespace {

#define FIELD(q, member) TOOLS_fieldText((q).member)

std::string format(const char* pattern, ...)
{
    char text[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

std::string trimRight(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string bandName(int band)
{
    const char* name = RULES_getBandName(band);
    return name ? name : "";
}

std::string modeText(int mode)
{
    const char* text = RULES_getModeTextOf(mode, -1);
    return text ? text : "";
}

std::vector<int> shownBands(bool all = false)
{
    std::vector<int> bands;
    const uint32_t hidden = all ? 0 : LOG_getHiddenBandsMask();
    for (int position = 0; position < RULES_getBandCount(); ++position) {
        const int band = RULES_getBand(position);
        if (band < 0 || (band < 32 && (hidden >> band) & 1u))
            continue;
        bands.push_back(band);
    }
    return bands;
}

std::vector<int> contestModes()
{
    std::vector<int> modes;
    for (int position = 0; position < RULES_getModeCount(); ++position) {
        const int mode = RULES_getMode(position);
        if (mode >= 0 && RULES_isContestMode(mode))
            modes.push_back(mode);
    }
    return modes;
}

// The received text after the report of the QSO's mode.
std::string afterReport(const tagQSO_v4& q)
{
    const std::string received = FIELD(q, szRcvd);
    const size_t from = std::min(received.size(), size_t(std::max(0, MODE_getDefaultRstLength(q.nModeID))));
    return received.substr(from);
}

// The per-band and per-mode settings of the trackers a layout counts with, put back
// however the layout ends.
class Counting {
public:
    ~Counting()
    {
        for (auto it = m_restore.rbegin(); it != m_restore.rend(); ++it)
            (*it)();
    }
    void countryPerBand()
    {
        const int was = CTY_isCountPerBand();
        CTY_setCountPerBand(1);
        m_restore.push_back([was] { CTY_setCountPerBand(was); });
    }
    void countryPerMode()
    {
        const int was = CTY_isCountPerMode();
        CTY_setCountPerMode(1);
        m_restore.push_back([was] { CTY_setCountPerMode(was); });
    }
    void zonePerBand()
    {
        const int was = ZONE_isZonePerBand();
        ZONE_setZonePerBand(1);
        m_restore.push_back([was] { ZONE_setZonePerBand(was); });
    }
    void zonePerMode()
    {
        const int was = ZONE_isZonePerMode();
        ZONE_setZonePerMode(1);
        m_restore.push_back([was] { ZONE_setZonePerMode(was); });
    }
    void callAreaPerBand()
    {
        const int was = CALLAREA_isPerBand();
        CALLAREA_setPerBand(1);
        m_restore.push_back([was] { CALLAREA_setPerBand(was); });
    }
    void prefixPerBand()
    {
        const int was = PREFIX_isPerBand();
        PREFIX_setPerBand(1);
        m_restore.push_back([was] { PREFIX_setPerBand(was); });
    }
    void listPerBand()
    {
        const int was = MULTLIST_isDupePerBand();
        MULTLIST_setDupePerBand(1);
        m_restore.push_back([was] { MULTLIST_setDupePerBand(was); });
    }
    void dupePerBand()
    {
        const int was = DUPE_isDupePerBand();
        DUPE_setDupePerBand(1);
        m_restore.push_back([was] { DUPE_setDupePerBand(was); });
    }
    void dupePerMode()
    {
        const int was = DUPE_isDupePerMode();
        DUPE_setDupePerMode(1);
        m_restore.push_back([was] { DUPE_setDupePerMode(was); });
    }

private:
    std::vector<std::function<void()>> m_restore;
};

class Builder {
public:
    Builder(const tagQSO_v4* probe, const Environment& env, const Layout& layout)
        : m_env(env), m_layout(layout), m_hasProbe(probe != nullptr)
    {
        if (probe)
            m_probe = *probe;
        m_currentBand = LOG_getCurrentBandId();
        m_currentMode = LOG_getCurrentModeId();
        m_serials = RULES_usesSerialNumbers() != 0;
        m_ownCall = m_hasProbe && RULES_isOwnCall(&m_probe);
    }

    Content Run();

private:
    // "call": the dupe index, skipped for the own callsign.
    int call(tagQSO_v4& q) const { return !m_hasProbe || !q.szLoggedCall[0] || m_ownCall ? -1 : DUPE_findQso(&q); }
    const tagQSO_v4* qso(int index) const { return index >= 0 ? LOG_getQso(index) : nullptr; }
    int number(const tagQSO_v4& q, int index, bool serial = false) const
    {
        return serial || m_serials ? q.nSerialSent : index + 1;
    }
    void row(const std::string& text, int style, int index = -1)
    {
        m_content.rows.push_back({style == STYLE_FOOTER_ROW ? text : trimRight(text), style, index >= 0 ? index + 1 : 0});
    }
    int bandStyle(int band) const { return band == m_currentBand ? STYLE_CURRENT : STYLE_ROW; }
    const tagCTY_ENTITY* entity() const { return m_hasProbe && m_probe.nEntity > 0 ? CTY_getEntity(m_probe.nEntity) : nullptr; }

    // The common band row: "%5d %3s %4s %-13s %s" and optionally one more column.
    void bandRow(int band, int found, const char* extraMember, bool serial = false);
    void footer(const tagCTY_ENTITY* e);
    void entityRow(const tagCTY_ENTITY* e);
    void nameRow(bool bandAndMode);

    void paintDefault();
    void paintByMode();
    void paintFieldDay();
    void paintSweepstakes();
    void paintCallOrCountry();
    void paintCqww(bool rtty);
    void paintPrefixOrCountry();
    void paintCallOnly();
    void paintCallAreaOrCountry();
    void paintZoneOrForeignCountry();
    void paintZoneIfDx();
    void paintIaru();
    void paintBandModeMisc();
    void paintModesCallOnly();
    void paintCounty();
    void paintRda();
    void paintCommonwealth();
    void paintVhf();
    void paintPrefix();
    void paintBandsAndModes();
    void paintWithExchangeName();

    const Environment& m_env;
    Layout m_layout;
    bool m_hasProbe;
    tagQSO_v4 m_probe {};
    int m_currentBand = 0, m_currentMode = 0;
    bool m_serials = false, m_ownCall = false;
    Content m_content;
};

void Builder::bandRow(int band, int found, const char* extra, bool serial)
{
    const tagQSO_v4* q = qso(found);
    if (!q) {
        row(format("      %3s", bandName(band).c_str()), bandStyle(band));
        return;
    }
    std::string text = format("%5d %3s %4s %-13s %s", number(*q, found, serial), bandName(band).c_str(),
                              FIELD(*q, szTime).c_str(), FIELD(*q, szLoggedCall).c_str(), FIELD(*q, szRcvd).c_str());
    if (extra)
        text += std::string(" ") + extra;
    row(text, bandStyle(band), found);
}

void Builder::paintDefault()
{
    Counting counting;
    if (m_layout.callArea)
        counting.callAreaPerBand();
    else
        counting.countryPerBand();
    counting.zonePerBand();
    for (int band : shownBands()) {
        m_probe.nBandID = band;
        int found = call(m_probe);
        if (found < 0 && m_hasProbe && !m_layout.skipZone)
            found = ZONE_findQso(&m_probe);
        if (found < 0 && m_hasProbe && !RULES_findHomeCountry(&m_probe))
            found = m_layout.callArea ? CALLAREA_findQso(&m_probe) : CTY_findWorkedEntity(&m_probe);
        const tagQSO_v4* q = qso(found);
        const std::string misc = q && m_layout.misc ? FIELD(*q, szMiscInfo) : std::string();
        bandRow(band, found, q ? misc.c_str() : nullptr);
    }
    footer(entity());
}

void Builder::paintByMode()
{
    Counting counting;
    const tagQSO_v4 copy = m_probe;
    for (int mode : contestModes()) {
        m_probe.nModeID = mode;
        int found = call(m_probe);
        if (found < 0 && m_hasProbe) {
            if (RULES_isCountryMultiplier(&m_probe)) {
                found = CTY_findWorkedEntityInMode(&m_probe, mode);
            } else {
                found = ZONE_findQsoInMode(&copy, mode);
                if (found < 0)
                    found = CTY_findWorkedEntityInMode(&m_probe, mode);
            }
        }
        const int style = mode == m_currentMode ? STYLE_CURRENT : STYLE_ROW;
        if (const tagQSO_v4* q = qso(found)) {
            const std::string extra = m_layout.extra == 1 ? FIELD(*q, szMiscInfo)
                                      : m_layout.extra == 2 ? FIELD(*q, szRcvd2)
                                                            : std::string();
            row(format("%5d %4s %5s %-13s %s %s", number(*q, found), modeText(mode).c_str(), FIELD(*q, szTime).c_str(),
                       FIELD(*q, szLoggedCall).c_str(), FIELD(*q, szRcvd).c_str(), extra.c_str()),
                style, found);
        } else {
            row(format("      %4s", modeText(mode).c_str()), style);
        }
    }
    footer(entity());
}

void Builder::paintFieldDay()
{
    row("       SSB        CW         DIGI          ", STYLE_ROW);
    m_content.rows.back().text = "       SSB        CW         DIGI          ";
    for (int band : shownBands()) {
        m_probe.nBandID = band;
        int columns[3];
        m_probe.nModeID = 1;
        columns[0] = call(m_probe);
        m_probe.nModeID = 0;
        columns[1] = call(m_probe);
        // The digital column: the earliest QSO of the digital modes.
        columns[2] = -1;
        for (int mode : {2, 6, 7, 4}) {
            m_probe.nModeID = mode;
            const int found = call(m_probe);
            if (found >= 0 && (columns[2] < 0 || found < columns[2]))
                columns[2] = found;
        }
        std::string text = format("%5s", bandName(band).c_str());
        int first = -1;
        for (int found : columns) {
            if (const tagQSO_v4* q = qso(found)) {
                text += format("%4s/%-3s   ", FIELD(*q, szRcvd).c_str(), FIELD(*q, szMiscInfo).c_str());
                if (first < 0)
                    first = found;
            } else {
                text += "           ";
            }
        }
        row(text, bandStyle(band), first);
    }
    footer(entity());
}

void Builder::paintSweepstakes()
{
    const int found = m_hasProbe && !m_ownCall && m_probe.szLoggedCall[0] ? DUPE_findFirstAnyBandMode(&m_probe) : -1;
    const tagQSO_v4* q = qso(found);
    for (int band : shownBands(true)) {
        if (q && q->nBandID == band) {
            row(format("%5d %3s %4s %-13s %1s %5s %s", q->nSerialSent, bandName(band).c_str(), FIELD(*q, szTime).c_str(),
                       FIELD(*q, szLoggedCall).c_str(), FIELD(*q, szPrecedence).c_str(), FIELD(*q, szMiscInfo).c_str(),
                       FIELD(*q, szRcvd).c_str()),
                bandStyle(band), found);
        } else {
            row(format("      %3s", bandName(band).c_str()), bandStyle(band));
        }
    }
    footer(entity());
}

void Builder::paintCallOrCountry()
{
    Counting counting;
    counting.countryPerBand();
    if (m_layout.dupePerBandAndMode) {
        counting.dupePerBand();
        counting.dupePerMode();
    }
    const bool vhfLocator = RULES_isLocatorContest() && !RULES_isHfLocatorContest();
    const bool locator = RULES_isLocatorContest() != 0;
    for (int band : shownBands()) {
        m_probe.nBandID = band;
        int found = call(m_probe);
        if (found < 0 && m_hasProbe)
            found = CTY_findWorkedEntity(&m_probe);
        const tagQSO_v4* q = qso(found);
        if (!q) {
            row(format(vhfLocator ? "      %4s" : "      %3s", bandName(band).c_str()), bandStyle(band));
            continue;
        }
        const std::string extra = locator ? FIELD(*q, szRcvd2) : m_layout.misc ? FIELD(*q, szMiscInfo) : std::string();
        std::string text = format("%5d ", number(*q, found)) + format(vhfLocator ? "%4s " : "%3s ", bandName(band).c_str());
        if (m_layout.date) {
            const time_t t = time_t(q->lgmtTime);
            std::tm tm {};
            gmtime_r(&t, &tm);
            text += format("%04d-%02d-%02d %4s %-13s %s %s", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                           FIELD(*q, szTime).c_str(), FIELD(*q, szLoggedCall).c_str(), FIELD(*q, szRcvd).c_str(),
                           extra.c_str());
        } else {
            text += format("%4s %-13s %s %s", FIELD(*q, szTime).c_str(), FIELD(*q, szLoggedCall).c_str(),
                           FIELD(*q, szRcvd).c_str(), extra.c_str());
        }
        row(text, bandStyle(band), found);
    }
    footer(entity());
}

void Builder::paintCqww(bool rtty)
{
    Counting counting;
    counting.countryPerBand();
    counting.zonePerBand();
    const char M1 = char(RULES_getMultMarker1()), M2 = char(RULES_getMultMarker2());
    const char m1 = char(M1 + 32), m2 = char(M2 + 32);
    for (int band : shownBands()) {
        m_probe.nBandID = band;
        bool second = m_hasProbe && m_probe.szMiscInfo[0];
        char zoneMark = ' ', secondMark = ' ';
        int found = call(m_probe);
        if (found >= 0) {
            zoneMark = M1;
            if (second)
                secondMark = M2;
        } else if (m_hasProbe) {
            if (second) {
                found = CTY_findWorkedEntityInZone(&m_probe, 1);
                if (found >= 0) {
                    secondMark = M2;
                    zoneMark = CTY_findWorkedEntityInZone(&m_probe, 0) >= 0 ? M1 : ZONE_findQso(&m_probe) >= 0 ? m1 : ' ';
                } else {
                    second = false;
                }
            }
            if (found < 0) {
                found = CTY_findWorkedEntityInZone(&m_probe, 0);
                if (found >= 0) {
                    zoneMark = M1;
                } else {
                    found = CTY_findWorkedEntity(&m_probe);
                    zoneMark = ZONE_findQso(&m_probe) >= 0 ? m1 : ' ';
                }
            }
        }
        if (secondMark != M2)
            secondMark = second && ZONE2_findQso(&m_probe) >= 0 ? m2 : ' ';
        const tagQSO_v4* q = qso(found);
        if (q) {
            if (rtty)
                row(format("%5d %3s %4s %-13s %5s %-3s %c%c", number(*q, found), bandName(band).c_str(),
                           FIELD(*q, szTime).c_str(), FIELD(*q, szLoggedCall).c_str(), FIELD(*q, szRcvd).c_str(),
                           FIELD(*q, szMiscInfo).c_str(), zoneMark, secondMark),
                    bandStyle(band), found);
            else
                row(format("%5d %3s %4s %-13s %5s %c", number(*q, found), bandName(band).c_str(), FIELD(*q, szTime).c_str(),
                           FIELD(*q, szLoggedCall).c_str(), FIELD(*q, szRcvd).c_str(), zoneMark),
                    bandStyle(band), found);
        } else if (rtty) {
            row(format("      %3s%31s%c%c", bandName(band).c_str(), "", zoneMark, secondMark), bandStyle(band));
        } else {
            row(format("      %3s%27s%c", bandName(band).c_str(), "", zoneMark), bandStyle(band));
        }
    }
    footer(entity());
}

void Builder::paintPrefixOrCountry()
{
    Counting counting;
    counting.countryPerBand();
    for (int band : shownBands()) {
        m_probe.nBandID = band;
        int found = call(m_probe);
        if (found < 0 && m_hasProbe)
            found = RULES_countsForPrefixMultiplier(&m_probe) ? PREFIX_findQso(&m_probe) : CTY_findWorkedEntity(&m_probe);
        bandRow(band, found, nullptr, true);
    }
    footer(entity());
}

void Builder::paintCallOnly()
{
    for (int band : shownBands()) {
        m_probe.nBandID = band;
        const int found = call(m_probe);
        if (const tagQSO_v4* q = qso(found))
            row(format("%5d %-3s %4s %-13s %s %s", number(*q, found), bandName(band).c_str(), FIELD(*q, szTime).c_str(),
                       FIELD(*q, szLoggedCall).c_str(), FIELD(*q, szRcvd).c_str(), FIELD(*q, szMiscInfo).c_str()),
                bandStyle(band), found);
        else
            row(format("      %-3s", bandName(band).c_str()), bandStyle(band));
    }
    footer(entity());
}

void Builder::paintCallAreaOrCountry()
{
    for (int band : shownBands()) {
        m_probe.nBandID = band;
        int found = call(m_probe);
        if (found < 0 && m_hasProbe)
            found = RULES_isCountryMultiplierAlt(&m_probe) ? CALLAREA_findQso(&m_probe) : CTY_findWorkedEntity(&m_probe);
        bandRow(band, found, nullptr);
    }
    footer(entity());
}

void Builder::paintZoneOrForeignCountry()
{
    const tagCTY_ENTITY* e = entity();
    for (int band : shownBands()) {
        m_probe.nBandID = band;
        int found = call(m_probe);
        if (found < 0 && m_hasProbe)
            found = ZONE_findQso(&m_probe);
        if (found < 0 && e && !RULES_findHomeCountryByPrefix(e))
            found = CTY_findWorkedEntity(&m_probe);
        bandRow(band, found, nullptr);
    }
    footer(e);
}

void Builder::paintZoneIfDx()
{
    for (int band : shownBands()) {
        m_probe.nBandID = band;
        // The one layout whose first look-up counts the own callsign too.
        int found = m_hasProbe && m_probe.szLoggedCall[0] ? DUPE_findQso(&m_probe) : -1;
        if (found < 0 && m_hasProbe)
            found = RULES_isOwnStationDx() ? ZONE_findQso(&m_probe) : CTY_findWorkedEntity(&m_probe);
        bandRow(band, found, nullptr);
    }
    footer(entity());
}

void Builder::paintIaru()
{
    for (int band : shownBands()) {
        m_probe.nBandID = band;
        int found = call(m_probe);
        if (found < 0 && m_hasProbe)
            found = ZONE_findQso(&m_probe);
        if (found < 0 && m_hasProbe)
            found = HQMULT_findQso(&m_probe);
        const tagQSO_v4* q = qso(found);
        if (q)
            row(format("%5d %3s %4s %-13s %s", found + 1, bandName(band).c_str(), FIELD(*q, szTime).c_str(),
                       FIELD(*q, szLoggedCall).c_str(), FIELD(*q, szRcvd).c_str()),
                bandStyle(band), found);
        else
            row(format("      %3s", bandName(band).c_str()), bandStyle(band));
    }
    // An HQ station's footer names the society or the IARU officers it stands for.
    const tagCTY_ENTITY* e = entity();
    if (!e) {
        footer(nullptr);
        return;
    }
    char report[16] = {}, rest[16] = {};
    const std::string received = FIELD(m_probe, szRcvd);
    TOOLS_splitReport(received.c_str(), report, rest, m_probe.nModeID);
    if (!rest[0] || std::isdigit(static_cast<unsigned char>(rest[0]))) {
        footer(e);
        return;
    }
    tagCTY_ENTITY hq = *e;
    std::snprintf(hq.szPrefix, sizeof hq.szPrefix, "%s", rest);
    const std::string r = rest;
    std::string name = r == "AC"   ? APP_string(58898, "IARU AC exec. member")
                       : r == "R1" ? APP_string(58899, "IARU R1 exec. member")
                       : r == "R2" ? APP_string(58900, "IARU R2 exec. member")
                       : r == "R3" ? APP_string(58901, "IARU R3 exec. member")
                                   : std::string(e->szName, strnlen(e->szName, sizeof e->szName));
    std::snprintf(hq.szName, sizeof hq.szName, "[HQ] %s", name.c_str());
    footer(&hq);
}

void Builder::paintBandModeMisc()
{
    Counting counting;
    const bool mixed = LOG_getModeCategoryId() == 2;
    for (int band : shownBands()) {
        std::vector<int> modes;
        if (mixed)
            modes = {0, 1};
        else
            modes = {m_currentMode != 0 ? 1 : 0};
        for (int mode : modes) {
            m_probe.nBandID = band;
            m_probe.nModeID = mode;
            int found = call(m_probe);
            if (found < 0 && m_hasProbe)
                found = m_layout.zone ? ZONE_findQso(&m_probe) : MISCINFO_findQso(&m_probe);
            if (found < 0 && m_hasProbe && (m_layout.zone || !m_probe.szMiscInfo[0]))
                found = CTY_findWorkedEntity(&m_probe);
            const int style = band == m_currentBand && mode == m_currentMode ? STYLE_CURRENT : STYLE_ROW;
            if (const tagQSO_v4* q = qso(found))
                row(format("%5d %3s %-3s %4s %-13s %-7s %s", q->nSerialSent, bandName(band).c_str(), modeText(mode).c_str(),
                           FIELD(*q, szTime).c_str(), FIELD(*q, szLoggedCall).c_str(), FIELD(*q, szRcvd).c_str(),
                           FIELD(*q, szMiscInfo).c_str()),
                    style, found);
            else
                row(format("      %3s %-3s", bandName(band).c_str(), modeText(mode).c_str()), style);
        }
    }
    if (!m_layout.zone) {
        std::string misc = m_hasProbe ? FIELD(m_probe, szMiscInfo) : std::string();
        if (!misc.empty()) {
            char reference[32];
            std::snprintf(reference, sizeof reference, "%s", misc.c_str());
            char name[128] = {};
            IOTA_getName(IOTA_normalizeReference(reference), name, 127);
            row(format(" %s: %s", misc.c_str(), name).substr(0, 127), STYLE_FOOTER_ROW);
        } else {
            row("", STYLE_FOOTER_ROW);
        }
    }
    footer(entity());
}

void Builder::entityRow(const tagCTY_ENTITY* e)
{
    if (e)
        row(format(" %s: %s", TOOLS_fieldText(e->szPrefix).c_str(), TOOLS_fieldText(e->szName).c_str()),
            STYLE_FOOTER_ROW);
    else
        row("", STYLE_FOOTER_ROW);
}

void Builder::paintModesCallOnly()
{
    for (int mode : contestModes()) {
        m_probe.nModeID = mode;
        const int found = call(m_probe);
        const int style = mode == m_currentMode ? STYLE_CURRENT : STYLE_ROW;
        if (const tagQSO_v4* q = qso(found))
            row(format("%5d %4s %4s %-13s %-3s %s", number(*q, found), modeText(mode).c_str(), FIELD(*q, szTime).c_str(),
                       FIELD(*q, szLoggedCall).c_str(), FIELD(*q, szRcvd).c_str(), FIELD(*q, szRcvd2).c_str()),
                style, found);
        else
            row(format("      %4s", modeText(mode).c_str()), style);
    }
    entityRow(entity());
}

void Builder::paintCounty()
{
    Counting counting;
    counting.listPerBand();
    counting.zonePerBand();
    counting.countryPerBand();
    const int ownBand = m_hasProbe ? m_probe.nBandID : m_currentBand;
    for (int band : shownBands()) {
        m_probe.nBandID = band;
        // The sheet of the probe's own location when the station moves (a rover).
        int found = m_hasProbe && !m_ownCall && m_probe.szLoggedCall[0] ? DUPE_findQso(&m_probe) : -1;
        if (found < 0 && m_hasProbe)
            found = MULTLIST_findQso(&m_probe);
        if (found < 0 && m_hasProbe)
            found = ZONE_findQso(&m_probe);
        if (found < 0 && m_hasProbe)
            found = CTY_findWorkedEntity(&m_probe);
        const tagQSO_v4* q = qso(found);
        const int style = band == ownBand ? STYLE_CURRENT : STYLE_ROW;
        if (q)
            row(format("%5d %3s %4s %-13s %s", number(*q, found), bandName(band).c_str(), FIELD(*q, szTime).c_str(),
                       FIELD(*q, szLoggedCall).c_str(), FIELD(*q, szRcvd).c_str()),
                style, found);
        else
            row(format("      %3s", bandName(band).c_str()), style);
    }
    char name[128] = {};
    if (m_hasProbe)
        MULTLIST_getName(afterReport(m_probe).c_str(), name, 127);
    row(format(" County: %s", name), STYLE_FOOTER_ROW);
    footer(entity());
}

void Builder::paintRda()
{
    Counting counting;
    counting.zonePerBand();
    counting.countryPerBand();
    for (int band : shownBands()) {
        m_probe.nBandID = band;
        int found = call(m_probe);
        if (found < 0 && m_hasProbe && !m_layout.skipZone)
            found = ZONE_findQso(&m_probe);
        if (found < 0 && m_hasProbe)
            found = CTY_findWorkedEntity(&m_probe);
        bandRow(band, found, nullptr);
    }
    char name[128] = {};
    if (m_hasProbe)
        RDA_getName(afterReport(m_probe).c_str(), name, 127);
    row(format(" RDA: %s", name), STYLE_FOOTER_ROW);
    footer(entity());
}

void Builder::paintCommonwealth()
{
    const tagCTY_ENTITY* e = entity();
    const bool hq = m_hasProbe && FIELD(m_probe, szMiscInfo) == "HQ";
    for (int band : shownBands()) {
        m_probe.nBandID = band;
        int found = call(m_probe);
        if (found < 0 && m_hasProbe && !hq)
            found = CTY_findWorkedEntity(&m_probe);
        const char* bonus = "";
        if (e && (hq || CTY_countEntityQsos(e->szPrefix, -1, band, 1) > 2))
            bonus = "B";
        const tagQSO_v4* q = qso(found);
        bandRow(band, found, q ? bonus : nullptr);
    }
    footer(e);
}

void Builder::paintVhf()
{
    for (int band : shownBands()) {
        m_probe.nBandID = band;
        const int found = call(m_probe);
        if (const tagQSO_v4* q = qso(found)) {
            std::string text = format("%5d %4s %4s %-13s %s %s", number(*q, found), bandName(band).c_str(),
                                      FIELD(*q, szTime).c_str(), FIELD(*q, szLoggedCall).c_str(), FIELD(*q, szRcvd).c_str(),
                                      FIELD(*q, szRcvd2).c_str());
            if (m_layout.misc)
                text += " " + FIELD(*q, szMiscInfo);
            row(text, bandStyle(band), found);
        } else {
            row(format("      %4s", bandName(band).c_str()), bandStyle(band));
        }
    }
    entityRow(entity());
}

void Builder::paintPrefix()
{
    Counting counting;
    counting.prefixPerBand();
    for (int band : shownBands()) {
        m_probe.nBandID = band;
        int found = call(m_probe);
        if (found < 0 && m_hasProbe)
            found = PREFIX_findQso(&m_probe);
        bandRow(band, found, nullptr, true);
    }
    footer(entity());
}

void Builder::nameRow(bool bandAndMode)
{
    if (!m_hasProbe) {
        row("", STYLE_FOOTER_ROW);
        return;
    }
    std::string key = m_layout.misc ? FIELD(m_probe, szMiscInfo) : afterReport(m_probe);
    if (m_layout.nameUnpadded == 1 || (!bandAndMode && m_layout.nameUnpadded == 2))
        key.erase(0, key.find_first_not_of('0') == std::string::npos ? key.size() : key.find_first_not_of('0'));
    char name[128] = {};
    if (!key.empty()) {
        if (m_layout.nameSource == NAMES_DOK)
            DOK_getName(key.c_str(), name, 127);
        else if (m_layout.nameSource == NAMES_DOKXMAS)
            DOKXMAS_getName(key.c_str(), name, 127);
        else
            EXCHLIST_getName(key.c_str(), name, 127);
    }
    row(name[0] ? format(" %s: %s", key.c_str(), name) : std::string(), STYLE_FOOTER_ROW);
}

void Builder::paintBandsAndModes()
{
    Counting counting;
    counting.zonePerBand();
    counting.zonePerMode();
    counting.countryPerBand();
    counting.countryPerMode();
    counting.dupePerBand();
    counting.dupePerMode();
    char zoneKey[32] = {};
    if (m_hasProbe)
        ZONE_getZoneKey(&m_probe, zoneKey);
    for (int band : shownBands()) {
        for (int mode : contestModes()) {
            m_probe.nBandID = band;
            m_probe.nModeID = mode;
            if (m_hasProbe) {
                const char* report = MODE_getDefaultRstLength(mode) == 2 ? "59" : "599";
                std::snprintf(m_probe.szRcvd, sizeof m_probe.szRcvd, "%s%s", report, zoneKey);
            }
            int found = call(m_probe);
            if (found < 0 && m_hasProbe && !m_layout.skipZone)
                found = ZONE_findQso(&m_probe);
            if (found < 0 && m_hasProbe && !m_layout.skipCountry)
                found = CTY_findWorkedEntity(&m_probe);
            const int style = band == m_currentBand && mode == m_currentMode ? STYLE_CURRENT : STYLE_ROW;
            if (const tagQSO_v4* q = qso(found))
                row(format("%5d %3s %4s %4s %-13s %-7s %s", number(*q, found), bandName(band).c_str(),
                           modeText(mode).c_str(), FIELD(*q, szTime).c_str(), FIELD(*q, szLoggedCall).c_str(),
                           FIELD(*q, szRcvd).c_str(), m_layout.misc ? FIELD(*q, szMiscInfo).c_str() : ""),
                    style, found);
            else
                row(format("      %3s %4s", bandName(band).c_str(), modeText(mode).c_str()), style);
        }
    }
    if (m_layout.nameRow)
        nameRow(true);
    footer(entity());
}

void Builder::paintWithExchangeName()
{
    Counting counting;
    counting.zonePerBand();
    counting.countryPerBand();
    for (int band : shownBands()) {
        m_probe.nBandID = band;
        int found = call(m_probe);
        if (found < 0 && m_hasProbe && !m_layout.skipZone)
            found = ZONE_findQso(&m_probe);
        if (found < 0 && m_hasProbe && !m_layout.skipCountry)
            found = CTY_findWorkedEntity(&m_probe);
        const tagQSO_v4* q = qso(found);
        const std::string misc = q && m_layout.misc ? FIELD(*q, szMiscInfo) : std::string();
        bandRow(band, found, q ? misc.c_str() : nullptr);
    }
    nameRow(false);
    footer(entity());
}

void Builder::footer(const tagCTY_ENTITY* e)
{
    const bool vhfDisplay = RULES_isVhfDisplay() != 0;
    double latitude = 0, longitude = 0, offset = 0;
    if (m_hasProbe && (m_probe.fLatitude != 0 || m_probe.fLongitude != 0 || m_probe.fTimeOffset != 0)) {
        latitude = m_probe.fLatitude;
        longitude = m_probe.fLongitude;
        offset = m_probe.fTimeOffset;
    } else if (e) {
        latitude = e->dLatitude;
        longitude = e->dLongitude;
        offset = e->dUtcOffset;
    }
    // Row A: the entity and its local time.
    const size_t rowA = m_content.rows.size();
    if (e) {
        std::string name = format(" %s: %s", TOOLS_fieldText(e->szPrefix).c_str(),
                                  TOOLS_fieldText(e->szName).c_str());
        name = name.substr(0, 29);
        const int64_t local = m_env.now - int64_t(std::lround(offset * 3600.0));
        const int64_t minuteOfDay = ((local / 60) % 1440 + 1440) % 1440;
        row(format("%-29s    %02d%02dl", name.c_str(), int(minuteOfDay / 60), int(minuteOfDay % 60)), STYLE_FOOTER_ROW);
    } else {
        row("", STYLE_FOOTER_ROW);
    }
    char sunrise[16] = {}, sunset[16] = {};
    int riseMinute = 0, setMinute = 0;
    if (e) {
        SUN_formatTime(latitude, -longitude, SUN_SUNRISE, sunrise);
        SUN_formatTime(latitude, -longitude, SUN_SUNSET, sunset);
        if (!vhfDisplay) {
            riseMinute = CHECKCTRY_sunMinutes(sunrise);
            setMinute = CHECKCTRY_sunMinutes(sunset);
            if (riseMinute && setMinute) {
                m_content.sunIconRow = int(rowA);
                m_content.sunIconState = SUN_getState(riseMinute, setMinute);
            }
        }
    }
    // Row B: bearings and sun times.
    int distance = 0, bearing = 0;
    if (e && LOCATOR_qsoDistanceAndBearing(e, &distance, &bearing, m_hasProbe ? &m_probe : nullptr)) {
        const int longPath = bearing < 180 ? bearing + 180 : bearing - 180;
        std::string text = format(" %s: %3d\xB0 %s: %3d\xB0 %s: %s %s: %s", APP_string(57663, "Az").c_str(), bearing,
                                  APP_string(57829, "Lp").c_str(), longPath, APP_string(57664, "SR").c_str(), sunrise,
                                  APP_string(57665, "SS").c_str(), sunset);
        if (m_layout.distance) {
            if (LOG_getDistancesInMiles())
                text += format(" %s: %d%s", APP_string(59057, "Dist").c_str(),
                               int(std::floor(distance * 0.621371192237334 + 0.5)), "mi");
            else
                text += format(" %s: %d%s", APP_string(59057, "Dist").c_str(), distance, "km");
        }
        row(text, STYLE_FOOTER_ROW);
    } else {
        row(format(" %s:      %s:      %s: %5s %s: %5s", APP_string(57663, "Az").c_str(), APP_string(57829, "Lp").c_str(),
                   APP_string(57664, "SR").c_str(), sunrise, APP_string(57665, "SS").c_str(), sunset),
            STYLE_FOOTER_ROW);
    }
    if (m_env.sunCharts) {
        Row chart;
        chart.chart = true;
        chart.style = 0;
        chart.sunrise = riseMinute;
        chart.sunset = setMinute;
        m_content.rows.push_back(chart);
        chart.sunrise = m_env.homeSunrise;
        chart.sunset = m_env.homeSunset;
        m_content.rows.push_back(chart);
    }
}

Content Builder::Run()
{
    switch (m_layout.kind) {
    case Kind::Default: paintDefault(); break;
    case Kind::ByMode: paintByMode(); break;
    case Kind::FieldDay: paintFieldDay(); break;
    case Kind::Sweepstakes: paintSweepstakes(); break;
    case Kind::CallOrCountry: paintCallOrCountry(); break;
    case Kind::Cis: {
        // The default look-ups without switching; a home station's footer is its CIS area.
        const tagCTY_ENTITY* e = entity();
        for (int band : shownBands()) {
            m_probe.nBandID = band;
            int found = call(m_probe);
            if (found < 0 && m_hasProbe && !m_layout.skipZone)
                found = ZONE_findQso(&m_probe);
            if (found < 0 && m_hasProbe && !RULES_findHomeCountry(&m_probe))
                found = CTY_findWorkedEntity(&m_probe);
            bandRow(band, found, nullptr);
        }
        if (m_hasProbe && RULES_findHomeCountry(&m_probe))
            e = CIS_findByPrefix(afterReport(m_probe).c_str());
        footer(e);
        break;
    }
    case Kind::Cqww: paintCqww(m_layout.rtty); break;
    case Kind::PrefixOrCountry: paintPrefixOrCountry(); break;
    case Kind::CallOnly: paintCallOnly(); break;
    case Kind::CallAreaOrCountry: paintCallAreaOrCountry(); break;
    case Kind::ZoneOrForeignCountry: paintZoneOrForeignCountry(); break;
    case Kind::ZoneIfDx: paintZoneIfDx(); break;
    case Kind::Iaru:
        if (m_layout.iaruHomeCqww && m_hasProbe && RULES_findHomeCountry(&m_probe))
            paintCqww(false);
        else
            paintIaru();
        break;
    case Kind::BandModeMisc: paintBandModeMisc(); break;
    case Kind::ModesCallOnly: paintModesCallOnly(); break;
    case Kind::County: paintCounty(); break;
    case Kind::Rda: paintRda(); break;
    case Kind::Commonwealth: paintCommonwealth(); break;
    case Kind::Vhf: paintVhf(); break;
    case Kind::Prefix: paintPrefix(); break;
    case Kind::BandsAndModes: paintBandsAndModes(); break;
    case Kind::WithExchangeName: paintWithExchangeName(); break;
    }
    return std::move(m_content);
}

} // namespace

Layout CHECKCTRY_layout(RulesCheckCountry kind)
{
    Layout l;
    const int B = LOG_getShownBandCount();
    const int M = int(contestModes().size());
    const bool dx = RULES_isOwnStationDx() != 0;
    const bool severalModes = M > 1;
    const bool mixed = LOG_getModeCategoryId() == 2;
    auto set = [&l](Kind kind, int width, int lines) {
        l.kind = kind;
        l.width = width;
        l.lines = lines;
    };
    using K = RulesCheckCountry;
    switch (kind) {
    case K::Vhf: set(Kind::Vhf, 45, B + 1); break;
    case K::VhfWithInfo:
        set(Kind::Vhf, 48, B + 1);
        l.misc = true;
        break;
    case K::Iaru: set(Kind::Iaru, 40, B + 2); break;
    case K::VhfPlain: set(Kind::Default, 45, B + 1); break;
    case K::WithInfo:
        set(Kind::Default, 41, B + 2);
        l.misc = true;
        break;
    case K::WithInfoNarrow:
        set(Kind::Default, 40, B + 2);
        l.misc = true;
        break;
    case K::CallArea:
        set(Kind::Default, 39, B + 2);
        l.callArea = l.skipZone = true;
        break;
    case K::CallAreaOrInfoWhenDx:
        set(Kind::Default, 41, B + 2);
        if (dx)
            l.misc = true;
        else
            l.callArea = l.skipZone = true;
        break;
    case K::CallAreaUnlessDx:
        set(Kind::Default, 39, B + 2);
        l.callArea = !dx;
        break;
    case K::SkipZone:
        set(Kind::Default, 39, B + 2);
        l.skipZone = true;
        break;
    case K::ZoneIfDx: set(Kind::ZoneIfDx, 39, B + 2); break;
    case K::ZoneIfDxShort: set(Kind::ZoneIfDx, 39, 3); break;
    case K::ByMode: set(Kind::ByMode, 39, M + 2); break;
    case K::ByModeBands: set(Kind::ByMode, 40, B + 2); break;
    case K::ByModeExtra:
        set(Kind::ByMode, 39, M + 2);
        l.extra = 2;
        break;
    case K::Sweepstakes: set(Kind::Sweepstakes, 42, B + 2); break;
    case K::FieldDay: set(Kind::FieldDay, 39, B + 3); break;
    case K::Cqww:
        l.rtty = LOG_getModeCategoryId() == 3;
        set(Kind::Cqww, l.rtty ? 43 : 39, B + 2);
        break;
    case K::Prefix: set(Kind::Prefix, 39, B + 2); break;
    case K::PrefixIfDx: set(dx ? Kind::Prefix : Kind::CallOrCountry, 39, B + 2); break;
    case K::ZoneOrForeignCountryShort: set(Kind::ZoneOrForeignCountry, 39, 3); break;
    case K::ZoneOrForeignCountry: set(Kind::ZoneOrForeignCountry, 39, B + 2); break;
    case K::Rda: set(Kind::Rda, 39, B + 3); break;
    case K::Cis: set(Kind::Cis, 39, B + 2); break;
    case K::IaruHomeCqww:
        set(Kind::Iaru, 40, B + 2);
        l.iaruHomeCqww = !dx;
        break;
    case K::CallOrCountryWithInfo:
        set(Kind::CallOrCountry, 46, B + 2);
        l.misc = true;
        break;
    case K::DxpeditionHf:
        set(Kind::CallOrCountry, 52, B + 2);
        l.date = l.misc = true;
        l.distance = true;
        break;
    case K::DxpeditionVhf:
        set(Kind::CallOrCountry, 53, B + 2);
        l.date = l.misc = true;
        break;
    case K::CallOrCountryShort: set(Kind::CallOrCountry, 39, 3); break;
    case K::CallOrCountry: set(Kind::CallOrCountry, 39, B + 2); break;
    case K::CallOrCountryWide: set(Kind::CallOrCountry, 41, B + 2); break;
    case K::CallOrCountryPerBandAndMode:
        set(Kind::CallOrCountry, 39, B + 2);
        l.dupePerBandAndMode = true;
        break;
    case K::BandsAndModesNamed:
        l.skipCountry = true;
        l.nameUnpadded = 1;
        if (severalModes) {
            set(Kind::BandsAndModes, 43, B * M + 3);
            l.nameRow = true;
        } else {
            set(Kind::WithExchangeName, 39, B * M + 3);
        }
        break;
    case K::BandsAndModes:
        l.skipCountry = true;
        set(severalModes ? Kind::BandsAndModes : Kind::Default, severalModes ? 43 : 39, B * M + 2);
        break;
    case K::BandsAndModesDok:
        set(Kind::BandsAndModes, 48, mixed ? 2 * B + 3 : B + 3);
        l.nameRow = l.misc = true;
        l.nameSource = NAMES_DOK;
        break;
    case K::BandModeInfo: set(Kind::BandModeMisc, 48, mixed ? 2 * B + 3 : B + 3); break;
    case K::BandModeInfoZone:
        set(Kind::BandModeMisc, 42, mixed ? 2 * B + 2 : B + 2);
        l.zone = true;
        break;
    case K::Commonwealth: set(Kind::Commonwealth, 40, B + 2); break;
    case K::ExchangeNameDokXmas:
        set(Kind::WithExchangeName, 39, B + 3);
        l.nameSource = NAMES_DOKXMAS;
        break;
    case K::ExchangeName:
        set(Kind::WithExchangeName, 39, B + 3);
        l.nameUnpadded = 2;
        break;
    case K::ExchangeNameWithInfo:
        set(Kind::WithExchangeName, 42, B + 3);
        l.misc = true;
        l.nameUnpadded = 2;
        break;
    case K::CallAreaOrCountry: set(Kind::CallAreaOrCountry, 39, B + 2); break;
    case K::ModesCallOnly: set(Kind::ModesCallOnly, 45, M + 1); break;
    case K::County: set(Kind::County, 39, B + 3); break;
    case K::CallOnly: set(Kind::CallOnly, 46, B + 2); break;
    case K::PrefixOrCountry: set(Kind::PrefixOrCountry, 39, B + 2); break;
    case K::Plain: set(Kind::Default, 39, B + 2); break;
    }
    return l;
}

void CHECKCTRY_size(bool sunCharts, int& widthChars, int& lines)
{
    const Layout l = CHECKCTRY_layout(RULES_getCheckCountryLayout());
    widthChars = l.width;
    lines = l.lines + (sunCharts && !RULES_isVhfDisplay() ? 2 : 0);
}

Content CHECKCTRY_build(const tagQSO_v4* probe, const Environment& env)
{
    const Layout layout = CHECKCTRY_layout(RULES_getCheckCountryLayout());
    return Builder(probe, env, layout).Run();
}

int CHECKCTRY_sunMinutes(const char* text)
{
    if (!text || !std::isdigit(static_cast<unsigned char>(text[0])) || std::strlen(text) < 4)
        return 0;
    for (int i = 0; i < 4; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return 0;
    const int minutes = ((text[0] - '0') * 10 + (text[1] - '0')) * 60 + (text[2] - '0') * 10 + (text[3] - '0');
    return minutes == 0 ? 1 : minutes;
}

void CHECKCTRY_homeSun(int& sunrise, int& sunset)
{
    double latitude = 0, longitude = 0;
    LOCATOR_getHomePosition(&latitude, &longitude);
    char text[16] = {};
    sunrise = CHECKCTRY_sunMinutes(SUN_formatTime(latitude, longitude, SUN_SUNRISE, text));
    sunset = CHECKCTRY_sunMinutes(SUN_formatTime(latitude, longitude, SUN_SUNSET, text));
}

Chart CHECKCTRY_chart(int sunrise, int sunset, int width, int nowMinute)
{
    Chart c;
    if (!sunrise || !sunset || width <= 0)
        return c;
    c.noData = false;
    auto x = [width](int minute) { return int(int64_t(minute) * width / 1440); };
    const int length = sunset >= sunrise ? sunset - sunrise : sunset - sunrise + 1440;
    const int from = x(sunrise), to = x(sunrise + length);
    if (to > width) {
        c.daylight.push_back({from, width});
        c.daylight.push_back({0, to - width});
    } else {
        c.daylight.push_back({from, to});
    }
    const int g = ((sunrise + sunset) / 2) % 1440;
    const int h = (g + 720) % 1440;
    c.dayMiddle = x(sunrise < sunset ? g : h);
    c.nightMiddle = x(sunrise < sunset ? h : g);
    c.now = x(((nowMinute % 1440) + 1440) % 1440);
    return c;
}

std::string CHECKCTRY_chartTime(int x, int width)
{
    if (width <= 0)
        return {};
    const int minutes = std::clamp(int(int64_t(x) * 1440 / width), 0, 1439);
    return format("%02d%02dz", minutes / 60, minutes % 60);
}

} // namespace checkcountry
