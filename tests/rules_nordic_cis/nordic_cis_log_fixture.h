// Logs of the Nordic, Baltic, Russian and CIS contests: the North-American fixture writer
// and summary reader, with the data files these rule sets read written small in their
// formats (Debian ships none of them).
#pragma once
#include "../rules_na/na_log_fixture.h"

#include <cstring>

namespace nctest {

using namespace natest;

inline Station station(const char* call, const char* sent, int contest, int modeCategory, int category = 1)
{
    Station s;
    s.call = call;
    s.sent = sent;
    s.contest = contest;
    s.modeCategory = modeCategory;
    s.category = category;
    return s;
}

// CIS areas in the country-file format: Moscow, St. Petersburg and Kyiv.
inline const char* const kCisFile = "Moscow: 16: 29: EU: 55.75: -37.62: -3.0: MA:\n    UA3A,RA3A;\n"
                                    "St. Petersburg: 16: 29: EU: 59.93: -30.31: -3.0: SP:\n    UA1A,RA1A;\n"
                                    "Kyiv: 16: 29: EU: 50.45: -30.52: -2.0: KV:\n    UR5K,UT5K;\n";

// Oblasts in the country-file format, as the opener of the RDA contest reads them.
inline const char* const kOblastFile = "Moskva: 16: 29: EU: 55.75: -37.62: -3.0: MA:\n    UA3A;\n"
                                       "Novosibirsk: 18: 31: AS: 55.03: -82.92: -7.0: NS:\n    UA9O;\n";

class NordicCisLog : public NaLog {
protected:
    void SetUp() override
    {
        NaLog::SetUp();
        const std::string folder = QxApp().GetCountryFilesPath();
        qxtest::writeFile(folder + "CTY_CIS.DAT", kCisFile);
        qxtest::writeFile(folder + "CTY_OBL.DAT", kOblastFile);
        qxtest::writeFile(folder + "RDA.DAT", "# RDA districts\nMO-01 Balashikha\nMO-02 Bronnitsy\nNS-01 "
                                              "Novosibirsk\nSP-01 Admiralteisky\n");
        qxtest::writeFile(folder + "OBLASTS.DAT", "# oblast aliases\nMSK MA\nSPB SP\n");
    }
};

} // namespace nctest
