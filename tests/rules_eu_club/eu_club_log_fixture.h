// Logs of the European, licence-year, club and memorial contests: the North-American
// fixture writer and summary reader, with the data files these rule sets read written small
// in their formats (Debian ships none of them).
#pragma once
#include "../rules_na/na_log_fixture.h"

namespace euclubtest {

using namespace natest;

constexpr int B2320 = 17;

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

// EU.DAT with two EU countries: Germany and France.
inline const char* const kEuFile = "# EU regions\nDL DE\nF FR\n";

// UFT.DAT: three member numbers.
inline const char* const kUftFile = "# UFT members\n1 F8UFT\n123 F5ABC\n456 K1ABC\n";

// Oblasts in the country-file format: Chelyabinsk (one of the European oblasts of the UA9
// calls), Novosibirsk and Omsk.
inline const char* const kOblastFile = "Chelyabinsk: 17: 30: AS: 55.15: -61.40: -5.0: CB:\n    UA9A;\n"
                                       "Novosibirsk: 18: 31: AS: 55.03: -82.92: -7.0: NS:\n    UA9O;\n"
                                       "Omsk: 18: 31: AS: 54.98: -73.37: -6.0: OM:\n    UA9M;\n";

// Argentine provinces in the country-file format: Buenos Aires and Cordoba.
inline const char* const kProvinceFile = "Buenos Aires: 13: 14: SA: -34.60: 58.38: 3.0: BA:\n    LU1A,LU2A;\n"
                                         "Cordoba: 13: 14: SA: -31.42: 64.18: 3.0: CO:\n    LU1H,LU2H;\n";

class EuClubLog : public NaLog {
protected:
    void SetUp() override
    {
        NaLog::SetUp();
        const std::string folder = QxApp().GetCountryFilesPath();
        qxtest::writeFile(folder + "EU.DAT", kEuFile);
        qxtest::writeFile(folder + "UFT.DAT", kUftFile);
        qxtest::writeFile(folder + "CTY_OBL.DAT", kOblastFile);
        qxtest::writeFile(folder + "CTY_LUPROV.DAT", kProvinceFile);
        // The Gagarin contest resolves calls with its own country file, here the real one.
        qxtest::writeFile(folder + "CTY_CQM.DAT", qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
    }
    void removeFile(const char* name) { std::remove((QxApp().GetCountryFilesPath() + name).c_str()); }
};

} // namespace euclubtest
