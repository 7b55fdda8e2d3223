/*
 * Maps a band index to its name by position in a constant table: index 3 gives "40", a negative
 * index the empty text.
 */
#include "rules/band_names_access.h"

#include <iterator>

const char* RULES_getBandName(int band)
{
    static const char* const kNames[] = {"2KM", "160", "80", "40", "30", "20", "17", "15", "12", "10",
                                         "50", "70", "144", "222", "432", "902", "1296", "2320", "3400", "5700",
                                         "10G", "24G", "47G", "76G", "122G", "134G", "241G", "60"};
    return band >= 0 && band < int(std::size(kNames)) ? kNames[band] : "";
}
