// Logs of the western European contests: the North-American fixture writer and summary
// reader, with the EEC country file the UBA DX contest reads (Debian ships none: a few
// countries in the country-file format are enough to tell EU stations from the others).
#pragma once
#include "../rules_na/na_log_fixture.h"

namespace westeutest {

using namespace natest;

constexpr int B6 = 10, B2 = 12;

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

// Belgium, Germany and France are EU countries; Great Britain is not in the file.
inline const char* kEecFile = "Belgium: 14: 27: EU: 50.70: -4.85: -1.0: ON:\n    ON,OO,OP,OQ,OR,OS,OT;\n"
                              "Fed. Rep. of Germany: 14: 28: EU: 51.00: -10.00: -1.0: DL:\n"
                              "    DA,DB,DC,DD,DE,DF,DG,DH,DI,DJ,DK,DL,DM,DN,DO,DP,DQ,DR;\n"
                              "France: 14: 27: EU: 46.00: -2.00: -1.0: F:\n    F;\n";

class WestEuLog : public NaLog {
protected:
    void SetUp() override
    {
        NaLog::SetUp();
        qxtest::writeFile(QxApp().GetCountryFilesPath() + "CTY_EEC.DAT", kEecFile);
    }
};

} // namespace westeutest
