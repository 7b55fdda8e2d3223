// The Status window in the started program: a multi-operator log on the loopback LAN, a
// far station (a raw carrier on the same port) announcing two stations. Alt+J's menu item
// shows the window with this station and the far ones; its cells tune the radio, its menu
// pings and offers a frequency swap; a picture of the window is saved.
#include "foundation/frame_messages.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/network_transport.h"
#include "network/protocol.h"
#include "network/status_list.h"
#include "network/ui/status_wnd.h"
#include "control/transmit/interlock.h"
#include "radio/radio_manager.h"
#include "rules/contest_ids.h"
#include "rules/qsy_state.h"
#include "lan_station_fixture.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include "app/entry_display.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QWheelEvent>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

using qxtest::settle;
using qxtest::waitFor;

struct StatusWindow : qxtest::LanStationFixture {
    CStatusWnd* status() { return static_cast<CStatusWnd*>(frame->GetChildWindow(QX_WND_STATUS)); }
    QRect cellOf(const std::string& name) const
    {
        for (const auto& [rect, text] : const_cast<StatusWindow*>(this)->status()->NameCells())
            if (text == name)
                return rect;
        return {};
    }
    QAction* command(QMenu& menu, int id)
    {
        return menu.findChild<QAction*>(QStringLiteral("cmd%1").arg(id));
    }
};

} // namespace

TEST_F(StatusWindow, TheWindowShowsEveryStationAndItsCellsAndMenuAct)
{
    CStatusWnd* w = showStatusWindow();
    ASSERT_NE(w, nullptr);
    send("STATUS: \"MULT\" \"\" 2 3 0 0 70250 0 0 1 0 \"DL1AB\"");
    send("STATUS: \"S2\" \"\" 4 5 1 0 142100 1 0 1 142300 \"\"");
    ASSERT_TRUE(waitFor([] { return STATUS_getCount() == 3; }, 5000)) << STATUS_getCount();
    w->repaint();
    ASSERT_EQ(w->NameCells().size(), 2u) << "our own name is no target";
    EXPECT_EQ(w->GetTitle(), "Status [3]");
    std::vector<int> kinds;
    for (const tagSTATUS_COLUMN& c : w->Columns())
        kinds.push_back(c.kind);
    // CQ WW CW, multi-single: several bands, one mode, the multi-single QSY rule.
    EXPECT_EQ(kinds, (std::vector<int>{STATUSCOL_STATION, STATUSCOL_BAND, STATUSCOL_TYPE, STATUSCOL_RADIO,
                                       STATUSCOL_QSY, STATUSCOL_PASS, STATUSCOL_OP}));
    // Each header fits its column in the window's proportional font, with half a cell
    // between it and the next ("BAND" and "TYPE" never run together); the window is as wide.
    const QFontMetrics metrics(w->ContentFont());
    int chars = 0;
    for (const tagSTATUS_COLUMN& c : w->Columns()) {
        const std::string header = CStatusWnd::HeaderText(c);
        EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(header)) + w->HalfCharWidth(),
                  c.width * w->CellWidth())
            << header;
        chars += c.width;
    }
    EXPECT_EQ(w->ClientRect().width(), chars * w->CellWidth());

    // The QSY rule: the run station logged a minute ago on 20 m (its ten minutes run), the
    // multiplier station twelve minutes ago on 40 m (free to move); support shows nothing.
    const int64_t now = int64_t(std::time(nullptr));
    RULES_registerQsyChange(now - 60, 0, 5, 0);
    RULES_registerQsyChange(now - 720, 2, 3, 0);
    // The interlock's lamps: S2 transmits.
    INTERLOCK_setEnabled(1);
    w->BuildColumns();
    send("TXSTATE: \"S2\" 1 5 0 3");
    ASSERT_TRUE(waitFor([] { return STATUS_findStation("S2")->isTransmitting == 1; }));
    w->repaint();
    EXPECT_EQ(STATUS_getOwnRecord()->qsyStatus, QX_QSY_STATUS_TIMER_RUN);
    EXPECT_EQ(STATUS_findStation("MULT")->qsyStatus, QX_QSY_STATUS_MULT_OK);
    EXPECT_EQ(STATUS_findStation("S2")->qsyStatus, QX_QSY_STATUS_NONE);
    w->grab().save(QString::fromStdString(dir.file("status.png")));
    w->grab().save(QStringLiteral("uitest_status_window.png"));
    // A station that only moves within its band keeps the QSY state; one that changes band
    // has it rebuilt from the log (which holds no QSO here).
    send("STATUS: \"MULT\" \"\" 2 3 0 0 70300 0 0 1 0 \"DL1AB\"");
    ASSERT_TRUE(waitFor([] { return STATUS_findStation("MULT")->radio[0].freq == 70300; }));
    w->repaint();
    EXPECT_EQ(STATUS_getOwnRecord()->qsyStatus, QX_QSY_STATUS_TIMER_RUN);
    send("STATUS: \"MULT\" \"\" 2 2 0 0 35300 0 0 1 0 \"DL1AB\"");
    ASSERT_TRUE(waitFor([] { return STATUS_findStation("MULT")->band == 2; }));
    w->repaint();
    EXPECT_EQ(STATUS_getOwnRecord()->qsyStatus, QX_QSY_STATUS_NONE);

    // A double-click on MULT's frequency tunes this station's radio there.
    QRect freqCell;
    for (const auto& [rect, f] : w->FrequencyCells())
        if (f == 35300)
            freqCell = rect;
    ASSERT_FALSE(freqCell.isNull());
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, freqCell.center());
    EXPECT_TRUE(waitFor([] { return RADIO_getRxFrequency(0) == 35300; }, 2000)) << RADIO_getRxFrequency(0);

    // Ping and swap target the station under the click; our own row is no target.
    heard("");
    QMenu menu;
    w->BuildMenu(menu, cellOf("S2").center());
    ASSERT_NE(command(menu, CStatusWnd::CMD_PING), nullptr);
    EXPECT_EQ(command(menu, CStatusWnd::CMD_PING)->text(), QStringLiteral("Ping S2"));
    EXPECT_TRUE(command(menu, CStatusWnd::CMD_SWAP_FREQUENCY)->isEnabled());
    command(menu, CStatusWnd::CMD_PING)->trigger();
    boxes.answers.push_back(platform::IDYES);
    command(menu, CStatusWnd::CMD_SWAP_FREQUENCY)->trigger();
    settle(100);
    int pings = 0;
    bool swapped = false;
    std::string all;
    for (const std::string& s : heard("")) {
        all += s + "\n";
        pings += s.rfind("INVENTORY: \"RUN\" \"S2\" \"REQUEST\" ", 0) == 0;
        swapped |= s.rfind("XSWAP: \"RUN\" \"S2\" 0 35300 0 0", 0) == 0;
    }
    EXPECT_EQ(pings, 1) << all;
    EXPECT_TRUE(swapped) << all;
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().text, "Confirm the frequency swap with S2?");

    QMenu ownMenu;
    w->BuildMenu(ownMenu, QPoint(2, w->LineHeight() * 2 + 2)); // MULT, RUN, S2 by name
    EXPECT_FALSE(command(ownMenu, CStatusWnd::CMD_PING)->isEnabled());
    EXPECT_FALSE(command(ownMenu, CStatusWnd::CMD_REMOTE_COMMAND)->isEnabled());

    // Sorting by frequency puts S2 (14 MHz) last and is kept in the settings.
    command(menu, CStatusWnd::CMD_SORT_BY_FREQUENCY)->trigger();
    EXPECT_EQ(STATUS_getSortOrder(), STATUS_SORT_BY_FREQUENCY);
    EXPECT_STREQ(STATUS_getByIndex(2)->szName, "S2") << "14 MHz after both 3.5 MHz stations";
    // Pass freq. off: the column goes.
    command(menu, CStatusWnd::CMD_PASS_FREQ)->trigger();
    for (const tagSTATUS_COLUMN& c : w->Columns())
        EXPECT_NE(c.kind, STATUSCOL_PASS);
}

// A station of 64 computers (the most the list holds): the window stays inside the main
// window above the entry line, its header in sight, and the rows it cannot show scroll
// (the wheel reaches the last).
TEST_F(StatusWindow, SixtyFourStationsStayAboveTheEntryLineAndScroll)
{
    CStatusWnd* w = showStatusWindow();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < STATUS_MAX_STATIONS - 1; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "S%02d", i);
        send(std::string("STATUS: \"") + name + "\" \"\" 0 5 0 0 " + std::to_string(140000 + 10 * i) +
             " \"0\" 0 \"0\" 0 \"OP\"");
        // A station's pace, not a flood: the system's buffer takes every one.
        if (i % 8 == 7)
            settle(50);
    }
    ASSERT_TRUE(waitFor([] { return STATUS_getCount() == STATUS_MAX_STATIONS; }, 10000)) << [] {
        std::string names;
        for (int i = 0; const tagNETSTATION_STATUS* r = STATUS_getByIndex(i); ++i)
            names += std::string(r->szName) + " ";
        return names;
    }();
    auto* entry = frame->EntryWindow();
    const int areaBottom = ENTRY_captionRowTop(frame->EntryMetrics(), entry->height(), frame->GetVisibleLogLines());
    auto names = [w] {
        std::vector<std::string> out;
        for (const auto& [rect, name] : w->NameCells()) {
            EXPECT_TRUE(w->ClientRect().contains(rect)) << name << " drawn outside the client";
            out.push_back(name);
        }
        return out;
    };
    ASSERT_TRUE(waitFor([&] {
        w->repaint();
        return w->geometry().bottom() < areaBottom;
    })) << "window " << w->geometry().bottom() << ", entry line from " << areaBottom;
    EXPECT_GE(w->ClientRect().height(), 2 * w->LineHeight()) << "the header and a row at least";
    std::vector<std::string> shown = names();
    ASSERT_FALSE(shown.empty());
    ASSERT_LT(shown.size(), size_t(STATUS_MAX_STATIONS - 1)) << "the main window is large enough for all: nothing to scroll";
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "S62"), shown.end());
    // The wheel brings the last rows in.
    const QPointF at(w->ClientRect().center());
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120 * 40), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
    w->repaint();
    shown = names();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "S62"), shown.end());
    EXPECT_LT(w->geometry().bottom(), areaBottom);
}
