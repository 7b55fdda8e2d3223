// The check-country window's content, toolkit-free: the layout each rule set names (which
// rows, which look-ups in which order, which columns, the window's size), the row texts
// over the log, the trackers and the entity, the footer rows with the entity, its local
// time, bearings and sun times, and the geometry of the two 24-hour sun charts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct tagQSO_v4;
struct tagCTY_ENTITY;
enum class RulesCheckCountry;

namespace checkcountry {

// Row styles as the window draws them.
enum : int {
    STYLE_PLAIN = 1,      // background and text colours
    STYLE_HIGHLIGHT = 4,  // with STYLE_PLAIN: the current band's (or mode's) colours
    STYLE_FOOTER = 2,     // the footer's colours
    STYLE_LINE = 8,       // a line along the row's top edge
    STYLE_ROW = STYLE_PLAIN,
    STYLE_CURRENT = STYLE_PLAIN | STYLE_HIGHLIGHT,
    STYLE_FOOTER_ROW = STYLE_FOOTER | STYLE_LINE,
};

enum class Kind {
    Default, ByMode, FieldDay, Sweepstakes, CallOrCountry, Cis, Cqww, PrefixOrCountry, CallOnly,
    CallAreaOrCountry, ZoneOrForeignCountry, ZoneIfDx, Iaru, BandModeMisc, ModesCallOnly, County, Rda,
    Commonwealth, Vhf, Prefix, BandsAndModes, WithExchangeName,
};

enum NameSource : int { NAMES_SECTION_LIST = 0, NAMES_DOK = 1, NAMES_DOKXMAS = 2 };

// The layout and its parameters for the open log's contest.
struct Layout {
    Kind kind = Kind::Default;
    bool misc = false;       // misc-info column
    int extra = 0;           // by-mode layout: 0 none, 1 misc info, 2 second exchange
    bool date = false;       // call-or-country layout: the QSO's date
    bool rtty = false;       // CQ WW layout: its RTTY form
    bool zone = false;       // band-mode-misc layout: the zone look-up
    bool nameRow = false;    // bands-and-modes layout: the name row
    int nameSource = NAMES_SECTION_LIST;
    bool dupePerBandAndMode = false; // call-or-country layout: the dupe index per band and mode
    bool iaruHomeCqww = false;       // the RRTC from a home station: CQ WW form for home QSOs
    int nameUnpadded = 0;            // the name row's key without leading zeros: 1 always, 2 but
                                     // in the bands-and-modes rows
    bool distance = false;           // row B: the distance to the station
    // The window's flags the layout choice sets.
    bool callArea = false, skipZone = false, skipCountry = false;
    int width = 39; // characters
    int lines = 0;  // text lines without the sun charts
};

// The layout the rule set names (RULES_getCheckCountryLayout).
Layout CHECKCTRY_layout(RulesCheckCountry kind);

// Client size in characters and lines: the layout's, with two more lines for the sun
// charts when they are on outside V/UHF display.
void CHECKCTRY_size(bool sunCharts, int& widthChars, int& lines); // the current rule set's

struct Row {
    std::string text;
    int style = STYLE_ROW;
    int qsoPosition = 0; // 1-based log position of the QSO shown, 0 for none
    bool chart = false;  // a sun chart row: sunrise and sunset in minutes, 0 unknown
    int sunrise = 0, sunset = 0;
};

struct Content {
    std::vector<Row> rows;
    int sunIconRow = -1;   // the row the sun-state icon sits on, 30 characters in; -1 none
    int sunIconState = -1; // SUN_getState of the entity's sunrise and sunset
};

struct Environment {
    bool sunCharts = true;
    int homeSunrise = 0, homeSunset = 0; // minutes of the UTC day, 0 unknown
    int64_t now = 0;                     // seconds since 1970 UTC
};

// The rows of the contest's layout for the probe (the QSO being entered or the last one;
// null draws the empty rows), the footer and the sun charts. The trackers' per-band and
// per-mode settings are switched for the look-ups and restored before it returns.
Content CHECKCTRY_build(const tagQSO_v4* probe, const Environment& env);

// "HHMM..." of a sun time as minutes of the day (0 given as 1); 0 for any other text.
int CHECKCTRY_sunMinutes(const char* text);
// Today's sunrise and sunset at the station's own position, 0 when unknown.
void CHECKCTRY_homeSun(int& sunrise, int& sunset);

// A sun chart of width w pixels: the daylight pieces ([from, to) x offsets, two when the
// day runs across 00:00 UTC), the middles of the day and the night, and the present.
struct Chart {
    bool noData = true;
    struct Piece {
        int from, to;
    };
    std::vector<Piece> daylight;
    int dayMiddle = 0, nightMiddle = 0, now = 0;
};
Chart CHECKCTRY_chart(int sunrise, int sunset, int width, int nowMinute);
// "%02d%02dz" of the time under x in a chart of width w.
std::string CHECKCTRY_chartTime(int x, int width);

} // namespace checkcountry
