// The rate, clock and extra-information windows in the real main window on a CQ WW log:
// Alt+R and Alt+X show them; the rate window's figures follow the log, every pane toggles,
// writes its key and refits the window, "Other..." is renamed for an odd minimum off-time,
// HIDEODX reaches the window; the clock's width and menu; the extra-information window's
// "no file" line and fixed height. A picture of the rate window with every pane is saved.
#include "foundation/settings_by_name.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "keying/cw/morse_engine.h"
#include "log/entry/text_commands.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/log_recount.h"
#include "log/store/qso_record.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "platform/post_queue.h"
#include "refdata/extra_data.h"
#include "rules/rules_access.h"
#include "test_support.h"
#include "ui_start.h"
#include "windows/ui/clock_wnd.h"
#include "windows/ui/extra_info_wnd.h"
#include "windows/ui/rate_wnd.h"
#include "ui_wait.h"
#include "menu_bar.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using qxtest::settle;

using qxtest::findAction;
using qxtest::findCommand;

// The time of the last of the twelve QSOs the fixture's log holds.
constexpr int64_t kLastQso = lifecycle::kStart + 120 * 11;

// The window's colour slots of its texts and of its figures.
constexpr int kTextColour = 1, kDataColour = 2;

// Whether the Rate window's picture shows the text whole on one line of its client area,
// drawn as the window draws a line (its content font, 5 pixels in from each side).
bool showsLine(const CRateWnd& w, const QImage& shown, const QString& text, int colourSlot, Qt::Alignment align)
{
    const QRect client = w.ClientRect();
    const int h = w.LineHeight();
    auto colour = [&w](int slot) {
        const uint32_t c = w.Colors()[size_t(slot)];
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    };
    QImage alone(client.width() - 10, h, QImage::Format_RGB32);
    alone.fill(colour(0));
    {
        QPainter p(&alone);
        p.setFont(w.ContentFont());
        p.setPen(colour(colourSlot));
        p.drawText(alone.rect(), align | Qt::AlignVCenter, text);
    }
    for (int y = client.top(); y + h <= client.bottom() + 1; ++y) {
        bool same = true;
        for (int row = 0; same && row < h; ++row)
            same = std::memcmp(shown.constScanLine(y + row) + 4 * (client.left() + 5), alone.constScanLine(row),
                               size_t(alone.width()) * 4) == 0;
        if (same)
            return true;
    }
    return false;
}

struct InfoWindows : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::string root;

    void SetUp() override
    {
        root = dir.path() + "root/";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        platform::takePostedMessages();
        const std::string log = LogFolder() + "cqww.qx4";
        const int64_t t = lifecycle::kStart;
        std::string bytes = lifecycle::cqwwHeader();
        // Twelve QSOs two minutes apart, changing band every third QSO.
        const char* calls[] = {"DL1AB", "K1AR", "JA1XYZ", "DL2CD", "W1AW", "VK2XX",
                               "G3ABC", "PY2AA", "ZS6AB", "OH2BH", "UA3AA", "LU1AA"};
        const int bands[] = {5, 5, 5, 3, 3, 3, 5, 5, 5, 7, 7, 7};
        for (int i = 0; i < 12; ++i)
            bytes += lifecycle::record({calls[i], bands[i], "14", t + 120 * i, uint32_t(i + 1)});
        qxtest::writeFile(log, bytes);
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        QElapsedTimer clock;
        clock.start();
        while (!frame->IsLogOpen() && clock.elapsed() < 5000)
            settle(20);
        ASSERT_TRUE(frame->IsLogOpen()) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    }
    void TearDown() override
    {
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    // Where the log lives.
    virtual std::string LogFolder() { return dir.path(); }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    CRateWnd* rate() { return dynamic_cast<CRateWnd*>(frame->GetChildWindow(QX_WND_RATE)); }
    // The rate window shown by Alt+R and painted, its clock 90 s after the last QSO; null
    // when it does not show.
    CRateWnd* showRate()
    {
        CRateWnd* w = rate();
        if (!w)
            return nullptr;
        w->SetClock([] { return kLastQso + 90; });
        QTest::keyClick(entry(), Qt::Key_R, Qt::AltModifier);
        settle();
        if (!w->isVisible()) // Alt+R toggles: the window may have been open from the start
            QTest::keyClick(entry(), Qt::Key_R, Qt::AltModifier);
        settle();
        if (!w->isVisible())
            return nullptr;
        w->repaint();
        return w;
    }
    CClockWnd* clockWnd() { return dynamic_cast<CClockWnd*>(frame->GetChildWindow(QX_WND_CLOCK)); }
    CExtraInfoWnd* extra() { return dynamic_cast<CExtraInfoWnd*>(frame->GetChildWindow(QX_WND_EXTRAINFO)); }
};

// The log on a small file system of its own, which the test makes read-only.
struct InfoWindowsOnSmallDisk : InfoWindows {
    std::unique_ptr<qxtest::SmallDisk> disk;
    void SetUp() override
    {
        disk = std::make_unique<qxtest::SmallDisk>(dir.file("disk"), "size=256k");
        if (disk->folder.empty())
            GTEST_SKIP() << "mounting a small file system needs root";
        InfoWindows::SetUp();
    }
    void TearDown() override
    {
        InfoWindows::TearDown();
        disk.reset();
    }
    std::string LogFolder() override { return disk->folder + "/"; }
};

} // namespace

TEST_F(InfoWindows, RateWindowFiguresPanesAndMenu)
{
    CRateWnd* w = showRate();
    ASSERT_NE(w, nullptr);
    const int64_t last = kLastQso;
    const tagRATE_FIGURES& f = w->Figures();
    EXPECT_EQ(f.lastTime, last);
    EXPECT_EQ(f.lastHour, 12);
    EXPECT_EQ(f.last10, 36000 / (120 * 10));
    EXPECT_EQ(f.sinceLastQso, 90);
    // Single operator under CQ WW: one band-change counter, when the rules set a limit.
    EXPECT_EQ(f.counters, RULES_getQsyLimitPerHour() > 0 ? 1 : 0);
    EXPECT_EQ(f.lastChange[0], 120 * 2); // the last three QSOs on 10 m
    w->grab().save(QStringLiteral("uitest_rate_window.png"));

    // Every pane toggles, writes its key and refits the window.
    struct Pane {
        int command;
        const char* key;
    } panes[] = {{CRateWnd::CMD_INSTANT, "InstantRateDisplay"},
                 {CRateWnd::CMD_CONTINENTS, "InstantContinentDisplay"},
                 {CRateWnd::CMD_OFFTIME_TIMER, "OffTimeTimerDisplay"},
                 {CRateWnd::CMD_TIME_ON_OFF, "TimeOnTimeOffDisplay"},
                 {CRateWnd::CMD_LAST_CHANGES, "LastBandChangesElapsedTimeDisplay"},
                 {CRateWnd::CMD_RATIOS, "QsoMultRatiosDisplay"}};
    // A window taller than a small main window's area opens cut to it; a refit gives it its
    // content's height, the same whatever pane came back.
    const int opened = w->height();
    int fitted = 0;
    for (const Pane& p : panes) {
        const int before = w->height();
        ASSERT_TRUE(w->PaneShown(p.command)) << p.key;
        w->OnCommand(p.command);
        EXPECT_EQ(APP_readSetting("Rate", p.key, "?"), "0") << p.key;
        EXPECT_FALSE(w->PaneShown(p.command)) << p.key;
        EXPECT_LT(w->height(), before) << p.key;
        w->OnCommand(p.command);
        EXPECT_EQ(APP_readSetting("Rate", p.key, "?"), "1") << p.key;
        if (!fitted)
            fitted = w->height();
        EXPECT_EQ(w->height(), fitted) << p.key;
    }
    EXPECT_GE(fitted, opened);
    // Distance data is for locator contests only.
    EXPECT_FALSE(w->PaneShown(CRateWnd::CMD_DISTANCES));

    // Units and filters are written as numbers; the graph period too.
    w->OnCommand(CRateWnd::CMD_UNIT_POINTS_QSO);
    EXPECT_EQ(APP_readSetting("Rate", "Unit", ""), "2");
    w->OnCommand(CRateWnd::CMD_SHIFT_FIRST + 4);
    EXPECT_EQ(APP_readSetting("Rate", "ShiftTime", ""), "30");
    w->OnCommand(CRateWnd::CMD_FILTER_QSO);
    EXPECT_EQ(APP_readSetting("Rate", "BandModeDisplay", ""), "2");

    // An odd minimum off-time renames the threshold's "Other..." and checks it.
    w->askMinutes = [](int mode, int) { return mode == COffThresholdDlg::MODE_THRESHOLD ? 37 : 7; };
    w->OnCommand(CRateWnd::CMD_MINOFF_OTHER);
    EXPECT_EQ(LOG_getMinOffTime(), 37);
    w->OnCommand(CRateWnd::CMD_ALARM_OTHER);
    EXPECT_EQ(w->OffTimeAlarm(), 420);
    QMenu menu;
    w->BuildMenu(menu);
    QAction* other = findCommand(menu, CRateWnd::CMD_MINOFF_OTHER);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->text(), QStringLiteral("Other (37 mins)..."));
    EXPECT_TRUE(other->isChecked());
    EXPECT_EQ(findCommand(menu, CRateWnd::CMD_ALARM_OTHER)->text(), QStringLiteral("Other (7 mins)..."));
    EXPECT_FALSE(findCommand(menu, CRateWnd::CMD_DISTANCES)->isEnabled());
    w->OnCommand(CRateWnd::kMinOffCommands[5]);
    EXPECT_EQ(LOG_getMinOffTime(), 30);

    // HIDEODX from the entry line reaches the window.
    EXPECT_NE(LOG_processTextCommand("HIDEODX", nullptr, ""), 0);
    EXPECT_EQ(APP_readSetting("Rate", "HideOdx", ""), "1");
    EXPECT_NE(LOG_processTextCommand("SHOWODX", nullptr, ""), 0);
    EXPECT_EQ(APP_readSetting("Rate", "HideOdx", ""), "0");
}

// The titles that follow a pair of split lines show whole: each, drawn alone the way the
// window draws its rows, is found pixel for pixel in the window, not cut by the split
// lines above it nor by the off-time bar below it.
TEST_F(InfoWindows, RateWindowTitlesShowWholeBetweenSplitLinesAndTheBar)
{
    CRateWnd* w = rate();
    ASSERT_NE(w, nullptr);
    const int64_t last = kLastQso;
    const int64_t alarm = w->OffTimeAlarm();
    w->SetClock([last, alarm] { return last + alarm * 2; }); // the whole bar in its colour
    QTest::keyClick(entry(), Qt::Key_R, Qt::AltModifier);
    settle();
    if (!w->isVisible())
        QTest::keyClick(entry(), Qt::Key_R, Qt::AltModifier);
    settle();
    ASSERT_TRUE(w->isVisible());
    w->repaint();
    const QImage shown = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const char* title : {"- 15 last minutes -", "Continental distribution", "Elapsed time since the last QSO:"})
        EXPECT_TRUE(showsLine(*w, shown, QString::fromLatin1(title), kTextColour, Qt::AlignCenter))
            << "\"" << title << "\" is cut or missing";
}

// A window too short for every pane shows those that fit whole, in their order, and its
// status line at the bottom: at every height from the header and status line to the whole window, the
// graph's title shows only with the pane's last line, and the status line always shows.
TEST_F(InfoWindows, RateWindowTooShortShowsWholePanesAndItsStatusLine)
{
    CRateWnd* w = showRate();
    ASSERT_NE(w, nullptr);
    const int h = w->LineHeight();
    const QString status = QStringLiteral("CW  %1 WPM").arg(MORSE_getSpeed());
    int whole = 0, cut = 0;
    for (int height = 10 * h; height <= 40 * h; height += h / 3) {
        w->resize(w->width(), height);
        w->repaint();
        const QImage shown = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(showsLine(*w, shown, status, kDataColour, Qt::AlignLeft)) << "the status line, " << height << " high";
        const bool title = showsLine(*w, shown, QStringLiteral("- 15 last minutes -"), kTextColour, Qt::AlignCenter);
        const bool last = showsLine(*w, shown, QStringLiteral("Moving graph computed on 15 mins"), kTextColour, Qt::AlignCenter);
        EXPECT_EQ(title, last) << "the graph's pane is cut " << height << " high";
        (title && last ? whole : cut) += 1;
    }
    EXPECT_GT(whole, 0);
    EXPECT_GT(cut, 0);
}

// The window keeps its picture and draws again only the lines a change touched: a QSO
// from the LAN leaves the header and the status line as they are. After a run of changes
// (QSOs from the LAN, edited and deleted, the clock, the unit, the filter, a colour, a
// pane) it shows what a whole paint shows.
TEST_F(InfoWindows, RateWindowDrawsAgainOnlyWhatChangedAndShowsWhatAFreshWindowShows)
{
    CRateWnd* w = rate();
    ASSERT_NE(w, nullptr);
    int64_t now = kLastQso + 90;
    w->SetClock([&now] { return now; });
    QTest::keyClick(entry(), Qt::Key_R, Qt::AltModifier);
    settle();
    if (!w->isVisible())
        QTest::keyClick(entry(), Qt::Key_R, Qt::AltModifier);
    settle();
    ASSERT_TRUE(w->isVisible());
    w->repaint();
    w->repaint();
    EXPECT_TRUE(w->LastDrawn().isEmpty()) << "drawn again with nothing changed";
    uint32_t unique = 900000;
    // Another station's QSO, a few seconds after one of the log (-1: the last).
    auto fromLan = [&unique](const char* call, int after, int seconds) {
        return lifecycle::addLanQso(call, after, seconds, ++unique);
    };
    ASSERT_EQ(fromLan("N1AAA", -1, 60), 1);
    w->repaint();
    const QRegion drawn = w->LastDrawn();
    const QRect c = w->ClientRect();
    const int h = w->LineHeight();
    EXPECT_FALSE(drawn.isEmpty());
    EXPECT_FALSE(drawn.intersects(QRect(c.left(), c.top(), c.width(), h + 2))) << "the header";
    EXPECT_FALSE(drawn.intersects(QRect(c.left(), c.bottom() - h, c.width(), h))) << "the status line";
    settle(30);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a minute later", [&now] { now += 60; }},
        {"a QSO from the LAN", [&] { fromLan("N2BBB", -1, 80); }},
        {"a QSO edited", [] { LOG_changeQso(11, [](tagQSO_v4& q) { q.nBandID = 3; }, 1); }},
        {"a QSO deleted",
         [] {
             LOG_deleteQso(4);
             platform::postMessage(platform::WM_APP, QX_REFRESH_ALL);
         }},
        {"points per hour", [w] { w->OnCommand(CRateWnd::CMD_UNIT_QSO_POINTS); }},
        {"the current band", [w] { w->OnCommand(CRateWnd::CMD_FILTER_CURRENT); }},
        {"a colour", [w] { w->SetColor(0x12, 0x34, 0x56, 2); }},
        {"without the continents", [w] { w->OnCommand(CRateWnd::CMD_CONTINENTS); }},
        {"an hour later", [&now] { now += 3600; }},
    };
    for (const Change& change : changes) {
        change.apply();
        w->repaint();
        settle(30);
    }
    const QImage kept = w->grab(w->ClientRect()).toImage();
    // A whole paint: the background colour changed and put back draws every part again.
    const uint32_t background = w->Colors()[0];
    w->SetColor(1, 2, 3, 0);
    w->repaint();
    w->SetColor(int(background & 0xFF), int((background >> 8) & 0xFF), int((background >> 16) & 0xFF), 0);
    w->repaint();
    ASSERT_EQ(w->LastDrawn(), QRegion(w->ClientRect()));
    EXPECT_EQ(kept, w->grab(w->ClientRect()).toImage());
}

TEST_F(InfoWindows, OffTimeDialogAcceptsOneTo120Minutes)
{
    COffThresholdDlg dialog;
    for (const char* bad : {"0", "121", "abc", ""}) {
        dialog.Edit()->setText(QString::fromLatin1(bad));
        EXPECT_FALSE(dialog.Accept()) << bad;
    }
    dialog.Edit()->setText(QStringLiteral("45"));
    EXPECT_TRUE(dialog.Accept());
    EXPECT_EQ(dialog.m_minutes, 45);
}

TEST_F(InfoWindows, ClockWidthMenuAndTimeColumn)
{
    CClockWnd* w = clockWnd();
    ASSERT_NE(w, nullptr);
    const int64_t noon = lifecycle::kStart - lifecycle::kStart % 86400 + 12 * 3600;
    w->SetClock([noon] { return noon + 59 * 60 + 30; });
    frame->ShowWindowByIndex(QX_WND_CLOCK);
    settle();
    ASSERT_TRUE(w->isVisible());
    w->repaint();
    EXPECT_EQ(w->TimeState(), CLOCK_TIME_NEAR_HOUR);
    EXPECT_EQ(CLOCK_widthChars(w->LayoutInput()), 43);
    // Columns of whole cells, each at least a digit wide; a sun time fits eight of its nine
    // cells, so sunrise and sunset keep a gap between them.
    const int cell = (w->ClientRect().width() - 6) / 43;
    EXPECT_EQ(w->ClientRect().width(), 43 * cell + 6);
    EXPECT_GE(cell, w->CharWidth());
    EXPECT_GE(8 * cell, QFontMetrics(w->ContentFont()).horizontalAdvance(QStringLiteral("SR 0000z")));
    QMenu menu;
    w->BuildMenu(menu);
    QAction* wizz = findAction(menu, QStringLiteral("Wizz at 00"));
    ASSERT_NE(wizz, nullptr);
    EXPECT_FALSE(wizz->isChecked());
    wizz->trigger();
    EXPECT_TRUE(w->IsWizz());
    EXPECT_EQ(APP_readSetting("Clock", "Wizz", ""), "1");
    w->grab().save(QStringLiteral("uitest_clock_window.png"));
    findAction(menu, QStringLiteral("Close"))->trigger();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(InfoWindows, ExtraInformationWithoutFiles)
{
    CExtraInfoWnd* w = extra();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(entry(), Qt::Key_X, Qt::AltModifier);
    settle();
    if (!w->isVisible())
        QTest::keyClick(entry(), Qt::Key_X, Qt::AltModifier);
    settle();
    ASSERT_TRUE(w->isVisible());
    const auto lines = w->CurrentLines();
    ASSERT_EQ(lines.size(), frame->ArePrivateFeaturesEnabled() ? 5u : 1u);
    EXPECT_EQ(lines[0].text, "<< No extra data file ! >>");
    EXPECT_EQ(w->ClientRect().height(), int(lines.size()) * w->LineHeight());
    // Only the width may change.
    const int height = w->height();
    w->resize(w->width() + 40, height + 50);
    settle(30);
    EXPECT_EQ(w->height(), height);

    QMenu menu;
    w->BuildMenu(menu);
    QAction* variables = findAction(menu, QStringLiteral("Variables"));
    ASSERT_NE(variables, nullptr);
    variables->trigger();
    EXPECT_TRUE(w->ShowsVariables());
    EXPECT_EQ(APP_readSetting("ExtraInfo", "DisplayVariable", ""), "1");
    // AutoGuessMode 1 forces the automatic refresh in the menu.
    LOG_setAutoGuessMode(1);
    QMenu forced;
    w->BuildMenu(forced);
    EXPECT_TRUE(findAction(forced, QStringLiteral("Automatically"))->isChecked());
    EXPECT_FALSE(findAction(forced, QStringLiteral("Pressing the space bar"))->isEnabled());
}

TEST_F(InfoWindows, ExtraInformationWithTwoFiles)
{
    CExtraInfoWnd* w = extra();
    ASSERT_NE(w, nullptr);
    const std::string a = dir.file("members.xdt"), b = dir.file("names.xdt");
    qxtest::writeFile(a, "TITLE Members\nVARIABLE $MBR\nLU1AA 1234\n");
    qxtest::writeFile(b, "TITLE Names\nDL1AB Hans\n");
    qxtest::writeFile(dir.file("cqww.xdl"), EXTRAINFO_formatListFile({a, b}));
    frame->ShowWindowByIndex(QX_WND_EXTRAINFO);
    w->OnCommand(CExtraInfoWnd::CMD_RELOAD);
    settle();
    const auto lines = w->CurrentLines();
    const size_t extraLines = frame->ArePrivateFeaturesEnabled() ? 4 : 0;
    ASSERT_EQ(lines.size(), 4u + extraLines);
    EXPECT_EQ(w->ClientRect().height(), int(lines.size()) * w->LineHeight());
    // The last QSO (LU1AA) is looked up: found in the first file, not in the second.
    EXPECT_EQ(lines[0].kind, EXTRAINFO_LINE_HEADING);
    EXPECT_EQ(lines[0].text, w->ShowsVariables() ? "Members (MBR)" : "Members");
    EXPECT_EQ(lines[1].kind, EXTRAINFO_LINE_MARKED);
    EXPECT_EQ(lines[1].text, "1234");
    EXPECT_EQ(lines[2].text, "Names");
    EXPECT_EQ(lines[3].kind, EXTRAINFO_LINE_NORMAL);
    w->repaint();
    w->grab().save(QStringLiteral("uitest_extra_info_window.png"));
}

// A QSO the disk refuses is no QSO of the rate: neither while the refusal is shown (the
// windows paint under the message box) nor after it, when the QSO is back on the entry line.
TEST_F(InfoWindowsOnSmallDisk, RateWindowCountsOnlyTheQsosTheDiskTook)
{
    CRateWnd* w = showRate();
    ASSERT_NE(w, nullptr);
    const tagRATE_FIGURES stored = w->Figures();
    ASSERT_EQ(stored.lastHour, 12);
    auto sameAsStored = [&stored](const tagRATE_FIGURES& f) {
        return f.refTime == stored.refTime && f.lastTime == stored.lastTime && f.lastHour == stored.lastHour &&
               f.sinceHour == stored.sinceHour && f.sinceLastQso == stored.sinceLastQso &&
               std::equal(std::begin(f.bucketCount), std::end(f.bucketCount), std::begin(stored.bucketCount));
    };

    ASSERT_TRUE(disk->readOnly(true));
    std::vector<tagRATE_FIGURES> underTheBox;
    platform::MessageBoxHandler previous =
        platform::setMessageBoxHandler([&](const std::string& text, const std::string& caption, unsigned flags) {
            boxes.boxes.push_back({text, caption, flags});
            settle(200); // a modal box: the windows go on painting
            w->repaint();
            underTheBox.push_back(w->Figures());
            return (flags & platform::MB_TYPEMASK) == platform::MB_RETRYCANCEL ? platform::IDCANCEL
                                                                                : platform::defaultButton(flags);
        });
    QTest::keyClicks(entry(), QStringLiteral("dl1aa"));
    QTest::keyClick(entry(), Qt::Key_Space);
    QTest::keyClick(entry(), Qt::Key_K, Qt::ControlModifier);
    QTest::keyClicks(entry(), QStringLiteral("14"));
    QTest::keyClick(entry(), Qt::Key_Return);
    platform::setMessageBoxHandler(std::move(previous));
    settle();
    ASSERT_EQ(LOG_getQsoCount(), 12) << "the disk took the QSO";
    ASSERT_FALSE(underTheBox.empty()) << "no refusal shown";
    for (const tagRATE_FIGURES& f : underTheBox)
        EXPECT_TRUE(sameAsStored(f)) << "under the box: last hour " << f.lastHour << ", since the hour " << f.sinceHour;
    // What the window shows once the refusal is answered.
    EXPECT_TRUE(sameAsStored(w->Figures())) << "after: last hour " << w->Figures().lastHour << ", since the hour "
                                            << w->Figures().sinceHour;
    ASSERT_TRUE(disk->readOnly(false));
}
