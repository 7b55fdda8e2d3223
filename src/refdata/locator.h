// Maidenhead locators and great-circle arithmetic: validating fields, squares and
// subsquares, turning them into positions and back, distances in km and bearings in
// degrees from the own station, and the distance and bearing kept in each QSO of a
// locator contest. Positions here count longitude east positive; the country file counts
// it west positive, so an entity's longitude is negated before it comes here.
// UI thread only: a bearing reuses the angles of the distance computed just before it.
#pragma once

struct tagCTY_ENTITY;
struct tagQSO_v4;

int LOCATOR_isValidField(const char* text);
int LOCATOR_isValidSquare(const char* text);
int LOCATOR_isValidSubsquare(const char* text);

// Centre of a 6-character locator's subsquare.
void LOCATOR_toLatLong(const char* locator, double* latitude, double* longitude);
// The centre of the square named by the first 4 characters.
void LOCATOR_squareCentre(const char* square, double* latitude, double* longitude);
// The 6-character locator (upper case) of a position; out holds 7 bytes.
void LOCATOR_fromLatLong(double latitude, double longitude, char* out);

// Distance in km. With rounding set the nearest km; without it the km begun, so two
// identical points are 1 km apart.
int LOCATOR_distance(double lat1, double lon1, double lat2, double lon2, int rounding);
// Bearing 0-359 from point 1 to point 2, using the angles of the LOCATOR_distance call
// just made for the same two points.
int LOCATOR_bearing(double lat1, double lon1, double lat2, double lon2);
void LOCATOR_distanceAndBearing(double lat1, double lon1, double lat2, double lon2, int* bearing,
                                int* distance, int rounding);

int LOCATOR_setHomePosition(double latitude, double longitude);
// 0, changing nothing, when the text is not a valid 6-character locator.
int LOCATOR_setHomeLocator(const char* locator);
void LOCATOR_getHomePosition(double* latitude, double* longitude);

// From the home position to a 6-character locator; 0 when the locator is not valid.
int LOCATOR_distanceFromHome(const char* locator);
int LOCATOR_bearingFromHome(const char* locator);
int LOCATOR_distanceAndBearingFromHome(const char* locator, int* bearing, int* distance, int rounding);

// Distance (rounding flag clear) and bearing from home to an entity, or to the position a
// record carries when it has one; 0 with both outs 0 for no entity or the own entity.
int LOCATOR_qsoDistanceAndBearing(const tagCTY_ENTITY* entity, int* distance, int* bearing, const tagQSO_v4* record);
// The subsquare of a 4-character square nearest to the own station; out holds 7 bytes.
void LOCATOR_nearestSubsquare(const char* square, char* out);
// Cuts the QSO's received locator to 6 characters and stores its distance and bearing;
// 0, with both set to 0, when the locator is not usable in this contest.
int LOCATOR_updateQsoDistance(tagQSO_v4* qso);
