// The fixed tables that name bands, modes, entry categories, overlays, power classes,
// mode categories and summary-column labels, with their submission-log (Cabrillo) texts
// and default frequencies. They do not depend on the current rule set, except the band
// name of an index outside the table (the rule set's default band). Each keyed table has
// a key function (row -> key), a find function (key -> row) and a text function (row,
// column -> text; column -1 is the user-language text, in a buffer the next call reuses).
#pragma once
#include <cstdint>

constexpr int QX_BAND_COUNT = 28;
constexpr int QX_MODE_COUNT = 8;

enum : int {
    QX_MODE_CW = 0,
    QX_MODE_SSB = 1,
    QX_MODE_RTTY = 2,
    QX_MODE_FM = 3,
    QX_MODE_PSK = 4,
    QX_MODE_PKT = 5,
    QX_MODE_FT8 = 6,
    QX_MODE_FT4 = 7,
};

enum : int {
    QX_MODECATEGORY_CW = 0,
    QX_MODECATEGORY_PHONE = 1,
    QX_MODECATEGORY_MIXED = 2,
    QX_MODECATEGORY_RTTY = 3,
    QX_MODECATEGORY_DIGITAL = 4,
    QX_MODECATEGORY_ALL = 5,
};

enum : int {
    QX_CATEGORY_SINGLE_OP = 1,
    QX_CATEGORY_SINGLE_OP_ASSISTED = 2,
    QX_CATEGORY_MULTI_SINGLE = 3,
    QX_CATEGORY_MULTI_TWO = 4,
    QX_CATEGORY_MULTI_MULTI = 5,
    QX_CATEGORY_ROVER_STATION = 6,
    QX_CATEGORY_MARITIME_MOBILE = 7,
    QX_CATEGORY_MOBILE_STATION = 8,
    QX_CATEGORY_SCHOOL_CLUB = 9,
    QX_CATEGORY_MULTI_DISTRIBUTED = 10,
    QX_CATEGORY_SINGLE_OP_EXPLORER = 11,
    QX_CATEGORY_MULTI_EXPLORER = 12,
};

// The multi-operator categories (multi-single, -two, -multi, -distributed, -explorer),
// where operators log in and the station types matter.
int OPERATOR_isMultiOperatorCategory(int category);

enum : int {
    QX_OVERLAY_NONE = 1,
    QX_OVERLAY_CLUB = 2,
    QX_OVERLAY_ROOKIE = 3,
    QX_OVERLAY_BAND_LIMITED = 4,
    QX_OVERLAY_TB_WIRES = 5,
    QX_OVERLAY_HQ = 6,
    QX_OVERLAY_DXPEDITION = 7,
    QX_OVERLAY_OPEN = 8,
    QX_OVERLAY_RESTRICTED = 9,
    QX_OVERLAY_QRP = 10,
    QX_OVERLAY_FIXED = 11,
    QX_OVERLAY_WRTC = 12,
    QX_OVERLAY_XTREME = 13,
    QX_OVERLAY_CLASSIC = 14,
    QX_OVERLAY_WIRE_ONLY = 15,
    QX_OVERLAY_YOUTH = 16,
};

enum : int {
    QX_POWERCLASS_HIGH = 0,
    QX_POWERCLASS_LOW = 1,
    QX_POWERCLASS_QRP = 2,
};

// Band names; an index outside 0..27 gives the current rule set's default band.
const char* RULES_getBandName(int band);
// Default frequencies in 100 Hz units; 0 for a band or mode outside the tables.
uint32_t RULES_getDefaultFrequency(int band, int mode);
uint32_t RULES_getDefaultCwFrequency(int band);

// Modes: the row is the mode index. Columns 0 short name, 1 Cabrillo mode, 2 name.
const char* RULES_getModeText(int row, int column);
int RULES_findModeRow(int mode);
const char* RULES_getModeTextOf(int mode, int column);

// Mode categories: column 0 name, 1 Cabrillo CATEGORY-MODE.
int RULES_getModeCategoryKey(int row);
int RULES_findModeCategory(int key);
const char* RULES_getModeCategoryText(int row, int column);

// Band categories: column 0 name, 1 Cabrillo CATEGORY-BAND.
int RULES_findBandCategory(int key);
const char* RULES_getBandCategoryText(int row, int column);

// Entry categories: column 0 display, 1 Cabrillo category, 3 CATEGORY-OPERATOR,
// 4 CATEGORY-ASSISTED, 5 CATEGORY-STATION, 6 CATEGORY-TRANSMITTER.
int RULES_getCategoryKey(int row);
int RULES_findCategory(int key);
const char* RULES_getCategoryText(int row, int column);

// Overlays, in display order: column 0 name, 1 Cabrillo CATEGORY-OVERLAY.
int RULES_getOverlayKey(int row);
int RULES_findOverlay(int key);
const char* RULES_getOverlayText(int row, int column);

// Power classes: column 0 name, 1 Cabrillo CATEGORY-POWER.
int RULES_getPowerClassKey(int row);
int RULES_findPowerClass(int key);
const char* RULES_getPowerClassText(int row, int column);

// Summary-column labels: column 0 label, 1 width in characters (empty for text lines).
int RULES_findSummaryLabel(int key);
const char* RULES_getSummaryLabelText(int row, int column);
// The fixed label of a key; "" for an unknown key. Width 0 for a label without one.
const char* RULES_getSummaryLabel(int key, int labelLanguage);
int RULES_getSummaryLabelWidth(int key);
