/*
 * Translates between output masks and their text in the settings, with a fixed table giving each
 * device kind its page count, key prefix and heading. Reading a row builds the key, fetches the
 * text and parses it; writing formats the masks and stores them under the same key. The masks
 * array must hold at least as many entries as the page count passed.
 */
#include "control/so2r/so2r_matrix.h"
#include "foundation/band_utils.h"
#include "foundation/settings_store.h"
#include "ports/serial_config.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr tagSO2R_MATRIX_LAYOUT kLayouts[] = {
    {DEVICE_KIND_EZMASTER, 4, "Matrix", "Pin =>"},
    {DEVICE_KIND_MK2R, 2, "Acc", "ACC =>"},
    {DEVICE_KIND_OTRSP, 2, "OTRSP Aux", "AUX =>"},
};
constexpr int kLastMetreBand = 9; // 10 m; above it the bands are named in MHz

// The band index is not checked here, so callers must keep it within BAND_NAMES.
std::string matrixKey(const char* prefix, int band)
{
    char key[64];
    std::snprintf(key, sizeof key, "%s@%s", prefix, BAND_NAMES[band]);
    return key;
}

} // namespace

const tagSO2R_MATRIX_LAYOUT* SO2R_getMatrixLayout(int deviceKind)
{
    for (const tagSO2R_MATRIX_LAYOUT& layout : kLayouts)
        if (layout.deviceKind == deviceKind)
            return &layout;
    return nullptr;
}

std::string SO2R_getMatrixBandLabel(int band)
{
    if (band < 0 || band >= BAND_COUNT)
        return {};
    return std::string(BAND_NAMES[band]) + (band <= kLastMetreBand ? " m" : " MHz");
}

void SO2R_parseMatrixValue(const std::string& text, int pages, uint16_t* masks)
{
    const char* p = text.c_str();
    for (int i = 0; i < pages; ++i) {
        masks[i] = 0;
        while (*p == ' ')
            ++p;
        if (*p < '0' || *p > '9')
            continue; // no number: this page and the rest stay off
        char* end = nullptr;
        // Only the low 16 bits are kept: "70000" becomes 70000 - 65536 = 4464. Parsing resumes at
        // end, so "12 5" fills two pages with 12 and 5.
        masks[i] = uint16_t(std::strtoul(p, &end, 10) & 0xFFFF);
        p = end;
    }
}

std::string SO2R_formatMatrixValue(const uint16_t* masks, int pages)
{
    std::string out;
    for (int i = 0; i < pages; ++i) {
        if (i)
            out += ' ';
        out += std::to_string(unsigned(masks[i]));
    }
    return out;
}

void SO2R_readMatrixRow(const char* prefix, int band, int pages, uint16_t* masks)
{
    std::string text;
    // The default has four zeros, enough for the largest layout; a two-page read ignores the rest.
    QxSettings().GetSettingStringByName("EZMaster", matrixKey(prefix, band).c_str(), "0 0 0 0", text);
    SO2R_parseMatrixValue(text, pages, masks);
}

void SO2R_writeMatrixRow(const char* prefix, int band, int pages, const uint16_t* masks)
{
    QxSettings().WriteSettingStringByName("EZMaster", matrixKey(prefix, band).c_str(),
                                          SO2R_formatMatrixValue(masks, pages).c_str());
}
