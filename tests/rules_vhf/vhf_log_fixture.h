// Logs of the locator contests, written byte by byte by the output tests' fixture writer
// with the received locator (and, where a contest reads them, the QSO's own locator and
// dates) patched in, opened as the program opens a log; the score read back through the
// whole summary in row order, as the summary window reads it.
#pragma once
#include "../output/output_log_fixture.h"
#include "log/file/log_accessors.h"
#include "log/store/qso_record.h"
#include "rules/points_tally.h"

#include <functional>

namespace vhftest {

using namespace outtest;

constexpr int B160 = 1, B10 = 9, B50 = 10, B70 = 11, B144 = 12, B222 = 13, B432 = 14, B902 = 15, B1296 = 16,
              B2320 = 17, B3400 = 18, B5700 = 19, B10G = 20;
constexpr int CW = 0, SSB = 1, RTTY = 2, FM = 3;

// A byte patch of the log file: a text or a time at an offset of the header (qso -1) or
// of one QSO record.
struct Patch {
    int qso;
    size_t offset;
    std::string text;
    int64_t time = 0;
};

inline Patch locator(int qso, const char* loc) { return {qso, 61, loc}; }
inline Patch ownGrid(int qso, const char* loc) { return {qso, 116, loc}; }
inline Patch dated(int qso, int64_t time) { return {qso, 24, "", time}; }

class VhfLog : public OutputTest {
protected:
    void openPatched(const Station& s, const std::vector<Qso>& qsos, const std::vector<Patch>& patches,
                     const std::string& name = "VHF.qx4")
    {
        std::string bytes = logBytes(s, qsos);
        for (const Patch& p : patches) {
            const size_t base = p.qso < 0 ? 0 : kHeader + size_t(p.qso) * kRecord;
            if (p.time)
                value<int64_t>(bytes, base + p.offset, p.time);
            else
                text(bytes, base + p.offset, p.text);
        }
        qxtest::writeFile(dir.file(name), bytes);
        ASSERT_EQ(LOG_openLog(dir.file(name), 1), 1);
        ASSERT_EQ(LOG_getQsoCount(), int(qsos.size()));
    }
    // Every cell of the summary in row order, rows joined by '|'; the score the score
    // line stored.
    int score()
    {
        tagSUMMARY_CELL cell;
        table.clear();
        for (int row = 0; RULES_getSummaryCell(row, 0, &cell, 0) >= 0; ++row) {
            table += cell.text;
            for (int column = 1; RULES_getSummaryCell(row, column, &cell, 0) >= 0; ++column)
                table += cell.text;
            table += "|";
        }
        return POINTS_getExtra();
    }
    std::vector<int> points()
    {
        std::vector<int> out;
        for (int i = 0; i < LOG_getQsoCount(); ++i)
            out.push_back(LOG_getQso(i)->nPoints);
        return out;
    }
    std::vector<int> distances()
    {
        std::vector<int> out;
        for (int i = 0; i < LOG_getQsoCount(); ++i)
            out.push_back(LOG_getQso(i)->nDistance);
        return out;
    }
    std::string table;
};

} // namespace vhftest
