#include "refdata/exchange_db.h"

#include "foundation/settings_ids.h"
#include "log/file/log_file.h"
#include "log/store/log_state.h"
#include "log/store/qso_record.h"
#include "lists_fixture.h"
#include "rules/current_rules.h"
#include "rules/rules.h"
#include "rules/output_facts.h"
#include "rules/rules_factory.h"

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A contest with an exchange database that refuses the exchange "BAD" and whose
// multiplier is the second received exchange.
class DatabaseRules : public CRules {
public:
    DatabaseRules()
    {
        strExchangeDbName = "TEST";
        AppendBand(5, 1);
        AppendBand(7, 0);
        AppendMode(0);
        AppendMode(1);
    }
    int CheckExchangeValue(const tagQSO_v4*, const char* text, void*) override { return std::strcmp(text, "BAD") != 0; }
    void GetMultiplierText(const tagQSO_v4* qso, char* out) override { std::strcpy(out, qso->szRcvd2); }
    RulesLearntField GetLearntField() override { return learnt; }
    RulesLearntField learnt = RulesLearntField::Exchange2; // a V/UHF contest's: the locator
};

// One record as it lies in the file: the given bytes of each field, the rest zero.
std::string record(const std::string& call, const std::string& exchange)
{
    std::string bytes(DTB_RECORD_SIZE, '\0');
    bytes.replace(0, std::min<size_t>(call.size(), 13), call.substr(0, 13));
    bytes.replace(14, std::min<size_t>(exchange.size(), 6), exchange.substr(0, 6));
    return bytes;
}

class ExchangeDb : public ListsTest {
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        auto rules = std::make_unique<DatabaseRules>();
        m_rules = rules.get();
        RULES_setCurrent(std::move(rules));
        LOG_getHeader()->nContestId = 1;
        logState().qsos.clear();
    }
    void TearDown() override
    {
        DTB_free();
        RULES_destroy();
        for (tagQSO_v4* q : m_owned)
            delete q;
        logState().qsos.clear();
        LOG_getHeader()->nContestId = 0;
    }
    std::string dbPath() const { return QxApp().GetDatabasePath() + "TEST.DTB"; }
    void putDatabase(const std::string& bytes) { qxtest::writeFile(dbPath(), bytes); }
    static std::string lookup(const char* call, int kind = 0)
    {
        char out[8] = "x";
        return DTB_lookup(call, out, kind) ? out : "-";
    }
    tagQSO_v4* logQso(const char* call, int band, int mode, const char* exchange2, uint32_t flags = 0)
    {
        auto* q = new tagQSO_v4 {};
        m_owned.push_back(q);
        std::strcpy(q->szLoggedCall, call);
        q->nBandID = band;
        q->nModeID = mode;
        std::strcpy(q->szRcvd2, exchange2);
        q->dwFlags = flags;
        auto& qsos = logState().qsos;
        if (qsos.empty()) {
            auto* entry = new tagQSO_v4 {};
            m_owned.push_back(entry);
            qsos.push_back(entry);
        }
        qsos.insert(qsos.end() - 1, q);
        return q;
    }
    DatabaseRules* m_rules = nullptr;
    std::vector<tagQSO_v4*> m_owned;
};

} // namespace

TEST_F(ExchangeDb, LoadCleansRecordsAndKeepsTheRefusedAside)
{
    putDatabase(record("k1abc", "5") + record(" W1AW  ", " 05 ") + record("AB", "5") + record("K1A?C", "5") +
                record("N1XYZ", "") + record("DL1ABC", "BAD") + record("\xE9VE3XYZ-", "4.") + std::string(10, 'Z'));
    EXPECT_EQ(DTB_load("TEST"), 1);
    EXPECT_EQ(DTB_getPath(), dbPath());
    EXPECT_EQ(DTB_getTotalCount(), 7);
    EXPECT_EQ(DTB_getRelevantCount(), 3);
    struct Case {
        const char* call;
        const char* exchange;
    } cases[] = {{"K1ABC", "5"}, {"W1AW", "05"}, {"VE3XYZ", "4"}, {"AB", "-"},
                 {"K1A?C", "-"}, {"N1XYZ", "-"}, {"DL1ABC", "-"}, {"k1abc", "-"}};
    for (const auto& c : cases)
        EXPECT_EQ(lookup(c.call), c.exchange) << c.call;
    EXPECT_EQ(DTB_get()->OtherRecordCount(), 4u);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ExchangeDb, SavedFileComesBackByteForByte)
{
    // Refused records first, as this program writes them; the trailing half record is not one.
    const std::string file = record("AB", "5") + record("DL1ABC", "BAD") + record("K1ABCDEFGHIJK", "ABCDEF") +
                             record("W1AW", "05") + record("K1ABC", "5");
    putDatabase(file + "PARTIAL");
    ASSERT_EQ(DTB_load("TEST"), 1);
    EXPECT_EQ(DTB_save(), 5);
    EXPECT_EQ(qxtest::readFile(dbPath()), file);

    // Learnt exchanges replace the file's; a learnt-only call is appended.
    DTB_free();
    ASSERT_EQ(DTB_load("TEST"), 1);
    DTB_get()->Learn("W1AW", "08");
    DTB_get()->Learn("N1NEW", "3");
    EXPECT_EQ(DTB_save(), 6);
    EXPECT_EQ(qxtest::readFile(dbPath()), record("AB", "5") + record("DL1ABC", "BAD") +
                                              record("K1ABCDEFGHIJK", "ABCDEF") + record("W1AW", "08") +
                                              record("K1ABC", "5") + record("N1NEW", "3"));
    DTB_free();
    ASSERT_EQ(DTB_load("TEST"), 1);
    EXPECT_EQ(lookup("W1AW", 2), "08");
    EXPECT_EQ(lookup("N1NEW", 2), "3");
}

TEST_F(ExchangeDb, LearnForgetAndLookupKinds)
{
    putDatabase(record("K1ABC", "5") + record("W1AW", "05"));
    ASSERT_EQ(DTB_load("TEST"), 1);
    CExchangeData& db = *DTB_get();
    db.Learn("W1AW", "07");
    db.Learn("N1NEW", "3");
    db.Learn("N1NEW", "4");
    db.Learn("AB", "9");
    db.Learn("A", "9");
    db.Learn("K2XX", "");
    db.Learn("VERYLONGCALL1234", "12345678");
    struct Case {
        const char* call;
        const char* any;
        const char* learnt;
        const char* file;
    } cases[] = {
        {"K1ABC", "5", "-", "5"},  {"W1AW", "07", "07", "05"}, {"N1NEW", "4", "4", "-"},
        {"AB", "9", "9", "-"},     {"A", "-", "-", "-"},       {"K2XX", "-", "-", "-"},
        {"VERYLONGCALL1", "123456", "123456", "-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lookup(c.call, 0), c.any) << c.call;
        EXPECT_EQ(lookup(c.call, 1), c.learnt) << c.call;
        EXPECT_EQ(lookup(c.call, 2), c.file) << c.call;
    }
    db.Forget("N1NEW"); // learnt twice, forgotten once: kept
    EXPECT_EQ(lookup("N1NEW"), "4");
    db.Forget("N1NEW");
    EXPECT_EQ(db.FindEntry("N1NEW"), nullptr);
    db.Forget("W1AW");
    EXPECT_EQ(lookup("W1AW"), "05");
    EXPECT_NE(db.FindEntry("W1AW"), nullptr);
    db.Forget("UNKNOWN");
    EXPECT_EQ(db.Entries().size(), 4u);
}

// A call the file holds three times answers with its last record; the records go one by
// one, the newest first or an older one, and the call answers with the newest left.
TEST_F(ExchangeDb, ACallTheFileHoldsSeveralTimesAnswersWithItsNewestRecordLeft)
{
    putDatabase(record("K1ABC", "5") + record("W1AW", "05") + record("K1ABC", "6") + record("K1ABC", "7"));
    ASSERT_EQ(DTB_load("TEST"), 1);
    CExchangeData& db = *DTB_get();
    EXPECT_EQ(lookup("K1ABC"), "7");
    std::vector<tagDBENTRY*> records;
    for (const tagDBENTRY& e : db.Entries())
        if (std::strcmp(e.szCallsign, "K1ABC") == 0)
            records.push_back(const_cast<tagDBENTRY*>(&e));
    ASSERT_EQ(records.size(), 3u);
    db.RemoveEntry(records[1]); // an older one: the newest still answers
    EXPECT_EQ(lookup("K1ABC"), "7");
    db.RemoveEntry(records[2]);
    EXPECT_EQ(lookup("K1ABC"), "5");
    db.Learn("K1ABC", "9");
    EXPECT_EQ(lookup("K1ABC", 1), "9");
    db.RemoveEntry(records[0]);
    EXPECT_EQ(lookup("K1ABC"), "-");
    EXPECT_EQ(lookup("W1AW"), "05");
    EXPECT_EQ(db.Entries().size(), 1u);
}

// As many calls as a big log teaches, many of them forgotten again in a scattered order:
// every call still answers with its own exchange, the ones gone with none, and the walk
// over the entries keeps the order they came in.
TEST_F(ExchangeDb, ManyLearntCallsComeAndGoEachWithItsOwnExchange)
{
    putDatabase(record("K1ABC", "5") + record("W1AW", "05"));
    ASSERT_EQ(DTB_load("TEST"), 1);
    CExchangeData& db = *DTB_get();
    constexpr int kCalls = 30000;
    auto callOf = [](int n) { return "K" + std::to_string(n) + "X"; };
    auto exchangeOf = [](int n) { return std::to_string(n % 40 + 1); };
    for (int n = 0; n < kCalls; ++n)
        db.Learn(callOf(n).c_str(), exchangeOf(n).c_str());
    for (int n = 0; n < kCalls; ++n)
        if (n % 3 == 0 || n % 17 == 5)
            db.Forget(callOf(n).c_str());
    size_t kept = 0;
    for (int n = 0; n < kCalls; ++n) {
        const bool gone = n % 3 == 0 || n % 17 == 5;
        kept += gone ? 0 : 1;
        ASSERT_EQ(lookup(callOf(n).c_str()), gone ? "-" : exchangeOf(n)) << n;
    }
    EXPECT_EQ(lookup("K1ABC"), "5");
    EXPECT_EQ(db.Entries().size(), kept + 2);
    std::vector<std::string> walked;
    for (const tagDBENTRY& e : db.Entries())
        walked.push_back(e.szCallsign);
    ASSERT_EQ(walked.size(), kept + 2);
    EXPECT_EQ(walked[0], "K1ABC");
    EXPECT_EQ(walked[1], "W1AW");
    EXPECT_EQ(walked[2], callOf(1));
    EXPECT_EQ(walked.back(), callOf(kCalls - 1));
    // A call learnt again after it went comes back at the end of the walk.
    db.Learn(callOf(0).c_str(), "9");
    EXPECT_EQ(lookup(callOf(0).c_str()), "9");
    size_t at = 0, position = 0;
    for (const tagDBENTRY& e : db.Entries()) {
        if (e.szCallsign == callOf(0))
            position = at;
        ++at;
    }
    EXPECT_EQ(position, kept + 2);
}

TEST_F(ExchangeDb, LogQsosTeachTheFieldTheContestExchanges)
{
    tagQSO_v4 q {};
    std::strcpy(q.szLoggedCall, "K1ABC");
    std::strcpy(q.szRcvd, "599ABC");
    std::strcpy(q.szRcvd2, "JN45");
    std::strcpy(q.szMiscInfo, "EU005");
    using F = RulesLearntField;
    struct Case {
        int contest, modeCategory; // whose rule set names the field
        F field;
        const char* learnt;
    } cases[] = {{1, 0, F::Exchange2, "JN45"},        {105, 0, F::MiscInfo, "EU005"},
                 {104, 0, F::WholeExchange, "599ABC"}, {4, 0, F::AfterReport, "ABC"},
                 {200, 3, F::MiscInfoInRtty, "EU005"}, {200, 0, F::MiscInfoInRtty, "ABC"},
                 {400, 0, F::None, "-"}};
    for (const auto& c : cases) {
        ASSERT_EQ(RULES_create(c.contest, c.modeCategory), 1);
        EXPECT_EQ(RULES_getLearntField(), c.field) << c.contest;
        auto rules = std::make_unique<DatabaseRules>();
        rules->learnt = c.field;
        m_rules = rules.get();
        RULES_setCurrent(std::move(rules));
        DTB_load("");
        LOG_getHeader()->nContestId = c.contest;
        LOG_getHeader()->nModeCategoryId = c.modeCategory;
        DTB_learnFromQso(&q);
        EXPECT_EQ(lookup("K1ABC", 1), c.learnt) << c.contest;
        DTB_forgetQso(&q);
        EXPECT_EQ(lookup("K1ABC"), "-") << c.contest;
        DTB_free();
    }
    LOG_getHeader()->nModeCategoryId = 0;
    m_rules->learnt = F::Exchange2;

    // A contest without a database name and without an age exchange learns nothing.
    DTB_load("");
    LOG_getHeader()->nContestId = 1;
    m_rules->strExchangeDbName.clear();
    DTB_learnFromQso(&q);
    EXPECT_EQ(lookup("K1ABC"), "-");
    m_rules->bAgeExchange = 1;
    DTB_learnFromQso(&q);
    EXPECT_EQ(lookup("K1ABC"), "JN45");
}

// A log's QSOs are learnt in batches: the database ends as one taught call by call, in the
// QSOs' order, whatever a batch holds (a call twice, a call new to the index), and what
// waits is not taught to the next log's database.
TEST_F(ExchangeDb, LogQsosLearntInBatchesTeachAsOneByOne)
{
    DTB_load("");
    CExchangeData oneByOne;
    oneByOne.Load("");
    tagQSO_v4 q {};
    for (int n = 0; n < 1000; ++n) {
        std::snprintf(q.szLoggedCall, sizeof q.szLoggedCall, "K%dX", n % 7 == 0 ? n : n % 150);
        std::snprintf(q.szRcvd2, sizeof q.szRcvd2, "%d", n % 40 + 1);
        DTB_learnFromQso(&q);
        oneByOne.Learn(q.szLoggedCall, q.szRcvd2);
        if (n % 97 == 0) {
            DTB_forgetQso(&q);
            oneByOne.Forget(q.szLoggedCall);
        }
    }
    auto entries = [](const CExchangeData& db) {
        std::vector<std::string> out;
        for (const tagDBENTRY& e : db.Entries())
            out.push_back(std::string(e.szCallsign) + " " + e.szLearntExchange + " " + std::to_string(e.nLearntCount));
        return out;
    };
    EXPECT_EQ(entries(*DTB_get()), entries(oneByOne));
    EXPECT_EQ(lookup("K994X"), "35");

    std::strcpy(q.szLoggedCall, "K1NEXT");
    DTB_learnFromQso(&q);
    DTB_load("");
    EXPECT_EQ(lookup("K1NEXT"), "-");
}

TEST_F(ExchangeDb, SaveLeavesOutUnsureAndRefusedExchanges)
{
    putDatabase(record("K1ABC", "FN42AB") + record("K2ABC", "FN42AB") + record("K3ABC", "5") + record("K4ABC", "5?5") +
                record("K5ABC", "5"));
    ASSERT_EQ(DTB_load("TEST"), 1);
    CExchangeData& db = *DTB_get();
    db.Learn("K1ABC", "FN42");  // the longer locator stays in a locator contest
    db.Learn("K2ABC", "FN43");
    db.Learn("K3ABC", "5?");    // unsure: the entry is not written at all
    db.Learn("K5ABC", "BAD");   // refused by the rule set: not written
    m_rules->bLocatorContest = 1;
    // The record the cleaning refused goes back first, as it came.
    EXPECT_EQ(DTB_save(), 3);
    EXPECT_EQ(qxtest::readFile(dbPath()), record("K4ABC", "5?5") + record("K1ABC", "FN42AB") + record("K2ABC", "FN43"));
}

TEST_F(ExchangeDb, MissingUnwritableAndAbsentDatabases)
{
    // Nothing loaded: every question answers "not found".
    char out[8];
    EXPECT_EQ(DTB_lookup("K1ABC", out, 0), 0);
    EXPECT_EQ(DTB_save(), -1);
    EXPECT_EQ(DTB_backupCopy(), 0);
    EXPECT_EQ(DTB_getTotalCount(), 0);
    EXPECT_EQ(DTB_getPath(), "");
    tagQSO_v4 q {};
    std::strcpy(q.szLoggedCall, "K1ABC");
    DTB_learnFromQso(&q);
    DTB_forgetQso(&q);
    DTB_searchPartial("K1A", "", 10);
    EXPECT_EQ(DTB_getUniqueListCount(), 0);
    EXPECT_EQ(DTB_getBandEntryCount(5, 0), 0);

    // A missing file: loaded and empty; saving creates it (empty: 0 records).
    EXPECT_EQ(DTB_load("TEST"), 0);
    EXPECT_EQ(DTB_getPath(), "");
    EXPECT_EQ(DTB_save(), 0);
    EXPECT_EQ(DTB_getPath(), dbPath());
    EXPECT_EQ(qxtest::readFile(dbPath()), "");
    DTB_get()->Learn("K1ABC", "5");
    EXPECT_EQ(DTB_save(), 1);

    // An unwritable folder: the message, -1, and the file as it was.
    ::chmod(QxApp().GetDatabasePath().c_str(), 0555);
    DTB_get()->Learn("K2ABC", "6");
    const int result = DTB_save();
    ::chmod(QxApp().GetDatabasePath().c_str(), 0755);
    if (::geteuid() != 0) {
        EXPECT_EQ(result, -1);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "Error opening file " + dbPath() + ".\n\nOperation canceled!");
        EXPECT_EQ(qxtest::readFile(dbPath()), record("K1ABC", "5"));
    }
    m_rules->strExchangeDbName.clear();
    EXPECT_EQ(DTB_save(), -1);
}

TEST_F(ExchangeDb, BackupCopyIsNamedAfterTheUtcTime)
{
    struct tm utc {};
    utc.tm_year = 2024 - 1900;
    utc.tm_mon = 2;
    utc.tm_mday = 5;
    utc.tm_hour = 14;
    utc.tm_min = 7;
    utc.tm_sec = 9;
    EXPECT_EQ(DTB_makeBackupName("/data/databases/CQWW.DTB", timegm(&utc)), "/data/databases/CQWW_20240305140709.DTB");

    putDatabase(record("K1ABC", "5"));
    ASSERT_EQ(DTB_load("TEST"), 1);
    EXPECT_EQ(DTB_backupCopy(), 1);
    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QxApp().GetDatabasePath()))
        if (entry.path().filename().string().starts_with("TEST_")) {
            ++copies;
            EXPECT_EQ(qxtest::readFile(entry.path().string()), record("K1ABC", "5"));
        }
    EXPECT_EQ(copies, 1);
}

TEST_F(ExchangeDb, PartialSearchListsUniqueAndExactMatches)
{
    std::string file;
    for (const char* call : {"K1AAA", "K1AAB", "K1AAC", "K1AAD", "K1AAE", "K1AAF", "K1AAG", "K1AAH", "K1AAI", "W1AW"})
        file += record(call, "FN42");
    file += record("K1AA", "FN31");
    putDatabase(file);
    ASSERT_EQ(DTB_load("TEST"), 1);
    logState().qsos.clear();
    auto list = [] {
        std::vector<std::string> items;
        std::string item;
        for (int i = 0; DTB_getUniqueListItem(i, item); ++i)
            items.push_back(item);
        return items;
    };
    using List = std::vector<std::string>;

    DTB_searchPartial("1AW", "", 10);
    EXPECT_EQ(list(), (List {"[UNIQUE]", "W1AW"}));
    DTB_searchPartial("W1AW", "", 10);
    EXPECT_EQ(list(), (List {"W1AW"}));
    DTB_searchPartial("K1", "", 10); // shorter than the minimum of 3
    EXPECT_EQ(list(), List {});
    DTB_searchPartial("K1A?", "", 20);
    EXPECT_EQ(list().size(), 11u); // '?' matches any character; K1AA itself is as long as the pattern
    DTB_searchPartial("", "FN3", 20); // exchange only, while the new QSO is entered
    EXPECT_EQ(list(), (List {"[UNIQUE]", "K1AA"}));

    QxApp().WriteSettingBool(SECTION_CheckPartial, KEY_CheckPartial_LimitSearches, 1);
    DTB_searchPartial("K1AA", "", 5);
    EXPECT_EQ(list(), (List {"K1AA", "K1AAA", "K1AAB", "K1AAC", "K1AAD", "[...]"}));
    DTB_searchPartial("K1AA?", "", 5);
    EXPECT_EQ(list(), (List {"[UNIQUE]", "K1AAA", "K1AAB", "K1AAC", "K1AAD", "[...]"}));
    QxApp().WriteSettingBool(SECTION_CheckPartial, KEY_CheckPartial_LimitSearches, 0);

    // Log only: only learnt exchanges count.
    QxApp().WriteSettingBool(SECTION_CheckPartial, KEY_CheckPartial_LogOnlyChecked, 1);
    DTB_get()->Learn("K1AAB", "JO22");
    DTB_searchPartial("K1A", "", 10);
    EXPECT_EQ(list(), (List {"[UNIQUE]", "K1AAB"}));
    DTB_searchPartial("K1AAB", "JO22", 10); // both exact
    EXPECT_EQ(list(), (List {"K1AAB"}));
    QxApp().WriteSettingBool(SECTION_CheckPartial, KEY_CheckPartial_LogOnlyChecked, 0);
}

TEST_F(ExchangeDb, WorkedMultiplierSearchFillsBandAndModeLists)
{
    DTB_load("");
    logQso("K1ABC", 5, 0, "FN42");
    logQso("K2ABC", 5, 0, "FN42");
    logQso("K3ABC", 7, 1, "FN42AB");
    logQso("K4ABC", 5, 0, "FN42", QSO_FLAG_DUPE);
    logQso("K5ABC", 5, 0, "FN31");
    logQso("K1ABC", 5, 1, "FN42"); // the same call again in the same column is listed once
    logQso("K6ABC", 3, 0, "FN42"); // not a contest band

    DTB_searchWorkedMultipliers("FN42", 0);
    EXPECT_EQ(DTB_hasPartialMatches(), 1);
    EXPECT_EQ(DTB_getBandEntryCount(5, 0), 2);
    EXPECT_EQ(DTB_getBandEntryCount(7, 0), 0);
    std::string call;
    ASSERT_EQ(DTB_getBandEntry(5, 0, 1, call), 1);
    EXPECT_EQ(call, "K2ABC");
    EXPECT_EQ(DTB_getBandEntry(5, 0, 2, call), 0);

    DTB_searchWorkedMultipliers("FN42", 1);
    ASSERT_EQ(DTB_getBandEntryCount(7, 0), 1);
    DTB_getBandEntry(7, 0, 0, call);
    EXPECT_EQ(call, "K3ABC (FN42AB)");
    DTB_setPartialMatches(0);
    EXPECT_EQ(DTB_hasPartialMatches(), 0);
}
