// The check-call and check-country windows in the real main window: shown from the Windows
// menu, following the entry line as a callsign is typed with "Automatically" chosen, the
// check-call marks, counter, title, tooltip and double click; the check-country rows, the
// Sun charts toggle and its setting; the layouts of CQ WW, IARU HF and a V/UHF locator
// contest drawn to pictures.
#include "foundation/settings_by_name.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "station/entry_state.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "platform/post_queue.h"
#include "test_support.h"
#include "ui_start.h"
#include "windows/mult_log_fixture.h"
#include "windows/ui/check_call_wnd.h"
#include "windows/ui/check_country_wnd.h"
#include "refdata/ui/check_partial_wnd.h"
#include "ui_wait.h"
#include "menu_bar.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using qxtest::settle;

using qxtest::findAction;

struct CheckWindows : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::string root;

    void start(int contest, int modeCategory, const std::vector<multtest::Q>& qsos, const char* own = "F5XYZ",
               const char* sent = "14")
    {
        root = dir.path() + "root/";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        platform::takePostedMessages();
        const std::string log = dir.file("check.qx4");
        qxtest::writeFile(log, multtest::logBytes(contest, modeCategory, qsos, 0, own, sent));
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
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    CCheckCallWnd* checkCall() { return dynamic_cast<CCheckCallWnd*>(frame->GetChildWindow(QX_WND_CHECKCALL)); }
    CCheckCountryWnd* checkCountry() { return dynamic_cast<CCheckCountryWnd*>(frame->GetChildWindow(QX_WND_CHECKCOUNTRY)); }
    // Shows a window through its Windows menu item (a second trigger would hide it again).
    void showFromMenu(const QString& text, QWidget* w)
    {
        if (w->isVisible())
            return;
        QAction* a = findAction(frame->menuBar()->actions(), text);
        ASSERT_NE(a, nullptr) << text.toStdString();
        a->trigger();
        settle();
        ASSERT_TRUE(w->isVisible()) << text.toStdString();
    }
    void type(const char* text)
    {
        entry()->setFocus();
        QTest::keyClicks(entry(), QString::fromLatin1(text));
        settle();
    }
    std::string png(const char* name) { return name; }
};

} // namespace

TEST_F(CheckWindows, CheckCallFollowsTheEntryLine)
{
    start(200, 2, {{"DL1AB", 5, "14"}, {"K1AR", 5, "5"}, {"DL1AB", 7, "14", 1}});
    CCheckCallWnd* w = checkCall();
    ASSERT_NE(w, nullptr);
    showFromMenu(QStringLiteral("Check callsign"), w);
    w->SetClock([] { return int64_t(qxbench::kContestStart + 3600); });
    // "Automatically": every typed character repaints the window.
    QMenu menu;
    w->BuildMenu(menu);
    QAction* automatic = findAction(menu.actions(), QStringLiteral("Automatically"));
    ASSERT_NE(automatic, nullptr);
    automatic->trigger();
    EXPECT_EQ(LOG_getCheckCallAutoRefresh(), 1);
    EXPECT_EQ(APP_readSettingInt("CheckCall", "AutomaticRefresh", 0), 1);
    const int before = w->PaintCount();
    type("DL1AB");
    w->repaint();
    EXPECT_GT(w->PaintCount(), before + 1);
    EXPECT_EQ(w->Grid().call, "DL1AB");
    EXPECT_EQ(w->Grid().worked, 2);
    EXPECT_EQ(w->GetTitle(), "Check callsign DL1AB");
    // The mark of 20 m CW: its tooltip and its double click.
    int row = -1;
    for (size_t r = 0; r < w->Grid().rows.size(); ++r)
        if (w->Grid().rows[r].band == 5)
            row = int(r);
    ASSERT_GE(row, 0);
    const QPoint mark((7 + 2) * w->CharWidth(), (row + 1) * w->LineHeight() + w->LineHeight() / 2);
    EXPECT_EQ(w->QsoAt(mark.x(), mark.y()), 1);
    const std::string tip = w->ToolTipTextAt(mark.x(), mark.y());
    EXPECT_EQ(tip.substr(0, tip.find('\n')), "QSO #1 at 00:01z today") << tip;
    w->grab().save(QString::fromStdString(dir.file("check_call.png")));
    w->grab().save(QStringLiteral("uitest_check_call_window.png"));
    // A double click moves the entry cursor to the QSO.
    QTest::keyClick(entry(), Qt::Key_Escape);
    settle();
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, w->ClientRect().topLeft() + mark);
    settle();
    EXPECT_EQ(LOG_getCursorIndex(), 0);
    // F9 toggles the window as its menu item does.
    QTest::keyClick(entry(), Qt::Key_F9);
    settle();
    EXPECT_FALSE(w->isVisible());
    QTest::keyClick(entry(), Qt::Key_F9);
    settle();
    EXPECT_TRUE(w->isVisible());
}

// Windows that name what they show in their title as they paint: once painted they rest
// (no paint asks for the next), and a change still shows.
TEST_F(CheckWindows, WindowsTitledByTheirContentRestAfterPainting)
{
    start(200, 2, {{"DL1AB", 5, "14"}});
    CCheckCallWnd* checkCallWnd = checkCall();
    ASSERT_NE(checkCallWnd, nullptr);
    QMenu menu;
    checkCallWnd->BuildMenu(menu);
    QAction* automatic = findAction(menu.actions(), QStringLiteral("Automatically"));
    ASSERT_NE(automatic, nullptr);
    automatic->trigger();
    struct Case {
        int index;
        const char* menuText;
        // The title with K1AB typed, and then K1ABC, when it names the call.
        const char* typedTitle;
        const char* nextTitle;
    };
    for (const Case& c : {Case{QX_WND_CHECKCALL, "Check callsign", "Check callsign K1AB", "Check callsign K1ABC"},
                          Case{QX_WND_EXTRAINFO, "Extra information", nullptr, nullptr}}) {
        CChildWnd* w = frame->GetChildWindow(c.index);
        ASSERT_NE(w, nullptr) << c.index;
        showFromMenu(QString::fromLatin1(c.menuText), w);
        type("K1AB");
        if (c.typedTitle) {
            EXPECT_EQ(w->GetTitle(), c.typedTitle);
        }
        // A loaded machine may still deliver the paint the typing asked for: counted from
        // the first quiet moment, and the rest then outlasts any periodic refresh.
        int painted = w->PaintCount();
        for (int look = 0; look < 15; ++look) {
            settle(300);
            if (w->PaintCount() == painted)
                break;
            painted = w->PaintCount();
        }
        settle(500);
        EXPECT_EQ(w->PaintCount(), painted) << c.menuText << ": painted again with nothing changed";
        type("C");
        platform::postMessage(platform::WM_APP, QX_REFRESH_ALL);
        settle();
        EXPECT_GT(w->PaintCount(), painted) << c.menuText;
        if (c.typedTitle) {
            EXPECT_EQ(w->GetTitle(), c.nextTitle);
        }
        QTest::keyClick(entry(), Qt::Key_Escape);
        QTest::keyClick(entry(), Qt::Key_Escape);
        settle();
    }
}

TEST_F(CheckWindows, CheckCountryCqwwRowsAndSunCharts)
{
    start(200, 0, {{"DL1AB", 5, "14"}, {"DL2CD", 7, "14"}, {"K1AR", 9, "5"}});
    CCheckCountryWnd* w = checkCountry();
    ASSERT_NE(w, nullptr);
    showFromMenu(QStringLiteral("Check multipliers"), w);
    w->OnCommand(CCheckCountryWnd::CMD_AUTOMATIC);
    EXPECT_EQ(LOG_getCheckCountryAutoRefresh(), 1);
    type("DL9ZZ");
    w->repaint();
    const checkcountry::Content& c = w->Content();
    int worked = 0;
    for (const checkcountry::Row& r : c.rows)
        if (r.qsoPosition > 0)
            ++worked;
    EXPECT_EQ(worked, 2) << "the country on 20 m and on 15 m";
    ASSERT_TRUE(w->SunCharts());
    ASSERT_TRUE(c.rows.back().chart);
    // Over a sun chart the tooltip gives the UTC time under the pointer.
    const int chartY = (int(c.rows.size()) - 1) * w->LineHeight() + 2;
    EXPECT_EQ(w->ToolTipTextAt(0, chartY), "0000z");
    EXPECT_EQ(w->ToolTipTextAt(0, 0), "");
    w->grab().save(QStringLiteral("uitest_check_country_cqww.png"));
    const int tall = w->ClientRect().height();
    QMenu menu;
    w->BuildMenu(menu);
    QAction* charts = findAction(menu.actions(), QStringLiteral("Sun charts"));
    ASSERT_NE(charts, nullptr);
    EXPECT_TRUE(charts->isChecked());
    charts->trigger();
    settle();
    EXPECT_FALSE(w->SunCharts());
    EXPECT_EQ(APP_readSettingInt("CheckCountry", "DisplaySunCharts", 1), 0);
    EXPECT_EQ(w->ClientRect().height(), tall - 2 * w->LineHeight());
    // Double-clicking a worked row goes to its QSO.
    w->repaint();
    QTest::keyClick(entry(), Qt::Key_Escape);
    settle();
    int y = -1;
    for (size_t i = 0; i < w->Content().rows.size(); ++i)
        if (w->Content().rows[i].qsoPosition == 2)
            y = int(i) * w->LineHeight() + 2;
    ASSERT_GE(y, 0);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, w->ClientRect().topLeft() + QPoint(5, y));
    settle();
    EXPECT_EQ(LOG_getCursorIndex(), 1);
}

TEST_F(CheckWindows, CheckCountryIaruAndLocatorPictures)
{
    start(4, 0, {{"DL0HQ", 5, "DARC"}, {"DL1AB", 7, "28"}}, "F5XYZ", "27");
    CCheckCountryWnd* w = checkCountry();
    ASSERT_NE(w, nullptr);
    showFromMenu(QStringLiteral("Check multipliers"), w);
    w->OnCommand(CCheckCountryWnd::CMD_AUTOMATIC);
    type("DL2XX");
    w->repaint();
    EXPECT_EQ(w->Content().rows.size(), size_t(LOG_getShownBandCount() + 2 + 2));
    w->grab().save(QStringLiteral("uitest_check_country_iaru.png"));
    frame.reset();

    // A V/UHF locator contest: band rows with the locator, the entity row instead of the
    // footer, and no sun charts.
    start(1, 0, {{"DL1AB", 12, "001", 0, "JO31AB"}, {"OK1KKK", 12, "002", 0, "JN79AA"}}, "F5XYZ", "001");
    w = checkCountry();
    ASSERT_NE(w, nullptr);
    showFromMenu(QStringLiteral("Check multipliers"), w);
    w->OnCommand(CCheckCountryWnd::CMD_AUTOMATIC);
    type("DL1AB");
    w->repaint();
    bool found = false;
    for (const checkcountry::Row& r : w->Content().rows) {
        EXPECT_FALSE(r.chart);
        if (r.qsoPosition == 1) {
            found = true;
            EXPECT_NE(r.text.find("JO31AB"), std::string::npos) << r.text;
        }
    }
    EXPECT_TRUE(found);
    QMenu menu;
    w->BuildMenu(menu);
    QAction* charts = findAction(menu.actions(), QStringLiteral("Sun charts"));
    ASSERT_NE(charts, nullptr);
    EXPECT_FALSE(charts->isEnabled());
    w->grab().save(QStringLiteral("uitest_check_country_vhf.png"));
}

TEST_F(CheckWindows, CheckPartialShowsTheWorkedMultiplierBandLists)
{
    // A V/UHF locator contest: Shift+F10 searches the log for the typed locator's square
    // and the check-partial window lists the calls band by band.
    start(1, 0,
          {{"DL1AB", 12, "001", 0, "JO31AB"}, {"OK1KKK", 12, "002", 0, "JN79AA"}, {"DL2CD", 12, "003", 0, "JO31CD"},
           {"DL3EF", 12, "004", 0, "JO32EF"}, {"DL4GH", 12, "005", 0, "JO32GH"}, {"DL5IJ", 12, "006", 0, "JO32IJ"},
           {"DL6KL", 12, "007", 0, "JO32KL"}, {"DL7MN", 12, "008", 0, "JO32MN"}, {"DL8OP", 12, "009", 0, "JO32OP"},
           {"DL9QR", 12, "010", 0, "JO32QR"}},
          "F5XYZ", "001");
    auto* w = dynamic_cast<CCheckPartialWnd*>(frame->GetChildWindow(QX_WND_CHECKPARTIAL));
    ASSERT_NE(w, nullptr);
    type("JO31");
    QTest::keyClick(entry(), Qt::Key_F10, Qt::ShiftModifier);
    settle();
    ASSERT_TRUE(w->isVisible());
    ASSERT_TRUE(CCheckPartialWnd::IsBandListMode());
    w->repaint();
    const std::vector<std::string>& lines = w->BandListLines();
    auto has = [&lines](const std::string& text) { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
    EXPECT_TRUE(has("144 : DL1AB (JO31AB) DL2CD (JO31CD)")) << (lines.empty() ? "" : lines[0]);
    for (const std::string& l : lines)
        EXPECT_EQ(l.find("OK1KKK"), std::string::npos) << l;
    w->grab().save(QStringLiteral("uitest_check_partial_band_lists.png"));
    // More calls than cells: the last cell of the line counts the ones not shown.
    type("\b2");
    QTest::keyClick(entry(), Qt::Key_F10, Qt::ShiftModifier);
    settle();
    w->repaint();
    ASSERT_FALSE(w->BandListLines().empty());
    const std::string line = w->BandListLines()[0];
    const size_t more = line.rfind(" [+");
    ASSERT_NE(more, std::string::npos) << line;
    const int notShown = std::atoi(line.c_str() + more + 3);
    const int shown = int(std::count(line.begin(), line.end(), '(')) ;
    EXPECT_EQ(shown + notShown, 7) << line;
    // The list settings are greyed and a double click leaves the entry line alone.
    QMenu menu;
    w->BuildMenu(menu);
    QAction* logOnly = findAction(menu.actions(), QStringLiteral("In log only"));
    ASSERT_NE(logOnly, nullptr);
    EXPECT_FALSE(logOnly->isEnabled());
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, w->ClientRect().topLeft() + QPoint(8, 4));
    settle();
    // Typing again brings the match list back.
    type("A");
    EXPECT_FALSE(CCheckPartialWnd::IsBandListMode());
}

TEST_F(CheckWindows, CheckPartialEmptiesWhenTheEntryIsCleared)
{
    start(200, 2, {{"DL1AB", 5, "14"}, {"K1AR", 5, "5"}});
    ASSERT_NE(frame->GetChildWindow(QX_WND_CHECKPARTIAL), nullptr);
    type("DL1A");
    ASSERT_GT(CHECKPARTIAL_getResultCount(), 0);
    // F11 wipes the entry line: the calls of the old typed part go with it.
    QTest::keyClick(entry(), Qt::Key_F11);
    settle();
    ASSERT_EQ(std::string(LOG_getKeyboardEntryQso()->szLoggedCall), "");
    EXPECT_EQ(CHECKPARTIAL_getResultCount(), 0);
    // The next call is searched as usual, and goes when it is stored.
    type("K1AR");
    EXPECT_GT(CHECKPARTIAL_getResultCount(), 0);
    type(" 5\r");
    ASSERT_EQ(LOG_getQsoCount(), 3);
    EXPECT_EQ(CHECKPARTIAL_getResultCount(), 0);
}

// A QSO deleted takes its call out of the check-partial list at once: the part searched
// last is searched again, and a call known only from the log is then unique.
TEST_F(CheckWindows, CheckPartialForgetsTheCallOfADeletedQso)
{
    start(200, 2, {{"DL1AB", 5, "14"}, {"XQ9ZZ", 5, "12"}}); // a call MASTER.SCP does not know
    CChildWnd* w = frame->GetChildWindow(QX_WND_CHECKPARTIAL);
    ASSERT_NE(w, nullptr);
    auto listed = [] {
        std::vector<std::string> calls;
        for (int i = 0; i < CHECKPARTIAL_getResultCount(); ++i) {
            std::string call;
            CHECKPARTIAL_getResult(i, call);
            calls.push_back(call);
        }
        return calls;
    };
    auto shows = [&](const char* call) {
        const std::vector<std::string> calls = listed();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    // To QSO 2 (its number and Ctrl+G): the window searches its call.
    type("2");
    QTest::keyClick(entry(), Qt::Key_G, Qt::ControlModifier);
    settle();
    ASSERT_EQ(LOG_getCurrentQsoIndex(), 1);
    ASSERT_TRUE(shows("XQ9ZZ")) << listed().size() << " calls listed";
    QAction* erase = findAction(frame->menuBar()->actions(), QStringLiteral("Delete QSO"));
    ASSERT_NE(erase, nullptr);
    boxes.answers = {platform::IDYES};
    erase->trigger();
    settle();
    ASSERT_EQ(LOG_getQsoCount(), 1);
    // Neither in the log nor in MASTER.SCP any more.
    EXPECT_EQ(listed(), std::vector<std::string>{"[UNIQUE]"});
}
