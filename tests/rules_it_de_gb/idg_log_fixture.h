// Logs of the Italian, German, British and Irish contests: the North-American fixture's
// log writer and summary reader, with the data files these rule sets read written small
// in their formats (Debian ships none of them).
#pragma once
#include "../rules_na/na_log_fixture.h"

#include <cstring>

namespace idgtest {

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

inline void setCall(tagQSO_v4& q, const char* call)
{
    std::memset(q.szLoggedCall, 0, sizeof q.szLoggedCall);
    std::strncpy(q.szLoggedCall, call, sizeof q.szLoggedCall - 1);
}

inline void setMisc(tagQSO_v4& q, const char* misc)
{
    std::memset(q.szMiscInfo, 0, sizeof q.szMiscInfo);
    std::strncpy(q.szMiscInfo, misc, sizeof q.szMiscInfo - 1);
}

// A country file whose entities are Commonwealth call areas.
inline const char* const kCommonwealthFile =
    "England: 14: 27: EU: 52.0: 1.0: 0.0: G:\n    G,M;\n"
    "Scotland: 14: 27: EU: 56.0: 4.0: 0.0: GM:\n    GM,MM;\n"
    "Canada 3: 4: 4: NA: 44.0: 79.0: 5.0: VE3:\n    VE3,VA3;\n"
    "Canada 1: 5: 9: NA: 45.0: 63.0: 4.0: VE1:\n    VE1,VA1;\n"
    "Australia 2: 30: 59: OC: -33.0: -151.0: -10.0: VK2:\n    VK2;\n";

class IdgLog : public NaLog {
protected:
    void SetUp() override
    {
        NaLog::SetUp();
        const std::string folder = QxApp().GetCountryFilesPath();
        qxtest::writeFile(folder + "ARIPROV.DAT", "# province aliases\nMIL MI\nROMA RM\n");
        qxtest::writeFile(folder + "ARISEC.DAT", "# ARI sections\nMI Milano\nRM Roma\nTO Torino\nBG Bergamo\n"
                                                 "BGA Bergamo Alta\n");
        qxtest::writeFile(folder + "DOK.DAT", "B20 Berlin\nF12 Frankfurt\nH01 Hannover\n");
        qxtest::writeFile(folder + "DOK_XMAS.DAT", "B20 Berlin\nF12 Frankfurt\n");
        qxtest::writeFile(folder + "AGCW.DAT", "1234 DL1XYZ\n567 DL2ABC\n89 F5ABC\n");
        qxtest::writeFile(folder + "DARC_HSW_DOK.DAT", "# special texts\n!comment\nz99 extra\nABCDEFGH,long\n");
        qxtest::writeFile(folder + "CTY_CMW.DAT", kCommonwealthFile);
    }
};

} // namespace idgtest
