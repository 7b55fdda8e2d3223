#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "log/entry/entry_fields.h"
#include "log/entry/entry_keys.h"
#include "log/log_file.h"
#include "platform/post_queue.h"
#include "test_support.h"
#include "ui_start.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <cstring>
#include <ctime>

namespace {
void settle(int ms = 100)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

constexpr size_t kHeader = 13944, kRecord = 544;

// The real main window on a CQ WW CW log of the test's own, typed into with key events.
struct EntryLine : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string log;
    std::unique_ptr<qxui::CQxFrame> frame;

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
        header.nContestId = 200;   // CQ WW DX
        header.nModeCategoryId = 0; // CW
        LOG_saveHeader(&header, log.c_str());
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
