#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "station/entry_state.h"
#include "log/entry_fields.h"
#include "log/entry/entry_keys.h"
#include "log/entry/entry_operations.h"
#include "log/exchange_guess.h"
#include "foundation/band_utils.h"
#include "log/index/mode_functions.h"
#include "log/file/log_accessors.h"
#include "platform/message_box.h"
#include "station/so2r_settings.h"
#include "radio/radio_manager.h"
#include "rules/rules_access.h"
#include "app/ui/operating_menu.h"
#include "log/file/log_file.h"
#include "log/ui/qso_correction_dlgs.h"
#include "platform/post_queue.h"
#include "entry_caret.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <cstring>
#include <ctime>
#include <functional>

namespace {
using qxtest::settle;

constexpr size_t kHeader = 13944, kRecord = 544;

// The real main window on a CQ WW CW log of the test's own, typed into with key events.
struct EntryLine : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string log;
    std::unique_ptr<qxui::CQxFrame> frame;
    int contest = 200;     // CQ WW DX
    int modeCategory = 0;  // CW

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        const std::string root = dir.path() + "root/";
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        platform::takePostedMessages();
        log = dir.file("cqww.qx4");
        tagLOG_HEADER header{};
        LOG_initHeader(&header);
        std::strcpy(header.szMyCall, "F5XYZ");
        std::strcpy(header.szStationName, "STN1");
        header.nContestId = contest;
        header.nModeCategoryId = modeCategory;
        LOG_saveHeader(&header, log.c_str());
        // A user's Advanced SO2R scenario 3 for CW, for AltGr+3.
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "SO2R_Advanced.ini", "[CW Scenario 3]\nName=Run both\n");
        frame = qxtest::startQx(root);
        ASSERT_TRUE(frame);
        settle();
        frame->SetLastLog(log);
        platform::postMessage(QXM_START_LOG);
        settle(300);
        ASSERT_TRUE(frame->IsLogOpen()) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    }
    void TearDown() override
    {
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    void type(const char* text) { QTest::keyClicks(entry(), QString::fromLatin1(text)); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(entry(), k, m); }
    int currentFieldType()
    {
        return LOG_getEntryField(LOG_getEntryQso(-1)->byCurrentField)->type;
    }
    std::string fileBytes() { return qxtest::readFile(log); }
};

std::string textAt(const std::string& bytes, size_t at) { return std::string(bytes.c_str() + at); }
int64_t i64At(const std::string& bytes, size_t at)
{
    int64_t v;
    std::memcpy(&v, bytes.data() + at, 8);
    return v;
}
uint32_t u32At(const std::string& bytes, size_t at)
{
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}
} // namespace

TEST_F(EntryLine, TypedQsosAreStoredInPlaceDupedCountedAndShown)
{
    EXPECT_EQ(currentFieldType(), FIELD_CALLSIGN);
    type("dl1abc");
    key(Qt::Key_Space);
    EXPECT_EQ(currentFieldType(), FIELD_RCVD);
    // The zone is guessed from the country: a new zone, said over the new country.
    EXPECT_EQ(std::string(LOG_getEntryQso(-1)->szRcvd), "59914");
    EXPECT_EQ(frame->StatusText(0), "* New zone *");
    key(Qt::Key_K, Qt::ControlModifier); // the guess is cleared and typed again
    type("14");
    const int64_t before = std::time(nullptr);
    key(Qt::Key_Return);
    ASSERT_EQ(LOG_getQsoCount(), 1);

    const std::string bytes = fileBytes();
    ASSERT_EQ(bytes.size(), kHeader + kRecord);
    const size_t at = kHeader;
    EXPECT_EQ(textAt(bytes, at + 32), "DL1ABC");
    EXPECT_EQ(textAt(bytes, at + 50), "59914");
    EXPECT_EQ(textAt(bytes, at + 46), "599");
    const int64_t stamped = i64At(bytes, at + 24);
    EXPECT_GE(stamped, before - 1);
    EXPECT_LE(stamped, std::time(nullptr) + 1);
    char hhmm[8];
    const time_t t = time_t(stamped);
    struct tm utc {};
    gmtime_r(&t, &utc);
    std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", utc.tm_hour, utc.tm_min);
    EXPECT_EQ(textAt(bytes, at + 12), hhmm);
    EXPECT_EQ(u32At(bytes, at + 88) & 1u, 0u) << "not a dupe";
    EXPECT_NE(u32At(bytes, at + 112), 0u) << "sequence id";
    EXPECT_EQ(textAt(bytes, at + 96), "STN1");
    EXPECT_GT(int32_t(u32At(bytes, at + 84)), 0) << "scored";
    // A fresh entry line follows, cursor on the callsign.
    EXPECT_EQ(LOG_getCursorIndex(), 1);
    EXPECT_EQ(currentFieldType(), FIELD_CALLSIGN);
    EXPECT_EQ(std::string(LOG_getQso(1)->szRcvd), "599");

    // The same station again is a dupe, said so on leaving the callsign, and stored marked.
    type("DL1ABC");
    key(Qt::Key_Space);
    EXPECT_EQ(frame->StatusText(0), "* DUPE with #1 at " + std::string(hhmm) + "z today (14) *");
    key(Qt::Key_K, Qt::ControlModifier);
    type("14");
    key(Qt::Key_Return);
    ASSERT_EQ(LOG_getQsoCount(), 2);
    EXPECT_EQ(u32At(fileBytes(), kHeader + kRecord + 88) & 1u, 1u);
    EXPECT_EQ(LOG_getQso(1)->nPoints, 0);

    // A new zone on a known country: the rules' new-multiplier text.
    type("K1ABC");
    key(Qt::Key_Space);
    EXPECT_NE(frame->StatusText(0).find("New"), std::string::npos) << frame->StatusText(0);

    // The window shows the captions, the log lines and the entry line.
    settle(50);
    const QPixmap picture = entry()->grab();
    EXPECT_TRUE(picture.save(QStringLiteral("entry_window.png")));
    EXPECT_GT(frame->EntryPaintCount(), 0);
}

TEST_F(EntryLine, RefusedFieldsKeepTheCursorAndWriteNothing)
{
    struct Case {
        const char* call;
        const char* exchange;   // typed in the received field after Space
        const char* time;       // typed in the time field, or null
        int field;
    };
    const Case cases[] = {
        {"DL1ABC", "", nullptr, FIELD_RCVD},     // the exchange is required
        {"DL1ABC", "14", "2561", FIELD_TIME},     // hour past the day
        {"DL1ABC", "14", "1275", FIELD_TIME},     // minutes past the hour
        {"DL1ABC", "14", "12:7", FIELD_TIME},
        {"D", "14", nullptr, FIELD_CALLSIGN},
    };
    for (const Case& c : cases) {
        const std::string fileBefore = fileBytes();
        key(Qt::Key_F11);
        type(c.call);
        key(Qt::Key_Space);
        key(Qt::Key_K, Qt::ControlModifier); // without the guessed zone
        type(c.exchange);
        if (c.time) {
            // Back from the received field through the sent report and the callsign.
            for (int i = 0; i < 3; ++i)
                key(Qt::Key_Less);
            ASSERT_EQ(currentFieldType(), FIELD_TIME) << c.call;
            type(c.time);
        }
        key(Qt::Key_Return);
        EXPECT_EQ(LOG_getQsoCount(), 0) << c.call;
        EXPECT_EQ(currentFieldType(), c.field) << c.call << " " << (c.time ? c.time : "");
        EXPECT_EQ(frame->StatusText(0), "* Error in field *");
        EXPECT_EQ(fileBytes(), fileBefore);
    }
}

TEST_F(EntryLine, HotKeysReachTheirActionsAndTheRestReachesTheEntry)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* action;
        bool entryGetsIt; // F9 goes on to the entry line; the message keys do not
    };
    const Case cases[] = {
        {Qt::Key_F1, Qt::NoModifier, "CKeyer::PlayMessage F", false},
        {Qt::Key_F8, Qt::NoModifier, "command 32863", false},
        {Qt::Key_S, Qt::AltModifier, "command 33282", false},
        {Qt::Key_F10, Qt::NoModifier, "command 32822", true},
        {Qt::Key_Y, Qt::AltModifier, "ToggleStationFlag", false},
        {Qt::Key_F4, Qt::AltModifier, "command 33049", false},
        {Qt::Key_F2, Qt::ControlModifier, "ChangeEntryMode next", true},
    };
    for (const Case& c : cases) {
        const size_t before = frame->HotKeyActions().size();
        key(c.key, c.mods);
        ASSERT_EQ(frame->HotKeyActions().size(), before + 1) << c.action;
        EXPECT_EQ(frame->HotKeyActions().back(), c.action);
    }
    // Alt+S toggled the summary window through the key road, not a menu shortcut.
    ASSERT_NE(frame->GetChildWindow(QX_WND_SUMMARY), nullptr);
    // Tab stays in the entry line: from the callsign it goes to the sent report.
    type("W1AW");
    key(Qt::Key_Tab);
    EXPECT_EQ(currentFieldType(), FIELD_SENT);
    EXPECT_EQ(std::string(LOG_getEntryQso(-1)->szLoggedCall), "W1AW");
    key(Qt::Key_Tab);
    EXPECT_EQ(currentFieldType(), FIELD_RCVD);
}

namespace {
// The entry line's row of the grabbed window, column by column: true where a pixel differs
// between two grabs. The rows end above the caret, so only the text counts.
std::vector<bool> changedColumns(const QImage& before, const QImage& after, const QRect& caret, int lineHeight)
{
    std::vector<bool> changed(size_t(std::min(before.width(), after.width())), false);
    for (int y = std::max(0, caret.top() + 3 - lineHeight); y < caret.top(); ++y)
        for (int x = 0; x < int(changed.size()); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed[size_t(x)] = true;
    return changed;
}
int firstTrue(const std::vector<bool>& columns)
{
    for (size_t x = 0; x < columns.size(); ++x)
        if (columns[x])
            return int(x);
    return -1;
}
} // namespace

// Each character typed lands where the caret stood: the first column the new character
// changes is the caret's x plus the glyph's own left bearing, in the callsign field and
// on both sides of the gap after the report in the received field.
void expectCaretMeetsThePaintedText(EntryLine& t)
{
    qxui::CQxFrame& frame = *t.frame;
    const QFontMetrics font(frame.EntryFont(), t.entry());
    const int lh = frame.EntryMetrics().lineHeight;
    auto typeAndCompare = [&](char c, const char* where) {
        settle(20);
        const QRect caret = frame.CaretRect();
        const QImage before = t.entry()->grab().toImage();
        t.type(std::string(1, c).c_str());
        settle(20);
        const int first = firstTrue(changedColumns(before, t.entry()->grab().toImage(), caret, lh));
        const int expected = caret.x() + font.leftBearing(QLatin1Char(c));
        EXPECT_NEAR(first, expected, 1) << where << " '" << c << "' at caret x " << caret.x();
    };
    for (char c : std::string("MW1IAB"))
        typeAndCompare(c, "callsign");
    t.key(Qt::Key_Space);
    t.key(Qt::Key_K, Qt::ControlModifier); // the received field after its report
    for (char c : std::string("14"))
        typeAndCompare(c, "received");
    // Back into the middle of the callsign: an insertion lands on the caret too.
    t.key(Qt::Key_Less);
    t.key(Qt::Key_Less);
    ASSERT_EQ(t.currentFieldType(), FIELD_CALLSIGN);
    t.key(Qt::Key_Home);
    for (int i = 0; i < 3; ++i)
        t.key(Qt::Key_Right);
    settle(20);
    EXPECT_EQ(frame.CaretRect().x() - frame.EntryMetrics().charWidth * 3,
              (LOG_findEntryFieldByType(FIELD_CALLSIGN)->column + 1) * frame.EntryMetrics().charWidth);
    const QRect caret = frame.CaretRect();
    const QImage before = t.entry()->grab().toImage();
    t.type("Z");
    settle(20);
    const int first = firstTrue(changedColumns(before, t.entry()->grab().toImage(), caret, lh));
    const int bearing = std::min(font.leftBearing(QLatin1Char('Z')), font.leftBearing(QLatin1Char('I')));
    EXPECT_NEAR(first, caret.x() + bearing, 1) << "inserted before the fourth character";
}

// The entry font's face is not installed everywhere: the system gives whatever it has in
// its place, a fixed face or a proportional one, and the columns must hold with either.
struct FontEntryLine : EntryLine, ::testing::WithParamInterface<const char*> {
    void SetUp() override
    {
        QFont::insertSubstitution(QStringLiteral("andale mono"), QString::fromLatin1(GetParam()));
        EntryLine::SetUp();
    }
    void TearDown() override
    {
        EntryLine::TearDown();
        QFont::removeSubstitutions(QStringLiteral("andale mono"));
    }
};

TEST_P(FontEntryLine, TheCaretStandsWhereTheNextCharacterIsPainted)
{
    const QFontMetrics font(frame->EntryFont(), entry());
    const bool fixed = font.horizontalAdvance(QLatin1Char('W')) == font.horizontalAdvance(QLatin1Char('i'));
    EXPECT_EQ(fixed, std::string(GetParam()).find("Mono") != std::string::npos)
        << QFontInfo(frame->EntryFont()).family().toStdString();
    expectCaretMeetsThePaintedText(*this);
}
INSTANTIATE_TEST_SUITE_P(FixedAndProportional, FontEntryLine, ::testing::Values("DejaVu Sans Mono", "DejaVu Sans"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "Fixed" : "Proportional");
                         });

// A new size of the main window moves the entry line (the log rows it shows change): the
// caret goes with it at once, not at the next key.
TEST_F(EntryLine, TheCaretFollowsTheEntryLineWhenTheWindowIsResized)
{
    for (const char* call : {"DL1ABC", "K1ZZ", "JA1XY"}) {
        type(call);
        key(Qt::Key_Space);
        type("14");
        key(Qt::Key_Return);
    }
    ASSERT_EQ(LOG_getQsoCount(), 3);
    type("G3");
    const int lh = frame->EntryMetrics().lineHeight, cw = frame->EntryMetrics().charWidth;
    qxtest::expectCaretWhereTheNextLetterLands(entry(), 'A', lh, cw, "before the new size");
    const QSize first = frame->size();
    struct Case {
        int dw, dh;
        char letter;
        const char* what;
    };
    for (const Case& c : {Case{0, 8 * lh, 'B', "taller"}, Case{-first.width() / 4, -3 * lh, 'C', "shorter"},
                          Case{first.width() / 3, 5 * lh, 'D', "wider and taller"}}) {
        const int entryHeight = entry()->height();
        frame->resize(frame->width() + c.dw, frame->height() + c.dh);
        settle(200);
        ASSERT_NE(entry()->height(), entryHeight) << c.what << ": the entry window kept its height";
        qxtest::expectCaretWhereTheNextLetterLands(entry(), c.letter, lh, cw, c.what);
    }
    EXPECT_EQ(std::string(LOG_getEntryQso(-1)->szLoggedCall), "G3ABCD");
}

TEST_F(EntryLine, UndoAfterACorrectionKeepsTheCorrection)
{
    type("DL1ABC");
    key(Qt::Key_Space);
    key(Qt::Key_K, Qt::ControlModifier);
    type("14");
    key(Qt::Key_Return);
    ASSERT_EQ(LOG_getQsoCount(), 1);
    key(Qt::Key_Up); // onto the logged QSO
    ASSERT_EQ(LOG_getCursorIndex(), 0);
    // The minute set to another one of the same hour.
    const int64_t logged = LOG_getQso(0)->lgmtTime;
    const int minute = int(logged / 60 % 60);
    const int newMinute = minute == 7 ? 8 : 7;
    const int64_t corrected = logged + int64_t(newMinute - minute) * 60;
    qxtest::onModal<CSetQsoDateTimeDlg>([newMinute](CSetQsoDateTimeDlg* d) {
        d->Edit(1066)->setText(QString::number(newMinute));
        d->accept();
    });
    key(Qt::Key_F, Qt::AltModifier);
    settle(50);
    ASSERT_EQ(i64At(fileBytes(), kHeader + 24), corrected);
    key(Qt::Key_Z, Qt::ControlModifier); // nothing typed since: nothing to undo
    EXPECT_EQ(LOG_getQso(0)->lgmtTime, corrected);
    key(Qt::Key_Down); // leaving the QSO stores what it holds
    settle(50);
    EXPECT_EQ(i64At(fileBytes(), kHeader + 24), corrected);
}

namespace {
std::string entryCall(int radio) { return LOG_getEntryQso(radio)->szLoggedCall; }
} // namespace

// Each hot key of the entry lines and the radios, pressed as the operator does, does its
// work: what the key leaves behind is checked, not only that its action was named.
TEST_F(EntryLine, HotKeysOfTheEntryLinesAndTheRadiosDoTheirWork)
{
    type("DL1ABC");
    key(Qt::Key_Space);
    key(Qt::Key_K, Qt::ControlModifier);
    type("14");
    key(Qt::Key_Return);
    ASSERT_EQ(LOG_getQsoCount(), 1);
    const Qt::KeyboardModifiers altGr = Qt::ControlModifier | Qt::AltModifier;
    struct Case {
        const char* name;
        int technique;     // the Operating menu's technique command, 0 to leave it
        const char* typed; // in the entry line of the current radio first
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::function<void(EntryLine&)> check;
        std::function<void(EntryLine&)> before = {}; // keys that bring the entry to the case
    };
    // A key that has nothing to act on says so in the status line.
    auto saysWhy = [](const char* words) {
        return [words](EntryLine& t) {
            // The status line is written at the event loop's next turn.
            EXPECT_TRUE(qxtest::waitFor([&] { return t.frame->StatusText(2).find(words) != std::string::npos; }, 5000))
                << "status: " << t.frame->StatusText(2);
        };
    };
    const Case cases[] = {
        {"Alt+Up copies the previous call", 0, "", Qt::Key_Up, Qt::AltModifier,
         [](EntryLine&) { EXPECT_EQ(entryCall(-1), "DL1ABC"); }},
        {"Ctrl+F10 gives the exchange to the call's QSOs", 0, "DL1ABC 15", Qt::Key_F10, Qt::ControlModifier,
         [](EntryLine& t) {
             EXPECT_EQ(std::string(LOG_getQso(0)->szRcvd), "59915");
             ASSERT_FALSE(t.boxes.boxes.empty());
             EXPECT_NE(t.boxes.boxes.back().text.find("every QSO with DL1ABC"), std::string::npos);
             // The dupe line names the changed exchange, not the old one.
             const std::string dupe = t.frame->StatusText(0);
             EXPECT_EQ(dupe.rfind("* DUPE with #1 at ", 0), 0u) << dupe;
             EXPECT_NE(dupe.find("z today (15) *"), std::string::npos) << dupe;
         }},
        {"'*' without SO2R leaves the radio", ID_SO2R_TECHNIQUE_SO1R, "", Qt::Key_Asterisk, Qt::NoModifier,
         [](EntryLine&) { EXPECT_EQ(RADIO_getCurrentRadio(), 0); }},
        {"'*' with a typed frequency moves the other radio there", ID_SO2R_TECHNIQUE_SO2R, "3525", Qt::Key_Asterisk,
         Qt::NoModifier,
         [](EntryLine&) {
             EXPECT_EQ(RADIO_getCurrentRadio(), 1);
             EXPECT_NE(LOG_getEntryQso(0)->nBandID, TOOLS_getBandFromFrequency(35250));
             EXPECT_EQ(LOG_getEntryQso(1)->nBandID, TOOLS_getBandFromFrequency(35250));
         }},
        {"Alt+\\ carries the callsign to the other radio", 0, "K1ABC", Qt::Key_Backslash, Qt::AltModifier,
         [](EntryLine&) {
             EXPECT_EQ(RADIO_getCurrentRadio(), 0);
             EXPECT_EQ(entryCall(0), "K1ABC");
             EXPECT_EQ(entryCall(1), "");
         }},
        {"Alt+/ only swaps with a callsign typed", 0, "W1AW", Qt::Key_Slash, Qt::AltModifier,
         [](EntryLine&) {
             EXPECT_EQ(RADIO_getCurrentRadio(), 1);
             EXPECT_EQ(entryCall(0), "W1AW");
         }},
        {"AltGr+3 runs the third Advanced SO2R scenario", ID_SO2R_TECHNIQUE_ADVANCED, "", Qt::Key_3, altGr,
         [](EntryLine&) {
             settle(50);
             EXPECT_EQ(SO2R_getScenario(), 2);
         }},
        {"Ctrl+F10 with a call and no exchange says what is missing", 0, "DL1ABC", Qt::Key_F10, Qt::ControlModifier,
         saysWhy("exchange")},
        {"Ctrl+F10 with nothing typed says what is missing", 0, "", Qt::Key_F10, Qt::ControlModifier, saysWhy("call")},
        // Last: the logged QSO is left with its exchange emptied.
        {"Ctrl+F10 on a logged QSO whose exchange was emptied says what is missing", 0, "", Qt::Key_F10,
         Qt::ControlModifier, saysWhy("exchange"),
         [](EntryLine& t) {
             t.key(Qt::Key_Up); // onto the logged QSO
             ASSERT_EQ(LOG_getCursorIndex(), 0);
             t.key(Qt::Key_Space);
             t.key(Qt::Key_K, Qt::ControlModifier);
             ASSERT_TRUE(LOG_getTextAfterReport(LOG_getKeyboardEntryQso()).empty())
                 << LOG_getKeyboardEntryQso()->szRcvd;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.technique)
            frame->OnCommand(c.technique);
        boxes.answers = {platform::IDOK};
        // The typed text: a blank moves on to the received field, after its report.
        for (const char* p = c.typed; *p; ++p) {
            if (*p == ' ') {
                key(Qt::Key_Space);
                key(Qt::Key_K, Qt::ControlModifier);
            } else {
                type(std::string(1, *p).c_str());
            }
        }
        if (c.before)
            c.before(*this);
        frame->SetStatusText(4, "", 0);
        key(c.key, c.mods);
        c.check(*this);
        key(Qt::Key_F11); // a clean entry line for the next key
    }
}

// Ctrl+F1 and Ctrl+F2 step the entry's mode in a mixed-mode contest, with its report.
struct MixedModeEntryLine : EntryLine {
    MixedModeEntryLine()
    {
        contest = 400; // DX expedition (HF+50MHz)
        modeCategory = 2; // mixed
    }
};

TEST_F(MixedModeEntryLine, CtrlF1AndCtrlF2StepTheEntryMode)
{
    ASSERT_TRUE(RULES_isMixedMode());
    const int mode = LOG_getEntryQso(-1)->nModeID;
    key(Qt::Key_F2, Qt::ControlModifier);
    const int next = LOG_getEntryQso(-1)->nModeID;
    EXPECT_EQ(next, RULES_getNextMode(mode));
    EXPECT_NE(next, mode);
    EXPECT_EQ(LOG_getCurrentModeId(), next);
    EXPECT_EQ(std::strlen(LOG_getEntryQso(-1)->szRstSent), size_t(MODE_getDefaultRstLength(next)));
    key(Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(LOG_getEntryQso(-1)->nModeID, mode);
}
