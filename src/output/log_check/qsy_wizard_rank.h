// The QSY wizard's band ranking: when the propagation program hands over its hour-by-hour
// forecast for a station, the contest's other bands are scored for that station (a new
// multiplier there, next to the current band, open at this UTC hour) and ranked for the
// QSY wizard window. One module answers both the QSYWIZ_ names and the window's
// QSYWIZARD_ names. UI thread only.
#pragma once

constexpr int QSYWIZ_BANDS = 28;
constexpr int QSYWIZ_UNSCORED = -9999;
constexpr int QSYWIZ_FORECAST_ROWS = 8;
constexpr int QSYWIZ_FORECAST_HOURS = 24;

// Ranks the bands for the callsign; a callsign that resolves to no entity changes nothing.
// Posts WM_APP with the wizard window's index.
void QSYWIZ_rankBands(const char* callsign, int currentBand, const char* forecast);
void QSYWIZ_reset();
const char* QSYWIZ_getCallsign();
// The band at a place of the ranking (0 to 27); -1 past the scored bands.
int QSYWIZ_getRankedBand(int place);
int QSYWIZ_getScore(int band);
int QSYWIZ_getMarkedBand1();
int QSYWIZ_getMarkedBand2();
// Whether a forecast arrives: the propagation link is ready and shows its Charts page.
bool QSYWIZ_isSourceReady();
// The forecast row of a band (-1 for a band without one).
int QSYWIZ_forecastRow(int band);

inline void QSYWIZARD_evaluate(const char* callsign, int band, const char* forecast)
{
    QSYWIZ_rankBands(callsign, band, forecast);
}
inline void QSYWIZARD_reset() { QSYWIZ_reset(); }
inline int QSYWIZARD_getBandAt(int place) { return QSYWIZ_getRankedBand(place); }
inline int QSYWIZARD_getScore(int band) { return QSYWIZ_getScore(band); }
inline const char* QSYWIZARD_getCallsign() { return QSYWIZ_getCallsign(); }
inline bool QSYWIZARD_isEnabled() { return QSYWIZ_isSourceReady(); }
