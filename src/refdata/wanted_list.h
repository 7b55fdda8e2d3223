// The wanted list: the countries and exchange multipliers the station particularly wants,
// optionally per band, from the configuration folder's file the rule set names
// ("DEFAULT.MW" unless the contest names another). While a callsign is entered the
// extra-information window shows on which contest bands that station would still be a
// wanted multiplier.
#pragma once
#include <string>

struct tagQSO_v4;

// 1 when the file could be read (the list is then loaded), else 0.
int WANTED_load();
void WANTED_free();
int WANTED_isLoaded();
// Computes the wanted text of the QSO; non-zero when it is wanted on at least one band.
int WANTED_check(const tagQSO_v4* qso);
const std::string& WANTED_getText();
