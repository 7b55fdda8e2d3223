// The numbers of the rate sheet and of the targets export: for each data kind, the value
// in one contest hour and the running value from hour 0 through an hour, by band and
// mode (-1 for all), read from the hourly statistics of the dupe sheet, the points and
// distance tallies, the QTC store and the multiplier trackers. Toolkit-free.
#pragma once

enum : int {
    RATESHEET_QSO = 0,
    RATESHEET_QSO_NODUPES = 1,
    RATESHEET_DUPES = 2,
    RATESHEET_QSO_QTC = 3,
    RATESHEET_QSO_QTC_NODUPES = 4,
    RATESHEET_QTC = 5,
    RATESHEET_MULTS = 6,
    RATESHEET_QSO_POINTS = 7,
    RATESHEET_POINTS = 8,
    RATESHEET_AVG_POINTS = 9,
    RATESHEET_KM = 10,
    RATESHEET_AVG_KM = 11,
    RATESHEET_MILES = 12,
    RATESHEET_AVG_MILES = 13,
    RATESHEET_FIRST_MULT_KIND = 14, // 14 + k: multiplier kind k (bit k of the contest's kinds)
    RATESHEET_KIND_COUNT = 23,
};

// The contest offers the kind (multiplier kinds by the contest's bits).
bool RATESHEET_isKindAvailable(int kind);
// Kind 9 is kept in hundredths outside locator contests.
int RATESHEET_averageScale();
int RATESHEET_getValueInHour(int kind, int hour, int band, int mode);
int RATESHEET_getValueUpToHour(int kind, int hour, int band, int mode);
// The last hour slot holding a QSO of the band and mode (-1 for all); -1 when none.
int RATESHEET_lastHourWithQso(int slotCount, int band, int mode);
// The contest's hour slots: its days x 24 (48 without a rule set).
int RATESHEET_slotCount();
