// The contest configuration form without a window: the form flags of each kind of
// contest, text cleaning, the checks of OK in their order, the station profiles in the
// settings file, band plans, the duration and the working-conditions lines.
#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "log/store/log_header.h"
#include "platform/ini_store.h"
#include "rules/config/config_dialog_hooks.h"
#include "rules/config/contest_settings_form.h"
#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"
#include "rules/precedence.h"
#include "rules/rules_factory.h"
#include "rules/rules_tables.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

namespace {

// Drives the settings form as the dialog would, with no window: a test fills the form, calls one
// of its operations, then looks at the returned control id, the recorded message boxes or the
// settings file. The fixture gives each test its own temporary directory, a recorder that stands
// in for the message boxes and answers them, and a default-built form. Most tests start with
// valid(), which makes a form that OK accepts for an ordinary contest, and then spoil one member.
// Text questions go through the callback that answer() builds. A test that writes the settings
// file directly has to clear the profile cache before the form reads it.
struct ContestSettingsForm : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    CContestSettings form;

    // Runs after the members are built, so the form exists before the settings path points into
    // the temporary directory. The file itself is not created here: a test starts with no settings
    // unless it writes some. Clearing the cache keeps entries read by an earlier test from
    // answering for this one.
    void SetUp() override
    {
        SETTINGS_initNames();
        QxApp().SetIniPath(dir.file("qx.ini"));
        platform::clearProfileCache();
    }
    // Reads the raw text on disk, past the settings store, so a test can tell that nothing at all
    // was written. A file not yet created reads as an empty string.
    std::string ini() const { return qxtest::readFile(dir.file("qx.ini")); }
    // Goes through the application's settings with an empty default, so an absent key and a key
    // with no value look the same here. Tests that must tell them apart list the section instead.
    std::string read(const char* section, const char* key) const
    {
        std::string value;
        QxApp().GetSettingStringByName(section, key, "", value);
        return value;
    }
    // Contest and mode are set before OnContestChanged because the form flags are worked out from
    // both. The texts follow the call, so they hold whatever the contest. "100" also fills the
    // power box where it is labelled as a license year or an operator name, which keeps those
    // contests acceptable. Members not named here keep their value, so a test that reuses the form
    // resets it first.
    void valid(int contest)
    {
        form.nContestId = contest;
        form.nModeCategory = QX_MODECATEGORY_CW;
        form.OnContestChanged();
        form.strCallsign = "F5XYZ";
        form.strGrid = "JN18EU";
        form.strExchange = "14";
        form.strExchange2 = "XX";
        form.strPower = "100";
    }
    // An input dialog that answers once with the given text, or cancels.
    static ContestSettingsAskText answer(const char* text, int* asked = nullptr, std::string* prompt = nullptr)
    {
        // The pointers are captured by value, so the counter and the prompt string must outlive
        // the callback. The count goes up for a cancelled question too, which lets a test prove
        // that a question was asked or was not.
        return [=](const std::string&, const std::string& p, std::string& value) {
            if (asked)
                ++*asked;
            // Joins the question and the text already in the box with a bar, so one comparison
            // checks both: "...:|Home" means Home was offered, and a bar at the end means the box
            // was empty.
            if (prompt)
                *prompt = p + "|" + value;
            // A null text plays Cancel and leaves the value alone, while an empty text plays OK on
            // an empty box. Renaming treats the two differently: the first changes nothing, the
            // second leads to deletion.
            if (!text)
                return false;
            value = text;
            return true;
        };
    }
};

TEST_F(ContestSettingsForm, FlagsFollowTheOptionLettersOfTheContestKind)
{
    // The last three rows separate two kinds of zero. A known contest without letters gets no
    // flags at all, while the heading row and the unknown id 98765 fall back to an exchange that
    // is shown and required.
    struct Case {
        int contest, mode;
        int required, second, grid, shown;
    } cases[] = {
        {QX_CONTEST_CQWW_DX, QX_MODECATEGORY_CW, 1, 0, 0, 1},      // "Z"
        {QX_CONTEST_CQWW_DX, QX_MODECATEGORY_RTTY, 1, 1, 0, 1},    // CQ WW RTTY: zone and state
        {QX_CONTEST_CQWW_DX, QX_MODECATEGORY_MIXED, 1, 0, 0, 1},
        {QX_CONTEST_EU_SPRINT, QX_MODECATEGORY_CW, 1, 0, 0, 1},    // "Z": the name
        {QX_CONTEST_NAQP, QX_MODECATEGORY_CW, 1, 0, 0, 1},         // "Z": the name is the Op. name box's
        {QX_CONTEST_NAQP, QX_MODECATEGORY_RTTY, 1, 0, 0, 1},       // only 200 looks at the mode
        {QX_CONTEST_NAC, QX_MODECATEGORY_CW, 0, 0, 1, 0},          // "G": the locator alone
        {QX_CONTEST_IARU_VHF, QX_MODECATEGORY_CW, 1, 0, 1, 1},     // "ZG"
        {QX_CONTEST_THF_EU, QX_MODECATEGORY_CW, 0, 0, 1, 1},       // "SG": empty sends serial numbers
        {QX_CONTEST_STEW_PERRY, QX_MODECATEGORY_CW, 0, 0, 1, 0},   // "G"
        {QX_CONTEST_LOTW, QX_MODECATEGORY_CW, 0, 0, 0, 1},         // "Y": shown, not required
        {QX_CONTEST_DXPEDITION_HF, QX_MODECATEGORY_CW, 0, 0, 0, 0}, // no letters
        {QX_CONTEST_KIND_HEADING, QX_MODECATEGORY_CW, 1, 0, 0, 1}, // not a kind
        {98765, QX_MODECATEGORY_CW, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        const tagCONTEST_FORM_FLAGS f = CONTESTCFG_getFormFlags(c.contest, c.mode);
        EXPECT_EQ(f.nExchangeRequired, c.required) << c.contest << "/" << c.mode;
        EXPECT_EQ(f.nExchange2Required, c.second) << c.contest << "/" << c.mode;
        EXPECT_EQ(f.nGridRequired, c.grid) << c.contest << "/" << c.mode;
        EXPECT_EQ(f.nExchangeShown, c.shown) << c.contest << "/" << c.mode;
        // The expected explanation depends on the contest alone: the three CQ WW rows share 59300
        // although RTTY adds a second box. A contest whose exchange is optional can still have
        // one, as LOTW does, and the rows with no letters or no known kind expect 0.
        const unsigned explanation = c.contest == QX_CONTEST_CQWW_DX  ? 59300u
                                     : c.contest == QX_CONTEST_LOTW   ? 59319u
                                     : c.contest == QX_CONTEST_IARU_VHF ? 59322u
                                     : c.contest == QX_CONTEST_THF_EU ? 59323u
                                     : c.contest == QX_CONTEST_EU_SPRINT ? 59461u
                                     : c.contest == QX_CONTEST_NAQP ? 59315u
                                     : c.contest == QX_CONTEST_NAC ? 59326u
                                     : c.contest == QX_CONTEST_STEW_PERRY ? 59467u
                                                                        : 0u;
        EXPECT_EQ(f.nExplanationId, explanation) << c.contest;
    }
}

// Every contest whose rules are built and whose exchange the dialog shows has its "?":
// a string that exists and says what the station sends. Contests still to come have none.
TEST_F(ContestSettingsForm, EveryBuiltContestExplainsItsExchange)
{
    int shown = 0, explained = 0;
    for (int row = 0; row < RULES_getDxpeditionRowCount(); ++row) {
        const int contest = RULES_getDxpeditionKey(row);
        if (contest == QX_CONTEST_KIND_HEADING)
            continue;
        const tagCONTEST_FORM_FLAGS f = CONTESTCFG_getFormFlags(contest, QX_MODECATEGORY_CW);
        // Added before the skip below, so a contest that shows its exchange but whose rules are
        // not available still counts. One such contest would leave shown one above explained and
        // fail the comparison after the loop. This relies on the flag being 0 or 1.
        shown += f.nExchangeShown;
        if (!RULES_isContestIdAvailable(contest) || !f.nExchangeShown) {
            // A contest asking its locator alone may explain the Grid Square box.
            if (!f.nGridRequired) {
                EXPECT_EQ(f.nExplanationId, 0u) << contest;
            }
            continue;
        }
        ASSERT_NE(f.nExplanationId, 0u) << contest;
        std::string text = CONTESTCFG_getExplanation(f);
        ASSERT_FALSE(text.empty()) << contest;
        // Lower case lets one search match a sentence that opens with "Send" as well as "sent"
        // further on. The cast matters because tolower is undefined for a negative char, which a
        // byte above 127 becomes where char is signed.
        for (char& ch : text)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_NE(text.find("sen"), std::string::npos) << contest << ": " << text; // send, sent
        ++explained;
    }
    // Every contest whose exchange the dialog shows: all but the two DXpeditions and the
    // contests that take only a grid square.
    EXPECT_EQ(explained, shown);
    // The zone contests say which zone, the serial-number contests what to enter.
    struct Case {
        int contest;
        const char* words;
    } cases[] = {{QX_CONTEST_CQWW_DX, "CQ zone"}, {QX_CONTEST_SA_10, "CQ zone"}, {QX_CONTEST_IARU_HF, "ITU zone"},
                 {QX_CONTEST_RRTC, "ITU zone"},   {QX_CONTEST_CQWW_WPX, "serial number"},
                 {QX_CONTEST_WAEDC, "serial number"}, {QX_CONTEST_ARRL_DX, "power"},
                 {QX_CONTEST_ARRL_160, "section"}};
    for (const Case& c : cases)
        EXPECT_NE(CONTESTCFG_getExplanation(CONTESTCFG_getFormFlags(c.contest, QX_MODECATEGORY_CW)).find(c.words),
                  std::string::npos)
            << c.contest;
}

TEST_F(ContestSettingsForm, PowerLabelRequiredPowerTextAndDurationByContest)
{
    // In these rows the text is required just where the box has a label other than "Power:",
    // because it then holds something the contest needs. The labels are compared exactly,
    // including the colon that "Op. name" lacks. The duration belongs to the two DXpedition rows.
    struct Case {
        int contest;
        const char* label;
        bool powerRequired, days;
    } cases[] = {
        {QX_CONTEST_ARRL_SWEEPSTAKES, "License year:", true, false},
        {QX_CONTEST_NAQP, "Op. name", true, false},
        {QX_CONTEST_NA_SPRINT, "Op. name", true, false},
        {QX_CONTEST_NCCC_SPRINT, "Op. name", true, false},
        {QX_CONTEST_CQWW_DX, "Power:", false, false},
        {QX_CONTEST_ARRL_FD, "Power:", false, false},
        {QX_CONTEST_DXPEDITION_HF, "Power:", false, true},
        {QX_CONTEST_DXPEDITION_VHF, "Power:", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CONTESTCFG_getPowerLabel(c.contest), c.label) << c.contest;
        EXPECT_EQ(CONTESTCFG_requiresPowerText(c.contest), c.powerRequired) << c.contest;
        EXPECT_EQ(CONTESTCFG_hasDuration(c.contest), c.days) << c.contest;
    }
}

TEST_F(ContestSettingsForm, CleanTextsTrimsAndMakesTheStationNameOneWord)
{
    struct Case {
        const char* typed;
        const char* stored;
    } names[] = {
        {"A B@C", "A_B_C"}, {"  STN2  ", "STN2"}, {"~RUN", "_RUN"}, {"R~N", "R~N"},
        {"M\xE9ri", "M_ri"}, {"A\tB", "A_B"},    {"", ""},
    };
    // Trimming has to come before the replacement, or "  STN2  " would become "__STN2__". Inside
    // the name a blank, a tab, "@" or a byte outside ASCII turns into one underscore each. A tilde
    // is replaced at the front but kept in the middle: "~RUN" gives "_RUN" and "R~N" stays.
    for (const Case& c : names) {
        form.strStationName = c.typed;
        form.CleanTexts();
        EXPECT_EQ(form.strStationName, c.stored) << c.typed;
    }
    form.strName = "  Jean Dupont ";
    form.strOperators = " F5XYZ F6ABC ";
    form.strGrid = "JN18EU  ";
    form.CleanTexts();
    EXPECT_EQ(form.strName, "Jean Dupont");
    EXPECT_EQ(form.strGrid, "JN18EU");
    EXPECT_EQ(form.strOperators, " F5XYZ F6ABC "); // the operators are left as typed
}

TEST_F(ContestSettingsForm, OkRefusesInOrderAndNamesTheControl)
{
    // Each row starts from an accepted form and spoils it through a function without captures; the
    // expected value is the control OK names, or 0 when it accepts. Locators fail on letters as
    // well as on length: a subsquare letter runs from A to X, so JN18EZ is refused although it has
    // six characters.
    struct Case {
        const char* what;
        int contest;
        void (*change)(CContestSettings&);
        int refused;
    } cases[] = {
        {"valid", QX_CONTEST_CQWW_DX, [](CContestSettings&) {}, 0},
        {"heading row", QX_CONTEST_KIND_HEADING, [](CContestSettings&) {}, IDC_CS_CONTEST},
        {"heading before a bad call", QX_CONTEST_KIND_HEADING, [](CContestSettings& f) { f.strCallsign = "X"; },
         IDC_CS_CONTEST},
        {"bad call", QX_CONTEST_CQWW_DX, [](CContestSettings& f) { f.strCallsign = "F5"; }, IDC_CS_CALLSIGN},
        {"empty call", QX_CONTEST_CQWW_DX, [](CContestSettings& f) { f.strCallsign = "  "; }, IDC_CS_CALLSIGN},
        {"bad call before bad grid", QX_CONTEST_CQWW_DX,
         [](CContestSettings& f) {
             // Both members are wrong here, and the expected control is the call sign: the checks
             // stop at the first failure, so the user is sent to one box at a time.
             f.strCallsign = "F5?";
             f.strGrid = "ZZ";
         },
         IDC_CS_CALLSIGN},
        {"short grid", QX_CONTEST_CQWW_DX, [](CContestSettings& f) { f.strGrid = "JN1"; }, IDC_CS_GRID},
        {"bad subsquare", QX_CONTEST_CQWW_DX, [](CContestSettings& f) { f.strGrid = "JN18EZ"; }, IDC_CS_GRID},
        {"no grid, not needed", QX_CONTEST_CQWW_DX, [](CContestSettings& f) { f.strGrid.clear(); }, 0},
        {"no grid, needed", QX_CONTEST_IARU_VHF, [](CContestSettings& f) { f.strGrid.clear(); }, IDC_CS_GRID},
        {"grid before exchange", QX_CONTEST_IARU_VHF,
         [](CContestSettings& f) {
             f.strGrid.clear();
             f.strExchange.clear();
         },
         IDC_CS_GRID},
        {"no exchange", QX_CONTEST_CQWW_DX, [](CContestSettings& f) { f.strExchange = " "; }, IDC_CS_EXCHANGE},
        {"optional exchange", QX_CONTEST_LOTW, [](CContestSettings& f) { f.strExchange.clear(); }, 0},
        // EU Sprint: the name the station sends, one word; its serial number is the program's.
        {"a serial for the name", QX_CONTEST_EU_SPRINT, [](CContestSettings& f) { f.strExchange = "001"; },
         IDC_CS_EXCHANGE},
        {"a serial and the name", QX_CONTEST_EU_SPRINT, [](CContestSettings& f) { f.strExchange = "001 HANS"; },
         IDC_CS_EXCHANGE},
        {"the name", QX_CONTEST_EU_SPRINT,
         [](CContestSettings& f) {
             // Blanks around the name are ignored, whereas "001 HANS" above is refused because it
             // holds more than the name. The emptied second box shows that EU Sprint does not ask
             // for it.
             f.strExchange = " HANS ";
             f.strExchange2.clear();
         },
         0},
        // CQ WW RTTY: the state or province comes from the USA and Canada; elsewhere the
        // second box stays empty.
        {"no second exchange from the USA", QX_CONTEST_CQWW_DX,
         [](CContestSettings& f) {
             f.strCallsign = "K1XYZ";
             f.nModeCategory = QX_MODECATEGORY_RTTY;
             // valid() worked the flags out for CW, where CQ WW has no second exchange. Without
             // this call the form would keep those flags after the change to RTTY, and the empty
             // second box would be accepted.
             f.OnContestChanged();
             f.strExchange2.clear();
         },
         IDC_CS_EXCHANGE2},
        {"no second exchange from Canada", QX_CONTEST_CQWW_DX,
         [](CContestSettings& f) {
             f.strCallsign = "VE3XYZ";
             f.nModeCategory = QX_MODECATEGORY_RTTY;
             f.OnContestChanged();
             f.strExchange2.clear();
         },
         IDC_CS_EXCHANGE2},
        {"no second exchange from France", QX_CONTEST_CQWW_DX,
         [](CContestSettings& f) {
             // The call sign is still F5XYZ from valid(). The flag for the second exchange is set
             // by the mode here as well, so it is the station's country that lets the empty box
             // through.
             f.nModeCategory = QX_MODECATEGORY_RTTY;
             f.OnContestChanged();
             f.strExchange2.clear();
         },
         0},
        {"no second exchange from Hawaii", QX_CONTEST_CQWW_DX,
         [](CContestSettings& f) {
             // KH6 is a DXCC entity of its own, so Hawaii does not count as the USA here although
             // it is a state, and the empty second box is accepted.
             f.strCallsign = "KH6XYZ";
             f.nModeCategory = QX_MODECATEGORY_RTTY;
             f.OnContestChanged();
             f.strExchange2.clear();
         },
         0},
        {"second exchange not asked", QX_CONTEST_CQWW_DX, [](CContestSettings& f) { f.strExchange2.clear(); }, 0},
        {"second exchange not asked either", QX_CONTEST_NAQP, [](CContestSettings& f) { f.strExchange2.clear(); },
         0},
        {"exchange before second", QX_CONTEST_CQWW_DX,
         [](CContestSettings& f) {
             f.nModeCategory = QX_MODECATEGORY_RTTY;
             f.OnContestChanged();
             f.strExchange.clear();
             f.strExchange2.clear();
         },
         IDC_CS_EXCHANGE},
        {"no license year", QX_CONTEST_ARRL_SWEEPSTAKES, [](CContestSettings& f) { f.strPower = " "; }, IDC_CS_POWER},
        {"no operator name", QX_CONTEST_NCCC_SPRINT, [](CContestSettings& f) { f.strPower.clear(); }, IDC_CS_POWER},
        {"power not asked", QX_CONTEST_CQWW_DX, [](CContestSettings& f) { f.strPower.clear(); }, 0},
    };
    for (const Case& c : cases) {
        // A fresh form drops the mode, texts and flags left by the row before. The message
        // recorder is not reset, so the boxes of the whole table pile up in row order for the
        // comparison below.
        form = CContestSettings{};
        valid(c.contest);
        c.change(form);
        EXPECT_EQ(form.CheckForOk(), c.refused) << c.what;
    }
    // No square offered; an empty box the contest requires is named, then explained; EU
    // Sprint's wrong names show the explanation.
    const auto named = [](const std::string& box, unsigned explanation) {
        // The box name is the dialog's label without its colon: "License year:" on screen becomes
        // "License year" in the message. The explanation of the contest follows after a blank
        // line.
        return "\"" + box + "\" is needed for this contest.\n\n" + RULES_getExplanationText(explanation);
    };
    // Ten messages for more than ten refusals: the heading row, the wrong or empty call signs and
    // the malformed locators are refused without a box, so they have no entry. The entries follow
    // the order of the table, and a new row that shows a message needs its text inserted at the
    // same place.
    const std::vector<std::string> told = {named("Grid Square", 59322),
                                           named("Grid Square", 59322),
                                           named("Exchange", 59300),
                                           RULES_getExplanationText(59461),
                                           RULES_getExplanationText(59461),
                                           named("Exchange (second box)", 59300),
                                           named("Exchange (second box)", 59300),
                                           named("Exchange", 59300),
                                           named("License year", 59312),
                                           named("Op. name", 59317)};
    // Stops the test on a different count, because the loop below indexes the recorded boxes by
    // the expected list and would read past the end if there were fewer.
    ASSERT_EQ(boxes.boxes.size(), told.size());
    for (size_t i = 0; i < told.size(); ++i)
        EXPECT_EQ(boxes.boxes[i].text, told[i]) << i;
}

TEST_F(ContestSettingsForm, FourCharacterSquareIsOfferedAsItsCentre)
{
    valid(QX_CONTEST_CQWW_DX);
    form.strGrid = "JN18";
    // The answer must be queued before the check, which asks while it runs. No refuses the form
    // and leaves the short locator as typed, so the user can complete it.
    boxes.answers = {platform::IDNO};
    EXPECT_EQ(form.CheckForOk(), IDC_CS_GRID);
    EXPECT_EQ(form.strGrid, "JN18");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The centre of a square lies where four subsquares meet. The letters A to X make 24 steps,
    // and L is the twelfth, so the north-east corner of LL is the exact middle. JN18 therefore
    // becomes JN18LL.
    EXPECT_EQ(boxes.boxes[0].text, "QX needs the full 6-characters locator.\nDo you want to configure the locator "
                                   "with JN18LL, which corresponds to the center?");
    EXPECT_EQ(boxes.boxes[0].flags & platform::MB_TYPEMASK, unsigned(platform::MB_YESNO));

    // Yes changes the member itself and lets the same check go on to acceptance, so the caller
    // need not press OK again.
    boxes.answers = {platform::IDYES};
    EXPECT_EQ(form.CheckForOk(), 0);
    EXPECT_EQ(form.strGrid, "JN18LL");

    // Not a square: nothing is offered.
    form.strGrid = "ZZ18";
    // The first letters of a locator run from A to R, so ZZ18 has the right shape but names no
    // square. The box count stays at two, the No and the Yes above, which shows that this refusal
    // is silent.
    EXPECT_EQ(form.CheckForOk(), IDC_CS_GRID);
    EXPECT_EQ(boxes.boxes.size(), 2u);
    EXPECT_FALSE(form.NeedsFieldDayClass());
    // The answer follows the contest id directly: it changes here without a call to
    // OnContestChanged.
    form.nContestId = QX_CONTEST_ARRL_FD;
    EXPECT_TRUE(form.NeedsFieldDayClass());
}

// Profile number n lives in section StationInfo followed by n. The name given to the profile is a
// seventeenth key, StationInfoName, written ahead of the sixteen station details. It also decides
// the caption: without it the button shows "Station 2".
TEST_F(ContestSettingsForm, SavingAProfileAsksForANameAndWritesTheSixteenKeys)
{
    valid(QX_CONTEST_CQWW_DX);
    form.strName = " Jean ";
    form.strAddress1 = "1 rue";
    form.strCountry = "France";
    form.strStateProvince = "75";
    form.strOperators = "F5XYZ"; // not part of a profile
    EXPECT_EQ(form.GetStationCaption(2), "Station 2");
    EXPECT_FALSE(form.IsStationDefined(2));

    // Cancelled or empty name: nothing is written.
    int asked = 0;
    // The first call cancels and the second confirms an empty name. Both ask, which makes two
    // questions, and both return false before anything reaches the disk, so the file is still
    // missing.
    EXPECT_FALSE(form.SaveStation(2, answer(nullptr, &asked)));
    EXPECT_FALSE(form.SaveStation(2, answer("", &asked)));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ini(), "");

    std::string prompt;
    EXPECT_TRUE(form.SaveStation(2, answer("Home", &asked, &prompt)));
    EXPECT_EQ(prompt, "Enter a name or a callsign for this station:|");
    // The section is compared as an ordered list, so the order of the keys is checked too. Empty
    // members are written as empty keys and not left out, which is what clears an old value when a
    // profile is saved over another.
    const auto keys = platform::getProfileSection("StationInfo2", QxApp().GetIniPath());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"StationInfoName", "Home"}, {"Address1", "1 rue"},  {"Address2", ""},       {"Address3", ""},
        {"Callsign", "F5XYZ"},       {"Name", "Jean"},        {"Gridsquare", "JN18EU"}, {"Club", ""},
        {"EMail", ""},               {"AddressCity", ""},     {"AddressState", ""},  {"AddressZip", ""},
        {"AddressCountry", "France"}, {"DxccPrefix", ""},     {"WazZone", ""},       {"ItuZone", ""},
        {"StateProvinceOther", "75"},
    };
    EXPECT_EQ(keys, expected);
    // Exactly one section exists after the save, so the operators have not been stored under
    // another heading either.
    EXPECT_EQ(platform::getProfileSectionNames(QxApp().GetIniPath()), std::vector<std::string>{"StationInfo2"});
    EXPECT_EQ(form.GetStationCaption(2), "Home");
    EXPECT_TRUE(form.IsStationDefined(2));

    // A named profile is overwritten without a question.
    form.strCallsign = "TM5X";
    // The callback would cancel if it were called, so success together with a count still at 3
    // proves that no question was asked. The name already in the file is kept while the details
    // are replaced.
    EXPECT_TRUE(form.SaveStation(2, answer(nullptr, &asked)));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(read("StationInfo2", "Callsign"), "TM5X");
    EXPECT_EQ(read("StationInfo2", "StationInfoName"), "Home");
}

TEST_F(ContestSettingsForm, LoadingAProfileReplacesTheStationDetailsOnly)
{
    qxtest::writeFile(dir.file("qx.ini"), "[StationInfo4]\nStationInfoName=Club\nCallsign=F6KAB\nGridsquare=IN94\n"
                                          "Name= Radio Club \nEMail=club@example.org\n");
    platform::clearProfileCache();
    valid(QX_CONTEST_CQWW_DX);
    form.strAddress1 = "kept?";
    form.strOperators = "F5XYZ";
    form.strPower = "100";
    // The four-character locator arrives as stored: loading does not check or complete it, and
    // that is left to OK. The members outside the profile, such as operators, power and exchange,
    // keep what the user typed for this contest.
    form.LoadStation(4);
    EXPECT_EQ(form.strCallsign, "F6KAB");
    EXPECT_EQ(form.strGrid, "IN94");
    EXPECT_EQ(form.strName, "Radio Club"); // the settings store trims values
    EXPECT_EQ(form.strEmail, "club@example.org");
    EXPECT_EQ(form.strAddress1, ""); // an absent key empties the member
    EXPECT_EQ(form.strOperators, "F5XYZ");
    EXPECT_EQ(form.strPower, "100");
    EXPECT_EQ(form.strExchange, "14");
}

TEST_F(ContestSettingsForm, RenamingAndDeletingProfiles)
{
    qxtest::writeFile(dir.file("qx.ini"), "[StationInfo1]\nStationInfoName=Home\nCallsign=F5XYZ\n"
                                          "[StationInfo3]\nStationInfoName=Field\nCallsign=F5XYZ/P\n");
    platform::clearProfileCache();

    // A profile never saved cannot be renamed.
    int asked = 0;
    // The missing profile is noticed before the question, so the callback is not called and the
    // user gets a message in its place.
    form.RenameStation(2, answer("X", &asked));
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "You need to create a station by saving it before renaming.");

    std::string prompt;
    // The current name is offered in the box, which the recorded prompt shows after the bar.
    // Renaming changes that one key; the call sign beside it stays.
    form.RenameStation(1, answer("Home QTH", &asked, &prompt));
    EXPECT_EQ(prompt, "Enter a name or a callsign for this station (or empty to delete it):|Home");
    EXPECT_EQ(read("StationInfo1", "StationInfoName"), "Home QTH");
    EXPECT_EQ(read("StationInfo1", "Callsign"), "F5XYZ");

    // A snapshot of the whole file catches any change at all. It must survive two ways out:
    // cancelling the question, and confirming an empty name but then answering No to the deletion.
    const std::string before = ini();
    form.RenameStation(3, answer(nullptr)); // cancelled
    boxes.answers = {platform::IDNO};
    form.RenameStation(3, answer("")); // empty, then No
    EXPECT_EQ(ini(), before);
    EXPECT_EQ(boxes.boxes.back().text, "Do you really want to delete this station?");

    boxes.answers = {platform::IDYES};
    // An empty name and a Yes remove the whole section, not just the name, so the call sign goes
    // as well. The caption falls back to the numbered one and the other profile is untouched.
    form.RenameStation(3, answer(""));
    EXPECT_EQ(platform::getProfileSectionNames(QxApp().GetIniPath()), std::vector<std::string>{"StationInfo1"});
    EXPECT_FALSE(form.IsStationDefined(3));
    EXPECT_EQ(form.GetStationCaption(3), "Station 3");
}

TEST_F(ContestSettingsForm, AProfileTheSettingsFileRefusesIsReported)
{
    // The settings file sits below a plain file: no write can succeed.
    qxtest::writeFile(dir.file("blocker"), "");
    // A path that uses a plain file as a directory fails on opening with the system error "Not a
    // directory", whatever rights the user has. That gives the test a fixed cause to look for in
    // the message.
    QxApp().SetIniPath(dir.file("blocker/qx.ini"));
    valid(QX_CONTEST_CQWW_DX);
    // A name is given, so the false result comes from the failed write and not from a cancelled
    // question. The message carries the operation, the cause and the path.
    EXPECT_FALSE(form.SaveStation(1, answer("Home")));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "[CContestSettingsDlg::OnSaveStation]\nProblem writing file, cause:\nNot a "
                                   "directory\n\n" + dir.file("blocker/qx.ini"));
    EXPECT_EQ(boxes.boxes[0].flags & platform::MB_ICONMASK, unsigned(platform::MB_ICONERROR));
    form.SetDefaultPowerClass(QX_POWERCLASS_QRP);
    EXPECT_EQ(boxes.boxes.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the operation's name without fixing the rest.
    EXPECT_EQ(boxes.boxes[1].text.rfind("[CContestSettingsDlg::OnBnClickedSetDefault]\n", 0), 0u);
}

TEST_F(ContestSettingsForm, DefaultPowerClassGoesToTheStationSection)
{
    form.SetDefaultPowerClass(QX_POWERCLASS_QRP);
    // The section has no number, which keeps this default apart from the numbered profiles. The
    // class is stored as its numeric value, so giving the constant another number would change the
    // meaning of settings files already written.
    EXPECT_EQ(ini(), "[StationInfo]\nDefaultPowerClass=2\n");
}

TEST_F(ContestSettingsForm, BandPlansWithoutTitleAreLeftOutAndPlanZeroIsTheFallback)
{
    qxtest::writeFile(dir.file("qx.ini"), "[BandPlan1]\nTitle=Contest\n[BandPlan2]\nTitle=\n[BandPlan3]\nTitle=SO2R\n"
                                          "[BandPlan9]\nTitle=Last\n");
    platform::clearProfileCache();
    const std::vector<std::pair<int, std::string>> expected = {{0, "Default"}, {1, "Contest"}, {3, "SO2R"}, {9, "Last"}};
    // FillBandPlans both returns the list and corrects nBandPlan. A number in the list must
    // survive the call, including 0, which is listed as "Default" although the file has no section
    // for it.
    for (int member : {3, 9, 0}) {
        form.nBandPlan = member;
        EXPECT_EQ(form.FillBandPlans(), expected);
        EXPECT_EQ(form.nBandPlan, member);
    }
    // Plan 2 has an empty title, and 5 and 10 have no section, so none of them is in the list. The
    // form goes back to plan 0, which the list contains whatever the file holds, and so the
    // selection has an entry to show.
    for (int hidden : {2, 5, 10}) {
        form.nBandPlan = hidden;
        form.FillBandPlans();
        EXPECT_EQ(form.nBandPlan, 0) << hidden;
    }
    qxtest::writeFile(dir.file("qx.ini"), "[BandPlan0]\nTitle=Mine\n");
    // The file was replaced without going through the settings store, so cached sections would
    // still give the old titles. Afterwards plan 0 shows its own title in place of "Default", and
    // the other plans are gone.
    platform::clearProfileCache();
    EXPECT_EQ(form.FillBandPlans(), (std::vector<std::pair<int, std::string>>{{0, "Mine"}}));
}

TEST_F(ContestSettingsForm, DurationTakesOneToFifteenDays)
{
    EXPECT_EQ(form.GetDurationPrompt(), "Enter the duration of the DXPedition in days (1 to 15):");
    EXPECT_EQ(form.GetDurationValue(), "4"); // 0 stands for four days
    struct Case {
        const char* typed;
        bool taken;
        int days;
    } cases[] = {{"15", true, 15}, {"1", true, 1}, {" 7 ", true, 7}, {"16", false, 7}, {"0", false, 7},
                 {"-3", false, 7}, {"abc", false, 7}, {"", false, 7},  {"4x", false, 7}, {"99999999999", false, 7}};
    // The order of the rows matters. The accepted ones move the value from 7 to 15, to 1 and back
    // to 7, so a 7 in the later rows means the refused text changed nothing. "4x" is refused as a
    // whole and not read as 4, and 99999999999 does not fit a 32-bit integer.
    form.nDxpeditionDays = 7;
    for (const Case& c : cases) {
        EXPECT_EQ(form.SetDuration(c.typed), c.taken) << c.typed;
        EXPECT_EQ(form.nDxpeditionDays, c.days) << c.typed;
    }
    EXPECT_EQ(form.GetDurationValue(), "7");
}

TEST_F(ContestSettingsForm, HeaderRoundTrip)
{
    tagLOG_HEADER header{};
    std::strcpy(header.szMyCall, "F5XYZ");
    std::strcpy(header.szSentExchange, "14");
    std::strcpy(header.szFieldDayClass, "2A");
    std::strcpy(header.szOperators, "F5XYZ F6ABC");
    std::strcpy(header.szStationName, "RUN");
    std::strcpy(header.szPower, "100");
    std::strcpy(header.szCountry, "France");
    header.nContestId = QX_CONTEST_ARRL_FD;
    header.nModeCategoryId = QX_MODECATEGORY_PHONE;
    header.nCategoryId = QX_CATEGORY_MULTI_SINGLE;
    header.nOverlayId = QX_OVERLAY_CLUB;
    header.nPowerClassId = QX_POWERCLASS_LOW;
    header.byBandPlan = 3;
    header.byDxpeditionDays = 9;
    header.nTimeDistribution = 1;
    header.nCwSpeed = 32;
    form.FromHeader(header);
    EXPECT_EQ(form.strFieldDayClass, "2A");
    EXPECT_EQ(form.nBandPlan, 3);
    EXPECT_EQ(form.nDxpeditionDays, 9);
    // FromHeader also works out the flags, so a form filled from a log can be checked without a
    // separate call to OnContestChanged.
    EXPECT_EQ(form.flags.nExchangeRequired, 1);

    // The copy starts equal to the header, so the byte comparison proves two things: the values
    // the form carries come back unchanged, and ToHeader leaves alone the ones it does not write.
    // Bytes after each text's terminator count too, so ToHeader must leave them zero.
    tagLOG_HEADER copy = header;
    form.ToHeader(copy);
    EXPECT_EQ(std::memcmp(&copy, &header, sizeof header), 0);

    // Texts longer than a header field are cut to it, terminated.
    form.strOperators = std::string(300, 'K');
    form.strFieldDayClass = "12AB";
    form.ToHeader(copy);
    EXPECT_EQ(std::strlen(copy.szOperators), sizeof copy.szOperators - 1);
    EXPECT_STREQ(copy.szFieldDayClass, "12AB");
    EXPECT_EQ(copy.nCwSpeed, 32);
}

TEST_F(ContestSettingsForm, WorkingConditionsBecomeOneLineEach)
{
    // A line break ends a line and does not begin another, so a final one adds nothing while a
    // lone "\n" gives one empty line. A blank line between two others is kept. Both kinds of line
    // ending are taken, and the carriage return does not stay in the text.
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"TS-590 100 W", {"TS-590 100 W"}},
        {"TS-590 100 W\r\nDipole\r\n", {"TS-590 100 W", "Dipole"}},
        {"A\nB", {"A", "B"}},
        {"A\r\n\r\nB", {"A", "", "B"}},
        {"\n", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CONTESTCFG_splitWorkingConditions(c.text), c.lines) << c.text;
}

TEST_F(ContestSettingsForm, WithoutAWindowTheDialogsAreNotAvailable)
{
    // Null runners stand for a program without windows. The callers then get values they can tell
    // from an answer, -1 from the dialog and an empty text for the conditions, and no null
    // function is called. The runners are set through free functions, so this state does not
    // belong to the fixture.
    CONTESTCFG_setDialogRunner(nullptr);
    CONTESTCFG_setWorkingConditionsRunner(nullptr);
    tagLOG_HEADER header{};
    EXPECT_EQ(CONTESTCFG_runDialog(&header), -1);
    EXPECT_EQ(CONTESTCFG_askWorkingConditions(QX_CONTEST_REF_HF), "");
}

} // namespace

namespace {

// One box that OK may refuse when empty. A null mention is used for the Exchange, which the
// explanation need not name, and for the power box, whose name depends on the contest and is asked
// from the form later.
struct RequiredBox {
    int control;
    const char* mention; // how the explanation names a box other than the Exchange
};

// The boxes OK requires for the contest in the mode, each with the member that empties it.
std::vector<std::pair<RequiredBox, std::string CContestSettings::*>> requiredBoxes(const CContestSettings& form,
                                                                                  int contest)
{
    // The flags must already match the contest and mode, so OnContestChanged has to come before
    // this call.
    const tagCONTEST_FORM_FLAGS& f = form.flags;
    std::vector<std::pair<RequiredBox, std::string CContestSettings::*>> boxes;
    if (f.nGridRequired)
        boxes.push_back({{IDC_CS_GRID, "Grid Square"}, &CContestSettings::strGrid});
    if (f.nExchangeRequired)
        boxes.push_back({{IDC_CS_EXCHANGE, nullptr}, &CContestSettings::strExchange});
    // The flag alone is not enough: CQ WW in RTTY sets it for a French station too, yet OK accepts
    // the box empty from there. Leaving out the second condition would list a box that is not
    // refused.
    if (f.nExchange2Required && form.SendsSecondExchange())
        boxes.push_back({{IDC_CS_EXCHANGE2, "second box"}, &CContestSettings::strExchange2});
    if (CONTESTCFG_requiresPowerText(contest))
        boxes.push_back({{IDC_CS_POWER, nullptr}, &CContestSettings::strPower});
    return boxes;
}

} // namespace

// Every contest, in CW and in RTTY: a box OK requires is refused empty with a text that
// names it as the dialog labels it and says what goes in it (the contest's explanation,
// which names every required box but the Exchange itself).
TEST_F(ContestSettingsForm, EveryRequiredBoxIsNamedAndExplainedWhenRefused)
{
    int checked = 0;
    for (int row = 0; row < RULES_getDxpeditionRowCount(); ++row) {
        const int contest = RULES_getDxpeditionKey(row);
        if (contest == QX_CONTEST_KIND_HEADING)
            continue;
        for (int mode : {QX_MODECATEGORY_CW, QX_MODECATEGORY_RTTY}) {
            form = CContestSettings{};
            valid(contest);
            form.nModeCategory = mode;
            // valid() worked out the flags for CW, so they are refreshed for the mode of this
            // round. The call may also change the mode itself, for a contest that is held in one
            // mode.
            form.OnContestChanged();
            for (const auto& [box, member] : requiredBoxes(form, contest)) {
                const std::string where = std::to_string(contest) + "/" + std::to_string(mode) + " box " +
                                          std::to_string(box.control);
                // Emptying the member in a copy keeps the form complete for the next box. With a
                // single box empty, the control OK returns can only be blamed on that one.
                CContestSettings refused = form;
                refused.*member = "";
                // Cleared for each box, so that the count of one below belongs to this refusal and
                // the first recorded text is its message.
                boxes.boxes.clear();
                ASSERT_EQ(refused.CheckForOk(), box.control) << where;
                ASSERT_EQ(boxes.boxes.size(), 1u) << where;
                const std::string name = refused.GetBoxName(box.control);
                ASSERT_FALSE(name.empty()) << where;
                const std::string& told = boxes.boxes[0].text;
                EXPECT_EQ(told.rfind("\"" + name + "\" is needed for this contest.", 0), 0u) << where << ": " << told;
                const std::string explanation = CONTESTCFG_getExplanation(form.flags);
                EXPECT_FALSE(explanation.empty()) << where << ": nothing says what goes in \"" << name << "\"";
                EXPECT_NE(told.find(explanation), std::string::npos) << where;
                // A grid or second box is looked for under its fixed words and the power box under
                // its current label, for example "Op. name". The Exchange gives an empty string,
                // which skips the search.
                const std::string mention = box.mention ? box.mention : box.control == IDC_CS_POWER ? name : "";
                if (!mention.empty()) {
                    EXPECT_NE(explanation.find(mention), std::string::npos) << where << ": " << explanation;
                }
                ++checked;
            }
        }
    }
    // Guards against a test that passes because it did nothing: with an empty contest table or no
    // required boxes, the loops would end without one comparison.
    EXPECT_GT(checked, 200);
}

// Sweepstakes asks the section and the check, in the boxes its text names; the precedence
// is the category's and the power class's. FOC Marathon says what a station sends that is
// not a member.
TEST_F(ContestSettingsForm, SweepstakesAndFocMarathonSayWhatTheirBoxesHold)
{
    const tagCONTEST_FORM_FLAGS ss = CONTESTCFG_getFormFlags(QX_CONTEST_ARRL_SWEEPSTAKES, QX_MODECATEGORY_CW);
    EXPECT_EQ(ss.nExchange2Required, 0) << "nothing reads a second exchange of Sweepstakes";
    const std::string text = CONTESTCFG_getExplanation(ss);
    EXPECT_NE(text.find("License year box"), std::string::npos) << text;
    // The box for the license year is the power box under another label. The explanation must use
    // the label on screen, since a user of this contest sees no box called Power.
    EXPECT_EQ(text.find("Power box"), std::string::npos) << text;
    EXPECT_NE(text.find("check"), std::string::npos) << text;
    for (const char* letter : {"Q QRP", "A low power", "B high power", "U single operator assisted", "M several",
                               "S school"})
        EXPECT_NE(text.find(letter), std::string::npos) << letter;
    EXPECT_EQ(CONTESTCFG_getPowerLabel(QX_CONTEST_ARRL_SWEEPSTAKES), "License year:");

    const std::string foc = CONTESTCFG_getExplanation(CONTESTCFG_getFormFlags(QX_CONTEST_FOC_MARATHON, 0));
    EXPECT_NE(foc.find("member number"), std::string::npos) << foc;
    EXPECT_NE(foc.find("not a member"), std::string::npos) << foc;

    // The precedence: one letter for each category and power class, the same one the
    // Cabrillo writer and $PREC give.
    EXPECT_EQ(RULES_getPrecedence(QX_CATEGORY_SINGLE_OP, QX_POWERCLASS_QRP), 'Q');
    EXPECT_EQ(RULES_getPrecedence(QX_CATEGORY_SINGLE_OP, QX_POWERCLASS_LOW), 'A');
    EXPECT_EQ(RULES_getPrecedence(QX_CATEGORY_SINGLE_OP, QX_POWERCLASS_HIGH), 'B');
    EXPECT_EQ(RULES_getPrecedence(QX_CATEGORY_SINGLE_OP_ASSISTED, QX_POWERCLASS_LOW), 'U');
    // The category goes before the power class: several operators with QRP give M and not Q, and a
    // school with high power gives S and not B. In the cases above, the power class chooses the
    // letter for the unassisted single operator.
    EXPECT_EQ(RULES_getPrecedence(QX_CATEGORY_MULTI_SINGLE, QX_POWERCLASS_QRP), 'M');
    EXPECT_EQ(RULES_getPrecedence(QX_CATEGORY_SCHOOL_CLUB, QX_POWERCLASS_HIGH), 'S');
}

// A contest held in a mode of its own takes it only while it is chosen: the next contest
// gets the station's own mode back, and a contest held in no digital mode never keeps one.
TEST_F(ContestSettingsForm, TheModeOfAnRttyContestStaysWithIt)
{
    // The mode shown once the contest, then the mode (-1: left), is chosen.
    const auto choose = [this](int contest, int mode = -1) {
        form.nContestId = contest;
        // The mode is set after the contest and before OnContestChanged, as when a user picks
        // both. With -1 the form keeps its mode, and the returned value shows what the change of
        // contest made of it.
        if (mode >= 0)
            form.nModeCategory = mode;
        form.OnContestChanged();
        return form.nModeCategory;
    };
    valid(QX_CONTEST_CQWW_DX);
    // Phone becomes the station's own mode. SCC then forces RTTY, but the form remembers Phone and
    // gives it back for Sweepstakes.
    choose(QX_CONTEST_CQWW_DX, QX_MODECATEGORY_PHONE);
    EXPECT_EQ(choose(QX_CONTEST_SCC), QX_MODECATEGORY_RTTY);
    EXPECT_EQ(choose(QX_CONTEST_ARRL_SWEEPSTAKES), QX_MODECATEGORY_PHONE);

    // A log of an RTTY contest opened in the settings, then Sweepstakes chosen.
    tagLOG_HEADER header {};
    header.nContestId = QX_CONTEST_SCC;
    header.nModeCategoryId = QX_MODECATEGORY_RTTY;
    // A new form forgets the Phone of the first part. The log brings RTTY together with its
    // contest, so there is no mode of the station's own to return to, and Sweepstakes gets CW.
    form = CContestSettings {};
    form.FromHeader(header);
    EXPECT_EQ(choose(QX_CONTEST_ARRL_SWEEPSTAKES), QX_MODECATEGORY_CW);

    // RTTY chosen for CQ WW stays for CQ WW, not for Sweepstakes.
    valid(QX_CONTEST_CQWW_DX);
    // CQ WW allows several modes, so RTTY is a choice here and not forced. Sweepstakes cannot keep
    // it and shows CW, but the choice is remembered and comes back with CQ WW.
    choose(QX_CONTEST_CQWW_DX, QX_MODECATEGORY_RTTY);
    EXPECT_EQ(choose(QX_CONTEST_ARRL_SWEEPSTAKES), QX_MODECATEGORY_CW);
    EXPECT_EQ(choose(QX_CONTEST_CQWW_DX), QX_MODECATEGORY_RTTY);
}
