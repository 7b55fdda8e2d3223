#include "rules/rules_access.h"

namespace {
const char* const kBandNames[QX_BAND_COUNT] = {
    "2KM", "160", "80", "40", "30", "20", "17", "15", "12", "10", "50", "70", "144", "222",
    "432", "902", "1296", "2320", "3400", "5700", "10G", "24G", "47G", "76G", "122G", "134G",
    "241G", "60"};

// Columns: CW; SSB; RTTY, PSK and PKT; FM; FT8 and FT4.
const uint32_t kDefaultFrequencies[QX_BAND_COUNT][5] = {
    {1365, 1375, 1365, 1375, 1365},
    {18300, 18400, 18300, 18400, 18400},
    {35000, 37750, 35900, 37750, 35730},
    {70000, 70800, 70400, 70800, 70560},
    {101000, 101000, 101000, 101000, 101320},
    {140000, 142000, 140900, 142000, 140740},
    {180680, 181100, 180680, 181100, 181000},
    {210000, 212000, 210900, 212000, 210740},
    {248900, 249300, 248900, 249300, 249150},
    {280000, 284000, 281000, 284000, 280740},
    {500000, 501000, 500000, 501000, 503100},
    {702000, 702000, 702000, 702000, 701000},
    {1440000, 1443000, 1440000, 1455000, 1441740},
    {2221000, 2222000, 2221000, 2222000, 2220650},
    {4320000, 4322000, 4320000, 4322000, 4320650},
    {9031000, 9031000, 9031000, 9031000, 9031000},
    {12960000, 12962000, 12960000, 12962000, 12960000},
    {23200000, 23200000, 23200000, 23200000, 23200000},
    {34001000, 34001000, 34001000, 34001000, 34001000},
    {57600000, 57600000, 57600000, 57600000, 57600000},
    {103681000, 103681000, 103681000, 103681000, 103681000},
    {240482000, 240482000, 240482000, 240482000, 240482000},
    {470880000, 470880000, 470880000, 470880000, 470880000},
    {760000000, 760000000, 760000000, 760000000, 760000000},
    {1222500000, 1222500000, 1222500000, 1222500000, 1222500000},
    {1340000000, 1340000000, 1340000000, 1340000000, 1340000000},
    {2410000000u, 2410000000u, 2410000000u, 2410000000u, 2410000000u},
    {53515, 53540, 53540, 53540, 53540},
};

// Mode index to frequency column: CW, SSB, RTTY, FM, PSK, PKT, FT8, FT4.
const int kModeColumn[QX_MODE_COUNT] = {0, 1, 2, 3, 2, 2, 4, 4};
} // namespace

int RULES_getBand(int position)
{
    return position >= 0 && position < QX_BAND_COUNT ? position : -1;
}

int RULES_getBandCount() { return QX_BAND_COUNT; }

int RULES_isContestBand(int band) { return band >= 0 && band < QX_BAND_COUNT ? 1 : 0; }

const char* RULES_getBandName(int band)
{
    if (band < 0 || band >= QX_BAND_COUNT)
        band = RULES_getDefaultBand();
    return kBandNames[band];
}

int RULES_getMode(int position)
{
    return position >= 0 && position < QX_MODE_COUNT ? position : -1;
}

const char* RULES_getModeText(int mode, int column)
{
    static const char* const kTexts[QX_MODE_COUNT][3] = {
        {"CW", "CW", "CW"},    {"SSB", "PH", "SSB"}, {"RTTY", "RY", "RTTY"}, {"FM", "FM", "FM"},
        {"PSK", "PK", "PSK"},  {"PKT", "PT", "PKT"}, {"FT8", "DG", "FT8"},   {"FT4", "DG", "FT4"}};
    if (mode < 0 || mode >= QX_MODE_COUNT || column < 0 || column > 2)
        return nullptr;
    return kTexts[mode][column];
}

int RULES_getModeCount() { return QX_MODE_COUNT; }

int RULES_isMixedMode() { return RULES_getModeCount() > 1 ? 1 : 0; }

uint32_t RULES_getDefaultFrequency(int band, int mode)
{
    if (band < 0 || band >= QX_BAND_COUNT || mode < 0 || mode >= QX_MODE_COUNT)
        return 0;
    return kDefaultFrequencies[band][kModeColumn[mode]];
}

uint32_t RULES_getDefaultCwFrequency(int band) { return RULES_getDefaultFrequency(band, 0); }

int RULES_isLocatorContest() { return 0; }
int RULES_isOwnStationDx() { return 0; }
int RULES_usesSerialNumbers() { return 0; }
int RULES_isExchangeRequired() { return 0; }
int RULES_getMinOffTimeMinutes() { return 30; }
