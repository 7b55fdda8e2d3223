// Logs of the Central and South-East European contests: the fixture writer and summary
// reader of the other families, with the small oblast country file the Ukrainian DX log
// opening reads (Debian ships no CTY_OBL.DAT).
#pragma once
#include "../rules_it_de_gb/idg_log_fixture.h"

namespace ceeutest {

using namespace idgtest;

constexpr int B17 = 6;

inline const char* kOblastFile = "Moscow City: 16: 29: EU: 55.75: -37.62: -3.0: MA:\n    R3A,UA3A;\n"
                                 "Novosibirsk: 18: 31: AS: 55.03: -82.92: -7.0: NS:\n    R9O,UA9O;\n";

class CeEuLog : public NaLog {
protected:
    void SetUp() override
    {
        NaLog::SetUp();
        qxtest::writeFile(QxApp().GetCountryFilesPath() + "CTY_OBL.DAT", kOblastFile);
    }
};

} // namespace ceeutest
