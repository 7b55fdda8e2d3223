// The checks of the QSO correction dialogs, on tables of typed values, and the power
// question an ARRL DX log of a station abroad asks at opening, read back from the file.
#include "cqww_log_fixture.h"

#include "foundation/band_utils.h"
#include "log/store/log_header.h"
#include "log/qso_corrections.h"

#include <vector>

using namespace lifecycle;

namespace {

// The QSX pair defaults to off and 0 kHz, so a row that names one frequency tests only that one.
tagQSO_DATE_TIME typed(int y, int mo, int d, int h, int mi, int s, double khz, bool qsx = false, double qsxKhz = 0)
{
    tagQSO_DATE_TIME v;
    v.year = y, v.month = mo, v.day = d, v.hour = h, v.minute = mi, v.second = s;
    v.frequencyKhz = khz, v.qsx = qsx, v.qsxKhz = qsxKhz;
    return v;
}

} // namespace

TEST(QsoCorrections, DateTimeAndFrequenciesAreCheckedInTheDialogsOrder)
{
    const int band20 = LOG_bandOfKhz(14025.0);
    // Each row below is checked against this band. A negative index would stand for no band, so
    // the test stops here instead of comparing frequencies with nothing.
    ASSERT_GE(band20, 0);
    const struct {
        tagQSO_DATE_TIME values;
        // A control of 0 with an empty message means the values are accepted. Any other number
        // names the field that is refused, and only the first refusal comes back: with day 32 and
        // hour 25 in one row the answer is 1065 for the hour, not 1064 for the day.
        int control;
        const char* message;
    } cases[] = {
        {typed(2026, 11, 28, 12, 34, 56, 14025.0), 0, ""},
        {typed(2024, 2, 29, 0, 0, 0, 14000.0), 0, ""},                       // a leap day
        {typed(2026, 11, 28, 24, 0, 0, 14025.0), 1065, "Please enter an integer between 0 and 23."},
        {typed(2026, 11, 28, 0, 60, 0, 14025.0), 1066, "Please enter an integer between 0 and 59."},
        {typed(2026, 13, 28, 0, 0, 0, 14025.0), 1063, "Please enter an integer between 1 and 12."},
        {typed(2026, 11, 28, 0, 0, 60, 14025.0), 1067, "Please enter an integer between 0 and 59."},
        {typed(1969, 11, 28, 0, 0, 0, 14025.0), 1062, "Please enter an integer between 1970 and 2036."},
        {typed(2026, 11, 32, 0, 0, 0, 14025.0), 1064, "Please enter an integer between 1 and 31."},
        {typed(2026, 11, 32, 25, 0, 0, 14025.0), 1065, "Please enter an integer between 0 and 23."}, // hour first
        {typed(2026, 2, 31, 0, 0, 0, 14025.0), 1064, "Invalid date"},        // not rolled into March
        {typed(2025, 2, 29, 0, 0, 0, 14025.0), 1064, "Invalid date"},
        {typed(2026, 11, 28, 0, 0, 0, 7025.0), 1539, "The Frequency is not on the QSO band"},
        {typed(2026, 11, 28, 0, 0, 0, 14025.0, true, 7025.0), 1540, "QSX Frequency is not the QSO band"},
        {typed(2026, 11, 28, 0, 0, 0, 14025.0, false, 7025.0), 0, ""},      // QSX off: its value is not looked at
        {typed(2026, 11, 28, 0, 0, 0, 14025.0, true, 14195.0), 0, ""},
    };
    for (const auto& c : cases) {
        int64_t time = -1;
        const tagCORRECTION_REFUSAL refusal = LOG_checkQsoDateTime(c.values, band20, &time);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(refusal.control, c.control);
        EXPECT_EQ(refusal.message, c.message);
        // Only an accepted row yields a time to look at. Splitting it again must give the same six
        // numbers, so 29 February 2024 has to come back as 29 February and not as 1 March. The
        // frequencies take no part in the time and are not compared.
        if (!refusal) {
            const tagQSO_DATE_TIME back = LOG_splitQsoTime(time);
            EXPECT_EQ(std::tie(back.year, back.month, back.day, back.hour, back.minute, back.second),
                      std::tie(c.values.year, c.values.month, c.values.day, c.values.hour, c.values.minute,
                               c.values.second));
        }
    }
    // A QSO without a time shows the current one.
    const tagQSO_DATE_TIME now = LOG_splitQsoTime(0);
    int64_t back = 0;
    ASSERT_FALSE(LOG_checkQsoDateTime(typed(now.year, now.month, now.day, now.hour, now.minute, now.second, 14025.0),
                                      band20, &back));
    // The clock may tick on between the split above and this second reading, so a difference of up
    // to 2 is accepted.
    EXPECT_LE(std::abs(back - TOOLS_getUtcTime()), 2);
}

TEST(QsoCorrections, SerialNumberSentIsOneTo99999)
{
    // Both ends of the range are tried with the number just outside them: 0 is refused and 1
    // taken, 99999 taken and 100000 refused. A negative number must be refused as well, not
    // wrapped into a large one.
    for (const auto& [value, refused] : std::vector<std::pair<long, bool>>{
             {0, true}, {1, false}, {99999, false}, {100000, true}, {-5, true}}) {
        const tagCORRECTION_REFUSAL refusal = LOG_checkSerialSent(value);
        EXPECT_EQ(bool(refusal), refused) << value;
        if (refused) {
            EXPECT_EQ(refusal.message, "Please enter an integer between 1 and 99999.");
        }
    }
}

class PowerQuestion : public LifecycleTest {
protected:
    void TearDown() override
    {
        // The asker used in the test refers to local variables of the test body. It has to be
        // taken out here, also after a failed assertion, or a log opened later could call it when
        // those variables are gone.
        LOG_setPowerAsker(nullptr);
        LifecycleTest::TearDown();
    }
    std::string arrlDxHeader(const std::string& call, const std::string& power)
    {
        std::string h = cqwwHeader(call);
        // The header stays that of a CQ WW log except for the contest number at byte 388 and the
        // power text at byte 9087, so these two and the callsign decide whether the question is
        // asked.
        putValue<int32_t>(h, 388, 101); // ARRL DX
        putText(h, 9087, power);
        return h;
    }
    // The text is read from byte 9087 up to the first zero byte, so the file must be longer than
    // that offset. An empty field gives an empty string.
    std::string powerOnDisk() { return qxtest::readFile(path()).c_str() + 9087; }
};

TEST_F(PowerQuestion, AnArrlDxStationAbroadIsAskedUntilItStatesItsPower)
{
    // Each answer is a result and a text. The 500 comes with result 0, a dismissed question, so it
    // must not be taken although it is a usable power.
    std::vector<std::pair<int, std::string>> answers = {{0, "500"}, {1, ""}, {1, "100"}};
    size_t asked = 0;
    LOG_setPowerAsker([&](std::string& power) {
        // The index stops at the last answer: a fourth question would get 100 again instead of
        // reading past the end, while the count still rises and fails the check for 3.
        const auto& [result, text] = answers[std::min(asked++, answers.size() - 1)];
        power = text;
        return result;
    });
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(3), arrlDxHeader("F5XYZ", "")));
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    EXPECT_EQ(asked, 3u); // dismissed, then empty: asked again each time
    EXPECT_STREQ(LOG_getHeader()->szPower, "100");
    // The header in memory could hold the answer without its being stored, so the file is read as
    // well.
    EXPECT_EQ(powerOnDisk(), "100");

    // Not asked: a power already stated, a station in the home area, another contest.
    const std::pair<std::string, std::string> quiet[] = {
        {arrlDxHeader("F5XYZ", "1500"), "1500"}, {arrlDxHeader("K1XYZ", ""), ""}, {cqwwHeader("F5XYZ"), ""}};
    // The asker from above is still installed, so a needless question would raise the count from 0
    // and could put 100 in the file.
    for (const auto& [header, power] : quiet) {
        asked = 0;
        qxtest::writeFile(path(), cqwwLog(cqwwQsos(3), header));
        ASSERT_EQ(LOG_openLog(path(), 1), 1);
        EXPECT_EQ(asked, 0u);
        EXPECT_EQ(powerOnDisk(), power);
    }

    // Nothing that can ask: the log opens without a power.
    LOG_setPowerAsker([](std::string&) { return -1; });
    // The result -1 has to be told apart from 0: a dismissed question is asked again, and this
    // asker would never give another answer.
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(3), arrlDxHeader("F5XYZ", "")));
    EXPECT_EQ(LOG_openLog(path(), 1), 1);
    EXPECT_EQ(powerOnDisk(), "");
}
