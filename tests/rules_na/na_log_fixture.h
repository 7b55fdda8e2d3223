// Logs of the North-American contests, written byte by byte by the output tests' fixture
// writer with the few fields these contests add (precedence, Field Day class, dates of
// other years), the data files their rule sets read, and the score read back through the
// whole summary in row order, as the summary window reads it.
#pragma once
#include "../output/output_log_fixture.h"
#include "log/file/log_accessors.h"
#include "log/log_recount.h"
#include "log/store/qso_record.h"
#include "rules/points_tally.h"

#include <cstring>
#include <functional>

namespace natest {

using namespace outtest;

constexpr int B160 = 1, B80 = 2, B40 = 3, B20 = 5, B15 = 7, B10 = 9;
constexpr int CW = 0, SSB = 1, RTTY = 2, FM = 3, FT8 = 6, FT4 = 7;

// A byte patch of the log file: a text or a time at an offset of the header (qso -1) or
// of one QSO record.
struct Patch {
    int qso;
    size_t offset;
    std::string text;
    int64_t time = 0;
};

inline Patch precedence(int qso, const char* p) { return {qso, 71, p}; }
inline Patch fieldDayClass(const char* c) { return {-1, 68, c}; }
inline Patch dated(int qso, int64_t time) { return {qso, 24, "", time}; }

// A change to a stored QSO, as a score test makes it through LOG_changeQso: one text field
// set to the text (&tagQSO_v4::szRcvd, szMiscInfo, szLoggedCall ...).
template <size_t N>
std::function<void(tagQSO_v4&)> changeField(char (tagQSO_v4::*field)[N], const char* text)
{
    return [field, text](tagQSO_v4& q) {
        std::memset(q.*field, 0, N);
        std::strncpy(q.*field, text, N - 1);
    };
}

// A small log of one rule set: the points of each QSO, the score, and the score after each
// step (a change, or with no change a delete) of the QSO at its index.
struct RescoreStep {
    int index;
    std::function<void(tagQSO_v4&)> edit; // empty: delete
    int score;
};

struct RescoreCase {
    const char* name;
    Station own;
    std::vector<Qso> qsos;
    std::vector<int> points;
    int score;
    std::vector<RescoreStep> steps;
};

constexpr int64_t k2019 = 1561248000; // 2019-06-23 00:00 UTC
constexpr int64_t k2021 = 1624406400; // 2021-06-23 00:00 UTC

class NaLog : public OutputTest {
protected:
    void SetUp() override
    {
        OutputTest::SetUp();
        // A few Texas counties in the key-to-text list format.
        qxtest::writeFile(QxApp().GetCountryFilesPath() + "TX_CNTY.DAT",
                          "# Texas counties\nBRA Brazos\nDAL Dallas\nHAR Harris\nTRA Travis\n");
    }
    void openPatched(const Station& s, const std::vector<Qso>& qsos, const std::vector<Patch>& patches,
                     const std::string& name = "NA.qx4")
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
    // Reads every cell of the summary in row order; the score the score line stored.
    int score()
    {
        tagSUMMARY_CELL cell;
        scoreText.clear();
        for (int row = 0; RULES_getSummaryCell(row, 0, &cell, 0) >= 0; ++row) {
            scoreText = cell.text;
            for (int column = 1; RULES_getSummaryCell(row, column, &cell, 0) >= 0; ++column) {
            }
        }
        return POINTS_getExtra();
    }
    // The text of one cell, after the rows above it were produced.
    std::string cellText(int row, int column)
    {
        tagSUMMARY_CELL cell;
        std::string found = "?";
        for (int r = 0; RULES_getSummaryCell(r, 0, &cell, 0) >= 0; ++r)
            for (int c = 0; RULES_getSummaryCell(r, c, &cell, 0) >= 0; ++c)
                if (r == row && c == column)
                    found = cell.text;
        return found;
    }
    // Opens each case's log and checks its points and score, and the score after each step.
    void expectRescored(const std::vector<RescoreCase>& cases)
    {
        for (const RescoreCase& c : cases) {
            SCOPED_TRACE(c.name);
            openPatched(c.own, c.qsos, {});
            EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
            EXPECT_EQ(points(), c.points);
            EXPECT_EQ(score(), c.score) << scoreText;
            for (const RescoreStep& step : c.steps) {
                if (step.edit)
                    ASSERT_EQ(LOG_changeQso(step.index, step.edit, 1), 1);
                else
                    LOG_deleteQso(step.index);
                EXPECT_EQ(score(), step.score) << "after a change of QSO " << step.index;
            }
            LOG_openLog("", 1);
        }
    }
    std::vector<int> points()
    {
        std::vector<int> out;
        for (int i = 0; i < LOG_getQsoCount(); ++i)
            out.push_back(LOG_getQso(i)->nPoints);
        return out;
    }
    std::string scoreText;
};

} // namespace natest
