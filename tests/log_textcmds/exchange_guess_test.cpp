/*
 * Checks how the received exchange of a QSO is guessed, and how the exchange on the entry line is
 * copied to the logged QSOs with the same callsign. A guess keeps the report at the front of the
 * text and replaces what follows, first from a contest database and otherwise from the country's
 * CQ zone. Further tests look up which field a contest fills and which Canadian area a callsign
 * belongs to. The fixture supplies a log of four QSOs, and the database and log header are shared
 * state that the tests put back.
 */
#include "log/exchange_guess.h"

#include "app/qx_app.h"
#include "foundation/frame_status_text_access.h"
#include "log/entry/entry_operations.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "refdata/country_resolver.h"
#include "refdata/exchange_db.h"
#include "station/entry_state.h"
#include "textcmds_fixture.h"

#include <cstring>

using textcmds::TextCommandTest;

namespace {

class Guessing : public TextCommandTest {
protected:
    std::vector<lifecycle::Qso> qsos() const override
    {
        // Three QSOs with DL1AB hold 14, 15 and 16, with one of K1ZZ between them. Applying 15
        // therefore meets a QSO to change, one that already agrees and one to leave alone.
        const int64_t t = lifecycle::kStart;
        return {{"DL1AB", 5, "14", t, 1}, {"DL1AB", 7, "15", t + 60, 2}, {"K1ZZ", 5, "05", t + 120, 3},
                {"DL1AB", 9, "16", t + 180, 4}};
    }
    // An exchange database for the contest with one station in it.
    void withDatabase()
    {
        // The record has a fixed size and is filled with zero bytes, which end the callsign at
        // byte 0 and the exchange at byte 14.
        std::string record(DTB_RECORD_SIZE, '\0');
        record.replace(0, 5, "K1ABC");
        record.replace(14, 2, "04");
        qxtest::writeFile(QxApp().GetDatabasePath() + "CQWW.DTB", record);
        ASSERT_EQ(DTB_load("CQWW"), 1);
    }
    void TearDown() override
    {
        // This also runs after tests that loaded no database. One left in memory could answer for
        // K1ABC in a later test.
        DTB_free();
        TextCommandTest::TearDown();
    }
    tagQSO_v4 qso(const char* call, const char* rcvd = "599")
    {
        tagQSO_v4 q {};
        std::strcpy(q.szLoggedCall, call);
        std::strcpy(q.szRcvd, rcvd);
        tagCTY_ENTITY entity {};
        CTY_lookupCallsign(call, &entity);
        // The record carries its country and zones, so a test can clear them afterwards to stand
        // for a station without a country.
        q.nEntity = entity.nEntity;
        q.nCqZone = entity.nCqZone;
        q.nItuZone = entity.nItuZone;
        return q;
    }
};

} // namespace

TEST_F(Guessing, TheDatabaseComesBeforeTheCountrysZone)
{
    withDatabase();
    // Each QSO starts with 59933, and 33 is the answer to none of them, so a text left untouched
    // shows up. K1ABC is in the same country as W1AW and would get 05 without the database.
    const std::pair<const char*, const char*> cases[] = {
        {"K1ABC", "59904"}, // the database
        {"W1AW", "59905"},  // the country's CQ zone
        {"JA1XY", "59925"},
        {"XQ1ZZ", "59912"},
    };
    for (const auto& [call, rcvd] : cases) {
        tagQSO_v4 q = qso(call, "59933");
        LOG_guessExchange(&q, 0, 0);
        EXPECT_STREQ(q.szRcvd, rcvd) << call;
    }
    tagQSO_v4 none = qso("4U1ITU"); // no country: the text after the report is cleared
    // Cleared whatever the lookup found, so the case does not depend on the country data.
    none.nEntity = 0;
    none.nCqZone = 0;
    std::strcpy(none.szRcvd, "59933");
    LOG_guessExchange(&none, 0, 0);
    EXPECT_STREQ(none.szRcvd, "599");
}

TEST_F(Guessing, ATypedFieldIsKeptUnlessForced)
{
    tagQSO_v4 q = qso("W1AW", "59933");
    // A set bit protects the field from an ordinary guess. The same text with the bit clear was
    // replaced in the test before; here it takes the force argument of 1 to turn 59933 into 59905.
    q.dwGuessed = 1u << GUESS_FIELD_RCVD;
    // The value 7 is only a marker: even a forced guess must rewrite the text without moving a
    // caret.
    std::memset(q.abyCaret, 7, sizeof q.abyCaret);
    LOG_guessExchange(&q, 0, 0);
    EXPECT_STREQ(q.szRcvd, "59933");
    LOG_guessExchange(&q, 1, 0);
    EXPECT_STREQ(q.szRcvd, "59905");
    for (uint8_t caret : q.abyCaret)
        EXPECT_EQ(caret, 7);
}

TEST_F(Guessing, TargetFieldsByContest)
{
    // The category can change the target: contest 200 fills the received field for category 0 and
    // the info field for category 3.
    const std::tuple<int, int, int> cases[] = {
        {200, 0, GUESS_FIELD_RCVD}, {200, 3, GUESS_FIELD_INFO}, {305, 0, GUESS_FIELD_INFO}, {3700, 0, GUESS_FIELD_INFO},
        {104, 0, 0},                {105, 0, 0},                {201, 0, GUESS_FIELD_RCVD},
    };
    for (const auto& [contest, category, type] : cases)
        EXPECT_EQ(LOG_getGuessTargetField(contest, category), type) << contest;
}

TEST_F(Guessing, CanadianAreasByContest)
{
    // A digit after the slash overrides the one in the call, so VE3ABC/7 counts as BC. The contest
    // shapes the answer too: VA3ABC/VE3 is ON for 102 but ON? for 103, and outside these contests,
    // as with 201, the area is empty.
    const std::tuple<int, const char*, const char*> cases[] = {
        {102, "VE3ABC/7", "BC"}, {103, "VY1ABC", "TER"}, {102, "VA3ABC/VE3", "ON"}, {103, "VA3ABC/VE3", "ON?"},
        {201, "VE3ABC", ""},     {102, "K1ABC/VE3", ""}, {103, "VE8XX", "TER"},      {102, "VO1AA", "NF"},
        {102, "VY0ABC", "NU"},   {103, "VE9AA", "NB"},
    };
    tagLOG_HEADER* h = LOG_getHeader();
    // The header belongs to the open log, so its contest number is kept here and put back after
    // the loop.
    const int contest = h->nContestId;
    for (const auto& [id, call, area] : cases) {
        h->nContestId = id;
        EXPECT_EQ(LOG_getCanadianArea(call), area) << id << " " << call;
    }
    h->nContestId = contest;
}

TEST_F(Guessing, ApplyingTheExchangeUpdatesOnlyWhatDiffers)
{
    tagQSO_v4* entry = LOG_getEntryQso(-1);
    std::strcpy(entry->szLoggedCall, "DL1AB");
    std::strcpy(entry->szRcvd, "59915");
    std::vector<std::string> texts;
    ASSERT_EQ(LOG_getReceivedExchangeTexts(&texts), 1);
    EXPECT_EQ(texts, (std::vector<std::string> {"15"}));

    // The answer must be queued first, because the box is answered while the call below runs.
    boxes.answers.push_back(platform::IDOK);
    LOG_applyExchangeToMatchingQsos();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Do you really want to update every QSO with DL1AB\nby setting the exchanges to 15 ?");
    // QSOs 0, 1 and 3 match. QSO 1 already holds 15, so only 0 and 3 are written.
    EXPECT_EQ(FRAME_getStatusText(4), "3 QSO found - 2 QSO updated");
    for (int i : {0, 1, 3})
        EXPECT_STREQ(LOG_getQso(i)->szRcvd, "59915") << i;
    EXPECT_STREQ(LOG_getQso(2)->szRcvd, "59905");
    const std::string bytes = qxtest::readFile(path());
    // This is the received text of the fourth record, at byte 50 within it.
    EXPECT_EQ(bytes.substr(lifecycle::kHeader + 3 * lifecycle::kRecord + 50, 5), "59915") << "written to the file";

    std::strcpy(entry->szLoggedCall, "G0XXX");
    boxes.answers.push_back(platform::IDOK);
    LOG_applyExchangeToMatchingQsos();
    EXPECT_EQ(FRAME_getStatusText(4), "No QSO found");

    entry->szRcvd[3] = '\0'; // nothing received: nothing to apply, not even a question
    LOG_applyExchangeToMatchingQsos();
    // The two boxes are those for DL1AB and G0XXX: the question comes before the search, so it is
    // asked even when no QSO matches.
    EXPECT_EQ(boxes.boxes.size(), 2u);
}
