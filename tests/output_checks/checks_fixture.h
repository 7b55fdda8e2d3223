// Logs for the log-check tests: the output tests' logs with the few fields the checks
// read besides (serial or grid, precedence, second misc info, station flags) written in.
#pragma once
#include "output/output_log_fixture.h"

namespace checktest {

struct Extra {
    int qso;          // 0-based
    size_t offset;    // in the record
    std::string text;
};
constexpr size_t kRcvd2 = 61, kPrecedence = 71, kMisc = 123, kMisc2 = 172;

inline std::string logBytes(const outtest::Station& s, const std::vector<outtest::Qso>& qsos,
                            const std::vector<Extra>& extras)
{
    std::string bytes = outtest::logBytes(s, qsos);
    for (const Extra& e : extras)
        outtest::text(bytes, outtest::kHeader + outtest::kRecord * size_t(e.qso) + e.offset, e.text);
    return bytes;
}

class ChecksTest : public outtest::OutputTest {
protected:
    void openWith(const outtest::Station& s, const std::vector<outtest::Qso>& qsos, const std::vector<Extra>& extras)
    {
        qxtest::writeFile(dir.file("TEST.qx4"), logBytes(s, qsos, extras));
        ASSERT_EQ(LOG_openLog(dir.file("TEST.qx4"), 1), 1);
        ASSERT_EQ(LOG_getQsoCount(), int(qsos.size()));
    }
};

} // namespace checktest
