// The output matrices of the SO2R devices as the settings hold them: per band
// index 1 to 16 one key "<prefix>@<band>" of section EZMaster with one 16-bit
// mask per page (bit n is output n + 1), as unsigned decimal numbers separated
// by a blank. The EZMaster keeps four pages (radio 1 RX and TX, radio 2 RX and
// TX), the MK2R and OTRSP devices two (radio 1, 2).
#pragma once
#include <cstdint>
#include <string>

constexpr int SO2R_MATRIX_FIRST_BAND = 1; // 160 m
constexpr int SO2R_MATRIX_LAST_BAND = 16; // 1296 MHz
constexpr int SO2R_MATRIX_ROWS = SO2R_MATRIX_LAST_BAND - SO2R_MATRIX_FIRST_BAND + 1;
constexpr int SO2R_MATRIX_MAX_PAGES = 4;
constexpr int SO2R_MATRIX_OUTPUTS = 16;

struct tagSO2R_MATRIX_LAYOUT {
    int deviceKind;
    int pages;
    const char* prefix;
    const char* heading; // of the label column
};
// The layout of a device kind (12, 15, 17); null for any other kind.
const tagSO2R_MATRIX_LAYOUT* SO2R_getMatrixLayout(int deviceKind);

// "160 m" for band indexes 1 to 9, "50 MHz" for 10 to 16.
std::string SO2R_getMatrixBandLabel(int band);
// The masks of `pages` pages from a stored value: a page without a number gets 0.
void SO2R_parseMatrixValue(const std::string& text, int pages, uint16_t* masks);
std::string SO2R_formatMatrixValue(const uint16_t* masks, int pages);
// One band's row from and to the settings (missing key: every output off).
void SO2R_readMatrixRow(const char* prefix, int band, int pages, uint16_t* masks);
void SO2R_writeMatrixRow(const char* prefix, int band, int pages, const uint16_t* masks);
