// The message store over a real log file, its .smsg and .qx4 loading, the QSOB4 text,
// custom variables, intelligent quick QSL and the CW macro expander, each read directly
// (the expander hands back the bytes it would queue).
#include "../log_lifecycle/cqww_log_fixture.h"

#include "keying_fixture.h"
#include "keying/cw/morse_engine.h"
#include "keying/cw/morse_keyer.h"
#include "keying/cw_message_store.h"
#include "keying/keyer.h"
#include "keying/messages/custom_variables.h"
#include "keying/messages/quick_qsl.h"
#include "station/entry_state.h"
#include "log/entry_fields.h"
#include "log/entry/entry_keys.h"
#include "log/default_cw_messages.h"
#include "log/entry/entry_store.h"
#include "log/store/log_header.h"
#include "log/log_recount.h"
#include "rules/rules_factory.h"

#include <atomic>
#include <fstream>
#include <thread>

using namespace lifecycle;

namespace {

std::string bytes(std::initializer_list<int> codes)
{
    std::string out;
    for (int c : codes)
        out += char(c);
    return out;
}

class CwMessages : public LifecycleTest {
protected:
    void SetUp() override
    {
        LifecycleTest::SetUp();
        std::string header = cqwwHeader();
        putText(header, 31, "14");    // first sent exchange
        putText(header, 41, "EU");    // second sent exchange
        putText(header, 9087, "100"); // power
        qxtest::writeFile(path(), cqwwLog(cqwwQsos(3), header));
        ASSERT_EQ(LOG_openLog(path(), 1), 1);
        LOG_setupEntryFields();
        entry = LOG_getQso(LOG_getQsoCount());
        ASSERT_NE(entry, nullptr);
        LOG_initQsoRecord(entry, LOG_getActiveRadio(), INITQSO_CLEAR_ALL, 5, 0);
        std::strcpy(entry->szLoggedCall, "DL1AB");
        std::strcpy(entry->szRstSent, "599");
        std::strcpy(entry->szStationName, "STN1");
        entry->nSerialSent = 7;
        ASSERT_EQ(LOG_getEntryQso(0), entry);
        keyer = std::make_unique<CKeyer>();
        cw = keyer->SetMode(0);
        ASSERT_NE(cw, nullptr);
    }
    void TearDown() override
    {
        keyer.reset();
        MORSE_setWorkDupes(1);
        MORSE_setSpeedBursts(1);
        QQSL_setClock(nullptr);
        LifecycleTest::TearDown();
    }
    std::string expand(const std::string& text, int radio = 0)
    {
        return cw->ExpandMessage(-1, radio, 0, 0, &text);
    }
    std::string play(int key) { return cw->ExpandMessage(key, 0, 0, 0, nullptr); }

    tagQSO_v4* entry = nullptr;
    std::unique_ptr<CKeyer> keyer;
    CMorseKeyer* cw = nullptr;
};

} // namespace

TEST_F(CwMessages, TheStoreResolvesSlotsAndKeepsTextsInTheHeaderAtTheirOffsets)
{
    // Run F1 and F2 were in the file: the log keeps them.
    EXPECT_EQ(MORSEMSG_getText(0, MORSEMSG_SET_RUN), "CQ TEST");
    EXPECT_EQ(MORSEMSG_setText(1, MORSEMSG_SET_SP, "r " + std::string(150, 'x')), "R " + std::string(118, 'X'));
    EXPECT_EQ(MORSEMSG_setText(1, 7, "nothing"), "");
    MORSEMSG_setText(1, MORSEMSG_SET_RUN, "run f2");
    MORSEMSG_setText(7, MORSEMSG_SET_RUN, "run insert");
    MORSEMSG_setText(7, MORSEMSG_SET_SP, "sp insert");

    // The Run-only flag sends a radio's S&P request to Run; a raw request (-1) is not redirected.
    MORSEMSG_setIgnoreSearchAndPounceMsgs(1);
    EXPECT_EQ(MORSEMSG_getText(1, MORSEMSG_SET_SP, 0), "RUN F2");
    EXPECT_EQ(MORSEMSG_getText(1, MORSEMSG_SET_SP, -1).substr(0, 2), "R ");
    MORSEMSG_setIgnoreSearchAndPounceMsgs(0);
    EXPECT_EQ(MORSEMSG_getText(1, MORSEMSG_SET_SP, 0).substr(0, 2), "R ");
    EXPECT_EQ(MORSEMSG_getText(1, MORSEMSG_SET_OF_RADIO, 5), "RUN F2"); // no radio: Run
    EXPECT_EQ(MORSEMSG_getText(1, 3, 0), "");

    // Sprint rule in EU Sprint: INSERT by what the keyboard entry already received.
    LOG_getHeader()->nContestId = 2100;
    RULES_create(2100, LOG_getHeader()->nModeCategoryId);
    EXPECT_EQ(MORSEMSG_getText(7, MORSEMSG_SET_SP, 0), "RUN INSERT");
    std::strcpy(LOG_getKeyboardEntryQso()->szRcvd, "5991");
    EXPECT_EQ(MORSEMSG_getText(7, MORSEMSG_SET_RUN, 0), "SP INSERT");
    EXPECT_EQ(MORSEMSG_getText(7, MORSEMSG_SET_RUN, -1), "RUN INSERT");
    MORSEMSG_setSprintLogic(0);
    EXPECT_EQ(MORSEMSG_getText(7, MORSEMSG_SET_RUN, 0), "RUN INSERT");
    MORSEMSG_setSprintLogic(1);
    LOG_getHeader()->nContestId = 200;
    RULES_create(200, LOG_getHeader()->nModeCategoryId);

    // Saved by the caller: the bytes land at the offsets of the file format, reserved
    // slots and the NUL of each field untouched.
    LOG_saveHeader();
    const std::string file = qxtest::readFile(path());
    EXPECT_EQ(std::string(file.data() + 2263 + 121), "RUN F2");
    EXPECT_EQ(std::string(file.data() + 2263 + 7 * 121), "RUN INSERT");
    EXPECT_EQ(std::string(file.data() + 3957 + 121).size(), 120u);
    EXPECT_EQ(file[3957 + 121 + 120], '\0');
    EXPECT_EQ(file.substr(2263 + 9 * 121, 5 * 121), std::string(5 * 121, '\0'));
}

TEST_F(CwMessages, StandardMessagesFilesAreReadByTheirSectionsAndKeys)
{
    const std::string file = dir.file("set.smsg");
    qxtest::writeFile(file, "#\nF1 BEFORE ANY SECTION\n[RUN]\nF1 cq $MYCALL\nF3\nF4 \nQSOB4 not here\n"
                            "F1 cq cq $MYCALL\n[run]\nF5 lower section\n[S&P]\nINSERT r ur $F2\nPLUS tu  $CR\n"
                            "SOMETHING else\n[MISC]\nF2 not in misc\nQSOB4 $MYCALL DUPE #dupe('x y') B4\n" +
                                std::string(300, 'Z') + "\n");
    MORSEMSG_setText(2, MORSEMSG_SET_RUN, "old f3");
    MORSEMSG_setText(4, MORSEMSG_SET_RUN, "old f5");
    ASSERT_EQ(MORSEMSG_load(file.c_str()), 0);
    EXPECT_EQ(MORSEMSG_getText(0, MORSEMSG_SET_RUN), "CQ CQ $MYCALL"); // the later line wins
    EXPECT_EQ(MORSEMSG_getText(2, MORSEMSG_SET_RUN), "");
    EXPECT_EQ(MORSEMSG_getText(3, MORSEMSG_SET_RUN), "");
    EXPECT_EQ(MORSEMSG_getText(4, MORSEMSG_SET_RUN), "OLD F5");
    EXPECT_EQ(MORSEMSG_getText(7, MORSEMSG_SET_SP), "R UR $F2");
    EXPECT_EQ(MORSEMSG_getText(8, MORSEMSG_SET_SP), "TU  $CR");
    EXPECT_EQ(MORSEMSG_getText(1, MORSEMSG_SET_RUN), "599 14");
    EXPECT_EQ(MORSEMSG_getQsoB4(), "$MYCALL DUPE #dupe('x y') B4");
    std::string value;
    QxApp().GetSettingStringByName("Options", "QsoB4", "", value);
    EXPECT_EQ(value, "$MYCALL DUPE #dupe('x y') B4");
    // Saved at once.
    EXPECT_EQ(std::string(qxtest::readFile(path()).data() + 2263), "CQ CQ $MYCALL");

    // Expanded as the keying threads send it: the callsign, a script call, other tokens dropped.
    std::string expanded;
    MORSEMSG_setQsoB4("$MYCALL #run('a b') tail $FOO end");
    MORSEMSG_getQsoB4(&expanded);
    EXPECT_EQ(expanded, "F5XYZ " + bytes({0xA0}) + "run('a b')" + bytes({0xA1}) + "tail  end");

    // Only [MISC]: the sets stay, the QSOB4 text changes and the header is saved.
    const std::string misc = dir.file("misc.smsg");
    qxtest::writeFile(misc, "[MISC]\nQSOB4 WKD B4\n");
    EXPECT_EQ(MORSEMSG_load(misc.c_str()), 0);
    EXPECT_EQ(MORSEMSG_getQsoB4(), "WKD B4");
    EXPECT_EQ(MORSEMSG_getText(0, MORSEMSG_SET_RUN), "CQ CQ $MYCALL");

    // Unknown extensions (case matters) and missing files load nothing.
    const std::string upper = dir.file("set.SMSG");
    qxtest::writeFile(upper, "[RUN]\nF1 NO\n");
    EXPECT_EQ(MORSEMSG_load(upper.c_str()), 1);
    EXPECT_EQ(MORSEMSG_load(dir.file("none.smsg").c_str()), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("[MORSEMSG_load]\nProblem opening file, cause:\n", 0), 0u);
    EXPECT_NE(boxes.boxes[0].text.find("none.smsg"), std::string::npos);
    EXPECT_EQ(MORSEMSG_getText(0, MORSEMSG_SET_RUN), "CQ CQ $MYCALL");
    EXPECT_EQ(MORSEMSG_load(nullptr), 1); // no Open dialog installed: nothing chosen
}

TEST_F(CwMessages, AnotherLogsSetsAreImportedAfterTheQuestionAndAShortFileIsRefused)
{
    std::string other = cqwwHeader("DL1ZZ");
    putValue<int32_t>(other, 388, 1); // another contest
    putText(other, 2263 + 4 * 121, "OTHER F5");
    putText(other, 3957 + 8 * 121, "OTHER SP PLUS");
    const std::string file = dir.file("other.qx4");
    qxtest::writeFile(file, other);

    boxes.answers = {platform::IDNO};
    EXPECT_EQ(MORSEMSG_load(file.c_str()), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "The contest related to this file doesn't match with the current contest.\n\n"
                                   "Do you want to import these messages anyway?");
    EXPECT_EQ(boxes.boxes[0].flags, platform::MB_YESNO | platform::MB_ICONERROR);
    EXPECT_EQ(MORSEMSG_getText(0, MORSEMSG_SET_RUN), "CQ TEST");

    boxes.answers = {platform::IDYES};
    EXPECT_EQ(MORSEMSG_load(file.c_str()), 0);
    EXPECT_EQ(MORSEMSG_getText(0, MORSEMSG_SET_RUN), "CQ TEST"); // copied from the other file
    EXPECT_EQ(MORSEMSG_getText(4, MORSEMSG_SET_RUN), "OTHER F5");
    EXPECT_EQ(MORSEMSG_getText(8, MORSEMSG_SET_SP), "OTHER SP PLUS");
    EXPECT_EQ(std::string(qxtest::readFile(path()).data() + 2263 + 4 * 121), "OTHER F5");

    // A file shorter than a header holds no sets: nothing is imported, and the user is told.
    const std::string shortFile = dir.file("short.qx4");
    qxtest::writeFile(shortFile, cqwwHeader().substr(0, 3000));
    boxes.boxes.clear();
    EXPECT_EQ(MORSEMSG_load(shortFile.c_str()), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "[MORSEMSG_load]\nThis file is too short to be a log: no message was imported.");
    EXPECT_EQ(MORSEMSG_getText(4, MORSEMSG_SET_RUN), "OTHER F5");
}

TEST_F(CwMessages, TokensExpandFromTheHeaderAndTheEntry)
{
    MORSEMSG_setText(1, MORSEMSG_SET_RUN, "$RST $ZONE");
    QxApp().WriteSettingStringByName("MemoryKeyer", "F3", "HELLO $MYCALL");
    const std::string key = bytes({0xA2});
    const std::string keyEnd = bytes({0xA3});
    const struct {
        const char* text;
        std::string out;
    } cases[] = {
        {"$MYCALL/P", "F5XYZ/P"},
        {"$MYCALL $MYCALL", "F5XYZ F5XYZ"},
        {"$GRIDSQUARE $LOC4 $GRID6", "JN18EU JN18 JN18EU"},
        {"$ZONE $CQ", "14 " + bytes({0x87})},
        {"$STATE/$ZONE2", "14/EU"},
        {"$PWR $CHECK", "100 100"},
        {"$RST", "5NN"},
        {"$CURRENT $CURRENTCALL", "DL1AB DL1AB"},
        {"$LOGGED TU", bytes({0x94}) + " TU"},
        {"TU $NEXT $F2", "TU " + bytes({0x94}) + "5NN 14"},
        {"$SERIAL $RAWSERIAL", "TT7 007"},
        {"$NEXTSERIAL $PREVSERIAL", "TT8 TT6"},
        {"$PREC$MYNAME", ""},
        {"$CRNOW x", key + "13 0" + keyEnd + "x"},
        {"$SPACEBAR $TAB x", key + "32 0" + keyEnd + key + "9 0" + keyEnd + "x"},
        {"$QSOB4 x", "x"}, // work dupes is on
        {"$GUESSEXCH $GUESSEXCHANGE $GRABSPOT x", bytes({0x91, 0x91, 0x90}) + "x"},
        {"$QQSLRESET x", bytes({0x95}) + "x"},
        {"$R1R1 $R1R2 $R2R2 $R2R1 $RESET $LATCH $ACQ $ALTERNATECQ $CQ",
         bytes({0x81, 0x82, 0x83, 0x84, 0x85, 0x8A, 0x86, 0x86, 0x87})},
        {"$TR1 $TR2 x", bytes({0x88, 0x89}) + "x"},
        {"$MK2R=AB1 NEXT", bytes({0xA4}) + "AB1" + bytes({0xA5}) + "NEXT"},
        {"$CORRECT TU", bytes({0x92}) + "TU"},
        {"$SETEXCHSENT TU $RSTEXCHSENT", "TU "},
        {"$MSG3 $MSG13.", "HELLO $MYCALL ."},
        {"$FREQ20 $FREQXX.", " ."}, // no networked station, no such band
        {"$UNKNOWN X", " X"},
        {"!hidden word", "word"},
        {"!a !b c", "!b c"},
        {"x !end", "x "},
        {"@13 0@ x", key + "13 0" + keyEnd + " x"},
        {"@0 5@x@13@y", "xy"},
        {"#script(\"a b\") next", bytes({0xA0}) + "script(\"a b\")" + bytes({0xA1}) + "next"},
        {"#go~x", bytes({0xA0}) + "go" + bytes({0xA1}) + "~x"},
        {"#go", bytes({0xA0}) + "go" + bytes({0xA1})},
        {"++TU-- &^|~", "++TU-- &^|~"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expand(c.text), c.out) << c.text;

    EXPECT_EQ(expand("$TR1 $TR2", 1), bytes({0x89, 0x88}));
    MORSE_setWorkDupes(0);
    EXPECT_EQ(expand("$QSOB4 x"), bytes({0x93}) + "x");
    MORSE_setSpeedBursts(0);
    EXPECT_EQ(expand("++TU-- $MYCALL"), "TU F5XYZ");

}

TEST_F(CwMessages, SerialAndCallsOfTheLastQsoOfThisStationAndRadioWhenTheEntryIsEmpty)
{
    // The log's QSOs are CW, STN1, radio 0: the last one is QSO 2.
    LOG_getQso(2)->nSerialSent = 41;
    LOG_getQso(1)->nSerialSent = 40;
    std::strcpy(LOG_getQso(1)->szStationName, "STN2");
    entry->szLoggedCall[0] = 0;
    const std::string last = LOG_getQso(2)->szLoggedCall;
    EXPECT_EQ(expand("$SERIAL $LOGGED $PREV"), "T41 " + last + " " + last);
    std::strcpy(LOG_getQso(2)->szStationName, "STN2");
    EXPECT_EQ(expand("$SERIAL $LOGGED"), "TT1 " + std::string(LOG_getQso(0)->szLoggedCall));
    std::strcpy(entry->szRcvd, "59914"); // something received: the entry's own serial
    EXPECT_EQ(expand("$SERIAL"), "TT7");
}

TEST_F(CwMessages, NestedKeysExpandThreeLevelsAndNeverTheirOwnKey)
{
    MORSEMSG_setText(0, MORSEMSG_SET_RUN, "A $F2");
    MORSEMSG_setText(1, MORSEMSG_SET_RUN, "B $F3");
    MORSEMSG_setText(2, MORSEMSG_SET_RUN, "C $F4");
    MORSEMSG_setText(3, MORSEMSG_SET_RUN, "D");
    MORSEMSG_setText(4, MORSEMSG_SET_RUN, "X $F5 Y");
    EXPECT_EQ(play(KEYER_KEY_F1), "A B C ");
    EXPECT_EQ(play(KEYER_KEY_F1 + 2), "C D"); // the depth is back at 0
    EXPECT_EQ(play(KEYER_KEY_F1 + 4), "X  Y");
    EXPECT_EQ(play(999), "");
    EXPECT_EQ(play(KEYER_KEY_F1 + 3), "D");

    // A custom variable of that name stands in for the own key's token.
    CUSTOMVARS_names()[0] = "$F5";
    CUSTOMVARS_values()[0] = "FIVE";
    EXPECT_EQ(play(KEYER_KEY_F1 + 4), "X FIVE Y");
    CUSTOMVARS_load();
}

TEST_F(CwMessages, OverlongTokensAndKeyItemsAreCutAtTheirBuffers)
{
    CUSTOMVARS_names()[3] = "$" + std::string(1022, 'A');
    CUSTOMVARS_values()[3] = "CUT";
    EXPECT_EQ(expand("$" + std::string(3000, 'A') + " X"), "CUT X");
    // The item holds 63 characters: the second number lies beyond them.
    EXPECT_EQ(expand("@13" + std::string(70, ' ') + "5@X"), "X");
    EXPECT_EQ(expand("@13" + std::string(50, ' ') + "5@X"), bytes({0xA2}) + "13 5" + bytes({0xA3}) + "X");
    CUSTOMVARS_load();
}

TEST_F(CwMessages, CustomVariablesLoadSaveAndAnswerByExactNameHighestFirst)
{
    QxApp().WriteSettingStringByName("CustomVariables", "Name2", "$OP");
    QxApp().WriteSettingStringByName("CustomVariables", "Value2", "JOHN");
    QxApp().WriteSettingStringByName("CustomVariables", "Name7", "$OP");
    QxApp().WriteSettingStringByName("CustomVariables", "Value7", "MARY");
    QxApp().WriteSettingStringByName("CustomVariables", "Name4", "$EMPTY");
    QxApp().WriteSettingStringByName("CustomVariables", "Value5", "ORPHAN");
    CUSTOMVARS_init();
    std::string value;
    EXPECT_EQ(CUSTOMVARS_lookup("$OP", value), 1);
    EXPECT_EQ(value, "MARY");
    EXPECT_EQ(CUSTOMVARS_lookup("$op", value), 0);
    EXPECT_EQ(CUSTOMVARS_values()[5], ""); // a value without a name is not read
    EXPECT_EQ(expand("$OP $EMPTY X $NONE."), "MARY X .");

    const struct {
        const char* typed;
        const char* name;
    } names[] = {{" my var ", "$MYVAR"}, {"$call", "$CALL"}, {"$", "$"}, {"", ""}};
    for (const auto& n : names)
        EXPECT_EQ(CUSTOMVARS_normaliseName(n.typed), n.name) << n.typed;

    // Removing a name deletes both of its keys at the next save.
    CUSTOMVARS_names()[7].clear();
    CUSTOMVARS_save();
    const std::string file = qxtest::readFile(QxApp().GetIniPath());
    EXPECT_EQ(file.find("Name7"), std::string::npos);
    EXPECT_EQ(file.find("Value7"), std::string::npos);
    EXPECT_EQ(file.find("Value5"), std::string::npos);
    EXPECT_NE(file.find("Name2=$OP"), std::string::npos);
    EXPECT_NE(file.find("Value4="), std::string::npos);
    EXPECT_EQ(CUSTOMVARS_editByName("OP"), 1); // no dialog installed: found, nothing shown
    EXPECT_EQ(CUSTOMVARS_editByName("NOPE"), 0);
    CUSTOMVARS_free();
    EXPECT_EQ(CUSTOMVARS_lookup("$OP", value), 0);
}

TEST_F(CwMessages, QuickQslSettingsLoadWithTheirFallbacks)
{
    const struct {
        const char *rate, *time, *count, *n;
        int r1, r2, t0, t5, c0, c2, c5, instant;
    } cases[] = {
        {"0 60 120 180 240 300", "10 20 30 40 50 60", "1 2 3 4 5 6", "3", 60, 120, 10, 60, 1, 3, 6, 3},
        {"5 1000 -1 180 240 300", "10 20 30 40 50", "0 2 3 4 5 301", "16", 60, 60, 10, 60, 5, 3, 5, 3},
        {"0 90", "301 20 30 40 50 -5", "1 2 3", "0", 60, 120, 120, 120, 1, 3, 6, 0},
    };
    for (const auto& c : cases) {
        QxApp().WriteSettingStringByName("IntelligentQuickQsl", "QslRate", c.rate);
        QxApp().WriteSettingStringByName("IntelligentQuickQsl", "QsltTime", c.time);
        QxApp().WriteSettingStringByName("IntelligentQuickQsl", "QslcCount", c.count);
        QxApp().WriteSettingStringByName("IntelligentQuickQsl", "InstantRateQsoCount", c.n);
        QQSL_load();
        EXPECT_EQ(QQSL_getThreshold(0, QQSL_KIND_RATE), 0) << c.rate;
        EXPECT_EQ(QQSL_getThreshold(1, QQSL_KIND_RATE), c.r1) << c.rate;
        EXPECT_EQ(QQSL_getThreshold(2, QQSL_KIND_RATE), c.r2) << c.rate;
        EXPECT_EQ(QQSL_getThreshold(5, QQSL_KIND_COUNT), c.c5) << c.count;
        EXPECT_EQ(QQSL_getThreshold(0, QQSL_KIND_TIME), c.t0) << c.time;
        EXPECT_EQ(QQSL_getThreshold(5, QQSL_KIND_TIME), c.t5) << c.time;
        EXPECT_EQ(QQSL_getThreshold(0, QQSL_KIND_COUNT), c.c0) << c.count;
        EXPECT_EQ(QQSL_getThreshold(2, QQSL_KIND_COUNT), c.c2) << c.count;
        EXPECT_EQ(QQSL_getInstantRateQsoCount(), c.instant) << c.n;
        EXPECT_EQ(QQSL_getThreshold(6, QQSL_KIND_TIME), 0);
    }
    EXPECT_EQ(QQSL_getMessage(QQSL_CLASS_CW, 1), "++TU-- $MYCALL");
    EXPECT_EQ(QQSL_getDefaultMessage(QQSL_CLASS_SSB, 0), "$F4");
    EXPECT_EQ(QQSL_getSsbPlusMessage(), "$F3"); // adaptive off: the long SSB text
}

TEST_F(CwMessages, QuickQslChoosesByTheInstantRateTimeAndCount)
{
    QQSL_load();
    int64_t now = 100;
    QQSL_setClock([&] { return now; });
    // Adaptive off: always the long text, the reference untouched.
    EXPECT_EQ(expand("$QQSLT"), "++TU-- F5XYZ");
    EXPECT_EQ(QQSL_getReferenceTime(), 0);
    QQSL_setAdaptive(1);
    std::string stored;
    QxApp().GetSettingStringByName("IntelligentQuickQsl", "AdaptativeMode", "", stored);
    EXPECT_EQ(stored, "1");

    // Rate class from the QSOs on the entry's band and mode by this station: the three
    // earlier ones (band 5, CW, STN1) spaced so that the rate is 40, 120, 121 or 301.
    for (int i = 0; i < 3; ++i)
        LOG_getQso(i)->nBandID = 5;
    const struct {
        int span, rateClass;
    } rates[] = {{360, 0}, {120, 1}, {119, 2}, {47, 5}};
    for (const auto& r : rates) {
        entry->lgmtTime = 10000;
        LOG_getQso(0)->lgmtTime = 10000 - r.span;
        LOG_getQso(1)->lgmtTime = 10000 - r.span / 2;
        LOG_getQso(2)->lgmtTime = 10000 - 1;
        EXPECT_EQ(QQSL_getRateClass(), r.rateClass) << r.span;
    }
    LOG_getQso(1)->nModeID = 1; // another mode does not count: 2 matches, (2+1)*3600/47 = 229
    EXPECT_EQ(QQSL_getRateClass(), 3);
    LOG_getQso(0)->nBandID = 3;
    LOG_getQso(2)->nBandID = 3; // no match left
    EXPECT_EQ(QQSL_getRateClass(), 0);

    // By time with T0 = 10: long at 100, short at 105 and 110, long at 111.
    const std::pair<int64_t, const char*> times[] = {{100, "++TU-- F5XYZ"}, {105, "EE"}, {110, "EE"}, {111, "++TU-- F5XYZ"}};
    for (const auto& [t, text] : times) {
        now = t;
        EXPECT_EQ(expand("$QQSLT"), text) << t;
    }
    EXPECT_EQ(QQSL_getReferenceTime(), 111);
    // An empty entry callsign: long, nothing moves.
    entry->szLoggedCall[0] = 0;
    now = 112;
    EXPECT_EQ(QQSL_chooseByTime(QQSL_CLASS_CW), "++TU-- $MYCALL");
    EXPECT_EQ(QQSL_getReferenceTime(), 111);
    std::strcpy(entry->szLoggedCall, "DL1AB");

    // By count with C0 = 1: three QSOs since the reference 0 give the long text once.
    EXPECT_EQ(QQSL_chooseByCount(QQSL_CLASS_DIGITAL), "TU $MYCALL");
    EXPECT_EQ(QQSL_getReferenceCount(), 3);
    EXPECT_EQ(QQSL_chooseByCount(QQSL_CLASS_DIGITAL), "TU");

    // The reset code moves both references when a keying thread reaches it.
    now = 500;
    expand("$QQSLRESET");
    QQSL_markLongSent();
    EXPECT_EQ(QQSL_getReferenceTime(), 500);
    EXPECT_EQ(QQSL_getReferenceCount(), 3);
    QQSL_load(); // the dialog's OK reloads: the reference is 0 again
    EXPECT_EQ(QQSL_getReferenceTime(), 0);
    EXPECT_EQ(QQSL_isAdaptive(), 1);
    QQSL_setAdaptive(0);
}

TEST_F(CwMessages, DefaultExchangeMessagesOfAllAsianAndCroatian)
{
    // The log is CQ WW: the rules answer "not DX" for the home-or-DX choice.
    const std::pair<int, const char*> cases[] = {{500, "$AGE"}, {2411, "$AGE"}, {2601, "$COUNTY"}};
    for (const auto& [contest, word] : cases) {
        LOG_getHeader()->nContestId = contest;
        LOG_setDefaultRunMessages();
        EXPECT_EQ(MORSEMSG_getText(1, MORSEMSG_SET_RUN), std::string("$SETEXCHSENT ++$RST-- ") + word) << contest;
        EXPECT_EQ(MORSEMSG_getText(2, MORSEMSG_SET_RUN), word) << contest;
    }
}

TEST_F(LifecycleTest, ANewAgcwDtcLogGetsTheExchangeOfItsAreaAndASerialOutsideIt)
{
    const struct {
        int contest;
        const char *call, *sent, *f2, *f3;
    } cases[] = {
        // Outside the home area AGCW DTC has no district to send: a serial stands in.
        {3301, "F5XYZ", "DX", "$SETEXCHSENT ++$RST-- $SERIAL", "$RAWSERIAL"},
        {3301, "DL1XYZ", "B01", "$SETEXCHSENT ++$RST-- $LDK", "$LDK"},
    };
    for (const auto& c : cases) {
        std::string header = cqwwHeader(c.call);
        putValue<int32_t>(header, 388, c.contest);
        putText(header, 31, c.sent);
        putText(header, 2263, std::string(2 * 121, '\0')); // no Run F1 and F2: defaults
        const std::string file = path(std::to_string(c.contest) + c.call + ".qx4");
        qxtest::writeFile(file, header);
        ASSERT_EQ(LOG_openLog(file, 1), 1) << c.contest << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
        EXPECT_EQ(MORSEMSG_getText(1, MORSEMSG_SET_RUN), c.f2) << c.contest << " " << c.call;
        EXPECT_EQ(MORSEMSG_getText(2, MORSEMSG_SET_RUN), c.f3) << c.contest << " " << c.call;
        EXPECT_EQ(std::string(qxtest::readFile(file).data() + 2263 + 121), c.f2);
        LOG_openLog("", 1);
    }
}

TEST_F(CwMessages, TheQsoB4TextIsReadWholeByAKeyingThreadWhileTheUiChangesIt)
{
    const std::string a = "QSO B4 $MYCALL", b = "WORKED BEFORE " + std::string(200, 'X');
    MORSEMSG_setQsoB4(a);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0}, reads{0};
    std::thread keying([&] {
        std::string out;
        while (!stop.load()) {
            MORSEMSG_getQsoB4(&out);
            if (out != "QSO B4 F5XYZ" && out != b)
                ++torn;
            ++reads;
        }
    });
    for (int i = 0; i < 200; ++i)
        MORSEMSG_setQsoB4(i % 2 ? a : b);
    qxtest::keyWaitFor([&] { return reads.load() > 100; }, 2000);
    stop.store(true);
    keying.join();
    EXPECT_EQ(torn.load(), 0);
}
