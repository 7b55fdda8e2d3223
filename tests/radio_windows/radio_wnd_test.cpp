// The radio windows in the real main window: Windows > Radio 1 shows window 13 with the
// readout over the band map of the entry's frequency; spots, segments and markers from
// the test's extras folder are placed on the scale (asserted through the hit areas), a
// double click grabs a spot into the entry line, Ctrl+double-click deletes it, the wheel
// zooms, tooltips name markers and segments, and the display keys go to RADIO1.
#include "cluster/spot_store.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "foundation/settings_store.h"
#include "foundation/ui/folder_tab_ctrl.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "platform/post_queue.h"
#include "radio/band_markers.h"
#include "radio/band_segments.h"
#include "radio/radio_manager.h"
#include "radio/ui/radio_wnd.h"
#include "station/entry_state.h"
#include "test_support.h"
#include "test_support_log.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QApplication>
#include <QWheelEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

struct RadioWindows : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::string root;
    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        root = dir.path() + "root/";
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        const std::string extras = qxtest::dataFolder(root, "extras/");
        qxtest::writeFile(extras + "SEGMENTS.TXT", "# COLOR blue\n14000 - 14060\tCW only\n14020 - 14030\tinner\n");
        qxtest::writeFile(extras + "markers.txt", "# BACKGROUND red\n14027.5 DXPED JO60\n");
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini",
                          "[Segments]\nFile0=segments.txt\n[Markers]\nFile0=markers.txt\n");
        platform::takePostedMessages();
        const std::string log = dir.file("cqww.qx4");
        qxtest::writeLogHeader(log);
        frame = qxtest::startQx(root);
        ASSERT_TRUE(frame);
        qxtest::settle();
        frame->SetLastLog(log);
        platform::postMessage(QXM_START_LOG);
        qxtest::settle(300);
        ASSERT_TRUE(frame->IsLogOpen());
    }
    void TearDown() override
    {
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    void tune(const char* khz)
    {
        QTest::keyClicks(entry(), QString::fromLatin1(khz));
        QTest::keyClick(entry(), Qt::Key_Return);
        qxtest::settle(50);
    }
    CRadioWnd* showRadio1()
    {
        QAction* item = frame->menuBar()->findChild<QAction*>(QStringLiteral("cmd32869"));
        EXPECT_NE(item, nullptr);
        if (item)
            item->trigger();
        qxtest::settle(50);
        auto* w = dynamic_cast<CRadioWnd*>(frame->GetChildWindow(QX_WND_RADIO1));
        EXPECT_NE(w, nullptr);
        if (w) {
            EXPECT_TRUE(w->isVisible());
            w->resize(420, 520);
        }
        return w;
    }
    // Paints the window and keeps the picture with the test's output.
    void paint(CRadioWnd* w, const char* name)
    {
        const QPixmap picture = w->grab();
        picture.save(QString::fromStdString(qxtest::pictureFolder(QX_TEST_OUTPUT) + "/" + name));
    }
    static QPoint centreOf(const CMapRectToPtr& map, const void* value)
    {
        for (const auto& e : map.Entries())
            if (e.value == value)
                return QPoint((e.rect.left + e.rect.right) / 2, (e.rect.top + e.rect.bottom) / 2);
        return QPoint(-1, -1);
    }
    static tagBANDMAP_SPOT* find(const char* call)
    {
        for (const auto& s : BANDMAP_getBandList(5))
            if (std::strcmp(s->szCall, call) == 0)
                return s.get();
        return nullptr;
    }
    QPoint global(CRadioWnd* w, QPoint client) { return client + w->ClientRect().topLeft(); }
};

} // namespace

// The faces the windows ask for by their Windows names: left to fontconfig, some resolve to
// URW faces that Debian installs as Type 1 files beside their OpenType copies, and those
// files are what gets opened. Once the program has started none is a Type 1 file (FreeType
// keeps each face it opened mapped, so the process's map shows which files were taken).
TEST_F(RadioWindows, NoFaceTheWindowsAskForIsATypeOneFile)
{
    QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (const char* family : {"arial", "times new roman", "courier new", "andale mono", "Arial black",
                               "Digital Readout Upright"})
        for (const QFont::Weight weight : {QFont::Normal, QFont::Bold}) {
            QFont font(QString::fromLatin1(family));
            font.setWeight(weight);
            painter.setFont(font);
            painter.drawText(0, 30, QStringLiteral("CQ TEST 599"));
        }
    painter.end();
    std::ifstream maps("/proc/self/maps");
    std::vector<std::string> typeOne;
    for (std::string line; std::getline(maps, line);)
        if (line.ends_with(".pfb") || line.ends_with(".pfa"))
            typeOne.push_back(line.substr(line.rfind(' ') + 1));
    EXPECT_TRUE(typeOne.empty()) << typeOne.front();
}

TEST_F(RadioWindows, BandMapPlacesSpotsSegmentsAndMarkersAndGrabsByDoubleClick)
{
    // The log opener loaded both files (names in any case).
    ASSERT_EQ(SEGMENTS_getList(5).size(), 2u);
    ASSERT_EQ(MARKERS_getList(5).size(), 1u);
    tune("14025");
    ASSERT_EQ(RADIO_getRxFrequency(0), 140250u);
    ASSERT_TRUE(BANDMAP_addSpot(140300, 0, 0, "JA1ABC", "up 2", "DL1ZZ", "1200z", 0));
    ASSERT_TRUE(BANDMAP_addSpot(140200, 0, 0, "VK2ZZ", "", "DL1ZZ", "1200z", 0));
    ASSERT_TRUE(BANDMAP_addSpot(140250, 0, 0, "K1AR", "cq", "W3LPL", "1200z", 0));
    CRadioWnd* w = showRadio1();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetSettingsSection(), "RADIO1");
    paint(w, "radio1_band_map.png");

    // Scale 8 pixels per kHz: the visible range holds the band's piece around 14025.
    EXPECT_GT(w->VisibleLow(), 0u);
    EXPECT_LT(w->VisibleLow(), 140200u);
    EXPECT_GT(w->VisibleHigh(), 140300u);
    const QPoint ja = centreOf(w->PrimaryHotSpots(), find("JA1ABC"));
    const QPoint vk = centreOf(w->PrimaryHotSpots(), find("VK2ZZ"));
    const QPoint k1 = centreOf(w->PrimaryHotSpots(), find("K1AR"));
    ASSERT_GE(ja.y(), 0);
    ASSERT_GE(vk.y(), 0);
    ASSERT_GE(k1.y(), 0);
    // Higher frequencies lower down, 5 kHz = 40 pixels either side of the radio.
    EXPECT_LT(vk.y(), k1.y());
    EXPECT_LT(k1.y(), ja.y());
    EXPECT_NEAR(ja.y() - vk.y(), 80, 3);
    EXPECT_EQ(w->FooterSpot(), find("K1AR"));
    // The marker's label and both segment bars (the narrower one in column 1).
    const QPoint marker = centreOf(w->PrimaryHotSpots(), MARKERS_getList(5)[0].get());
    ASSERT_GE(marker.y(), 0);
    EXPECT_NEAR(marker.y(), k1.y() + 20, 3);
    EXPECT_LT(marker.x(), vk.x());
    EXPECT_EQ(w->SegmentHotSpots().GetCount(), 2u);
    EXPECT_EQ(w->ToolTipTextAt(marker.x(), marker.y()).substr(0, 5), "JO60\n");
    const QPoint inner = centreOf(w->SegmentHotSpots(), &SEGMENTS_getList(5)[1]);
    EXPECT_EQ(w->ToolTipTextAt(inner.x(), inner.y()), "inner");
    const std::string tip = w->ToolTipTextAt(ja.x(), ja.y());
    EXPECT_NE(tip.find("New QSO\n"), std::string::npos) << tip;
    EXPECT_NE(tip.find("<DL1ZZ>\n"), std::string::npos) << tip;
    EXPECT_NE(tip.find("up 2"), std::string::npos) << tip;

    // With the sun icons shown, a spot whose sun state is known has its label moved right by
    // the icon and a gap; one not yet computed keeps its place.
    auto leftOf = [&](const void* spot) {
        for (const auto& e : w->PrimaryHotSpots().Entries())
            if (e.value == spot)
                return e.rect.left;
        return -1;
    };
    const int before = leftOf(find("JA1ABC")), vkBefore = leftOf(find("VK2ZZ"));
    find("JA1ABC")->nSunState = 0;
    find("VK2ZZ")->nSunState = -1;
    w->Options().displaySun = 1;
    paint(w, "radio1_band_map_sun.png");
    EXPECT_GE(leftOf(find("JA1ABC")), before + 6 + 2);
    EXPECT_LE(leftOf(find("JA1ABC")), before + w->LineHeight() + 2);
    EXPECT_EQ(leftOf(find("VK2ZZ")), vkBefore);
    w->Options().displaySun = 0;
    paint(w, "radio1_band_map.png");

    // A double click grabs the spot into the entry line and tunes there.
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, global(w, ja));
    qxtest::settle(50);
    EXPECT_STREQ(LOG_getEntryQso(-1)->szLoggedCall, "JA1ABC");
    EXPECT_EQ(RADIO_getRxFrequency(0), 140300u);
    EXPECT_EQ(w->LastGrabbed(), find("JA1ABC"));

    // Ctrl+double-click deletes a spot without a question; a marker is never deleted.
    paint(w, "radio1_after_grab.png");
    const QPoint vk2 = centreOf(w->PrimaryHotSpots(), find("VK2ZZ"));
    ASSERT_GE(vk2.y(), 0);
    const size_t boxesBefore = boxes.boxes.size();
    QTest::mouseDClick(w, Qt::LeftButton, Qt::ControlModifier, global(w, vk2));
    qxtest::settle(50);
    EXPECT_EQ(find("VK2ZZ"), nullptr);
    EXPECT_EQ(boxes.boxes.size(), boxesBefore);

    // A posted grab takes a live spot; one of a spot deleted since is dropped.
    tagBANDMAP_SPOT* k1ar = find("K1AR");
    ASSERT_NE(k1ar, nullptr);
    platform::postMessage(QXM_GRAB_SPOT, GRAB_RADIO1, intptr_t(k1ar));
    qxtest::settle(50);
    EXPECT_STREQ(LOG_getEntryQso(-1)->szLoggedCall, "K1AR");
    BANDMAP_deleteSpot(k1ar, 1);
    std::memset(LOG_getEntryQso(-1)->szLoggedCall, 0, sizeof LOG_getEntryQso(-1)->szLoggedCall);
    platform::postMessage(QXM_GRAB_SPOT, GRAB_RADIO1, intptr_t(k1ar));
    qxtest::settle(50);
    EXPECT_STREQ(LOG_getEntryQso(-1)->szLoggedCall, "");
    EXPECT_EQ(RADIO_getRxFrequency(0), 140250u);

    // The wheel toward the user zooms in by one step (scale 8 -> 10), saved in RADIO1.
    w->OnWheel(-60);
    w->OnWheel(-60);
    EXPECT_EQ(w->Options().scale, 10);
    std::string scale;
    QxSettings().GetSettingStringByName("RADIO1", "VerticalScale", "", scale);
    EXPECT_EQ(scale, "10");
    w->OnWheel(120 * 40);
    EXPECT_EQ(w->Options().scale, 2);

    // Markers reload after the file changed: the Reload command of the window.
    qxtest::writeFile(root + "extras/markers.txt", "14026 A\n14027 B\n");
    QMenu menu;
    w->BuildMenu(menu);
    QAction* reload = nullptr;
    for (QAction* a : menu.findChildren<QAction*>())
        if (a->menu() && a->text() == "Markers")
            for (QAction* b : a->menu()->actions())
                if (b->text() == "Reload")
                    reload = b;
    ASSERT_NE(reload, nullptr);
    reload->trigger();
    qxtest::settle(50);
    EXPECT_EQ(MARKERS_getList(5).size(), 2u);
}

TEST_F(RadioWindows, ReadoutFieldsSelectTheVfoAndTheSecondWindowUsesRadio2)
{
    tune("14025");
    CRadioWnd* w = showRadio1();
    ASSERT_NE(w, nullptr);
    paint(w, "radio1_readout.png");
    const tagVFO_LAYOUT& r = w->Readout();
    EXPECT_GT(r.vfoA.Width(), 50);
    // Wide enough for both fields across.
    EXPECT_EQ(r.vfoB.top, r.vfoA.top);
    EXPECT_GT(r.vfoB.left, r.vfoA.right);
    w->resize(r.vfoA.Width() + 60, 400);
    paint(w, "radio1_readout_narrow.png");
    EXPECT_GT(w->Readout().vfoB.top, w->Readout().vfoA.bottom);

    // A display option of the menu flips, is saved in RADIO1 and narrows the scale labels.
    QMenu menu;
    w->BuildMenu(menu);
    QAction* khz = nullptr;
    for (QAction* a : menu.findChildren<QAction*>())
        if (a->data().toInt() == 33197)
            khz = a;
    ASSERT_NE(khz, nullptr);
    EXPECT_FALSE(khz->isChecked());
    khz->trigger();
    EXPECT_EQ(w->Options().displayKhz, 1);
    std::string text;
    QxSettings().GetSettingStringByName("RADIO1", "DisplayKhz", "", text);
    EXPECT_EQ(text, "1");
    QxSettings().GetSettingStringByName("RADIO1", "DisplayRit", "", text);
    EXPECT_EQ(text, "1");

    auto* w2 = dynamic_cast<CRadioWnd*>(frame->GetChildWindow(QX_WND_RADIO2));
    ASSERT_NE(w2, nullptr);
    EXPECT_EQ(w2->GetRadio(), 1);
    EXPECT_EQ(w2->GetSettingsSection(), "RADIO2");
}

// A band map the log does not show is created at its first show: repaints, the radio's
// frequency and the Windows menu leave it uncreated and the log's layout for it untouched;
// once shown and moved, the next open of the log shows it where it was.
TEST_F(RadioWindows, BandMapIsCreatedAtItsFirstShowAndKeepsItsPlaceAcrossOpens)
{
    const std::string log = dir.file("cqww.qx4");
    auto reopen = [&] {
        ASSERT_TRUE(frame->CloseLog());
        frame->SetLastLog(log);
        platform::postMessage(QXM_START_LOG);
        qxtest::settle(300);
        ASSERT_TRUE(frame->IsLogOpen());
    };
    auto layout = [](LogRect& rect) {
        uint8_t state = 0;
        return LOG_getWindowLayout(QX_WND_RADIO1, rect, state);
    };
    EXPECT_EQ(frame->ExistingChildWindow(QX_WND_RADIO1), nullptr);
    LogRect before;
    const int positionBefore = layout(before);
    tune("14025");
    platform::postMessage(platform::WM_APP, QX_REFRESH_ALL);
    platform::postMessage(platform::WM_APP, QX_WND_RADIO1);
    platform::postMessage(QXM_RADIO1_FREQUENCY, 140300, 0);
    qxtest::settle(50);
    frame->UpdateWindowsMenu();
    QAction* item = frame->menuBar()->findChild<QAction*>(QStringLiteral("cmd32869"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(frame->ExistingChildWindow(QX_WND_RADIO1), nullptr);

    reopen();
    EXPECT_EQ(frame->ExistingChildWindow(QX_WND_RADIO1), nullptr);
    LogRect after;
    EXPECT_EQ(layout(after), positionBefore);
    EXPECT_EQ(std::vector<int>({after.left, after.top, after.right, after.bottom}),
              std::vector<int>({before.left, before.top, before.right, before.bottom}));

    CRadioWnd* w = showRadio1();
    ASSERT_NE(w, nullptr);
    w->move(40, 60);
    const QRect shown = w->geometry();
    frame->UpdateWindowsMenu();
    EXPECT_TRUE(item->isChecked());
    reopen();
    CChildWnd* again = frame->ExistingChildWindow(QX_WND_RADIO1);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->geometry(), shown);
}

TEST_F(RadioWindows, FiveHundredSpotsInViewAreEachPlacedOnce)
{
    tune("14125");
    for (int i = 0; i < 500; ++i) {
        char call[16];
        std::snprintf(call, sizeof call, "K%d%c%c%c", i % 10, 'A' + (i / 10) % 26, 'A' + (i / 260) % 26, 'A' + i % 7);
        ASSERT_TRUE(BANDMAP_addSpot(140000 + uint32_t(i) * 5, 0, 0, call, "", "DL1ZZ", "1200z", 0)) << call;
    }
    CRadioWnd* w = showRadio1();
    ASSERT_NE(w, nullptr);
    w->SetScale(2);
    // Its paint time is measured by bench_app (BM_RadioWindowPaint500Spots).
    paint(w, "radio1_500_spots.png");
    // Labels stack down from the lowest frequency in view; each lies in the window and
    // belongs to one spot of the visible range.
    ASSERT_GT(w->VisibleLow(), 0u);
    std::set<const void*> labelled;
    for (const CMapRectToPtr* map : {&w->PrimaryHotSpots(), &w->SecondaryHotSpots()})
        for (const auto& e : map->Entries()) {
            const auto* s = static_cast<const tagBANDMAP_SPOT*>(e.value);
            if (s->nOrigin == SPOT_ORIGIN_MARKER)
                continue;
            EXPECT_TRUE(labelled.insert(s).second);
            EXPECT_LT(e.rect.top, w->ClientRect().height());
            EXPECT_TRUE(s->dwFrequency >= w->VisibleLow() && s->dwFrequency <= w->VisibleHigh());
        }
    EXPECT_GT(labelled.size(), 20u);
    const tagBANDMAP_SPOT* first = nullptr;
    for (const auto& s : BANDMAP_getBandList(5))
        if (!first && s->dwFrequency >= w->VisibleLow())
            first = s.get();
    EXPECT_TRUE(labelled.count(first));
}

// The List tab: the band's spots as rows in frequency order with the radio's line between
// them, the list popup's sort and filter commands saved under RADIO1, the next-spot walk
// grabbing rows, the scroll buttons, and "Next tab" back to the band map.
TEST_F(RadioWindows, ListTabShowsSortsWalksAndScrollsTheBandsSpots)
{
    tune("14025");
    ASSERT_TRUE(BANDMAP_addSpot(140300, 0, 0, "JA1ABC", "", "DL1ZZ", "1200z", 0));
    ASSERT_TRUE(BANDMAP_addSpot(140200, 0, 0, "VK2ZZ", "", "DL1ZZ", "1201z", 0));
    CRadioWnd* w = showRadio1();
    ASSERT_NE(w, nullptr);
    // The "List" tab of the strip at the window's bottom.
    auto* tabs = w->findChild<CFolderTabCtrl*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->GetItemCount(), 2);
    EXPECT_EQ(tabs->GetItem(1)->text, "List");
    EXPECT_GT(tabs->y(), w->height() / 2);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->GetItem(1)->rect.center());
    ASSERT_EQ(w->CurrentTab(), 1);
    paint(w, "radio1_list.png");
    CSpotList& list = w->List();
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_STREQ(list.rows[0]->szCall, "VK2ZZ");
    EXPECT_TRUE(list.markerMode);
    EXPECT_EQ(list.radioInsertionRow, 0);  // the radio lies between the two rows
    const QPoint vk = centreOf(w->PrimaryHotSpots(), find("VK2ZZ"));
    const QPoint ja = centreOf(w->PrimaryHotSpots(), find("JA1ABC"));
    ASSERT_GE(vk.y(), 0);
    EXPECT_LT(vk.y(), ja.y());
    // A partial call grabs among the rows shown.
    EXPECT_EQ(BANDMAP_grabSpotByCall(0, "A1A"), 1);
    EXPECT_EQ(BANDMAP_grabSpotByCall(0, "W1AW"), 0);

    auto command = [&](int id) {
        QMenu menu;
        w->BuildMenu(menu);
        for (QAction* a : menu.findChildren<QAction*>())
            if (a->data().toInt() == id && a->isEnabled()) {
                a->trigger();
                qxtest::settle(20);
                return true;
            }
        return false;
    };
    ASSERT_TRUE(command(33186));  // By callsign
    EXPECT_EQ(list.options.order, 2);
    std::string saved;
    QxSettings().GetSettingStringByName("RADIO1", "ListDisplayOrder", "", saved);
    EXPECT_EQ(saved, "2");
    paint(w, "radio1_list_by_call.png");
    EXPECT_STREQ(list.rows[0]->szCall, "JA1ABC");
    EXPECT_FALSE(list.markerMode);

    // Walking in list order grabs the rows one after another, from JA1ABC at the radio (the
    // partial call grabbed it).
    EXPECT_EQ(RADIO_getRxFrequency(0), 140300u);
    EXPECT_EQ(list.currentSpot, find("JA1ABC"));
    EXPECT_EQ(w->GrabNextListSpot(true, true), find("VK2ZZ"));
    EXPECT_EQ(w->LastGrabbed(), find("VK2ZZ"));
    EXPECT_EQ(w->GrabNextListSpot(true, true), nullptr);

    ASSERT_TRUE(command(33181));  // Hide dupes and invalid QSO
    EXPECT_TRUE(list.options.hideDupes);
    QxSettings().GetSettingStringByName("RADIO1", "ListDisplayHideDupes", "", saved);
    EXPECT_EQ(saved, "1");
    ASSERT_TRUE(command(33602));  // quality filter: none
    QxSettings().GetSettingStringByName("RADIO1", "ListSpotQualityFilter", "", saved);
    EXPECT_EQ(saved, "----");

    // The scroll buttons: a press scrolls and repeats while held.
    const QRect down = w->ListButtons()[2];
    ASSERT_GT(down.width(), 0);
    QTest::mousePress(w, Qt::LeftButton, {}, global(w, down.center()));
    QTest::mouseRelease(w, Qt::LeftButton, {}, global(w, down.center()));
    EXPECT_EQ(list.firstVisibleRow, 0);  // two rows fit: nothing to scroll

    ASSERT_TRUE(command(33556));  // Next tab
    EXPECT_EQ(w->CurrentTab(), 0);
    QxSettings().GetSettingStringByName("RADIO1", "Tab", "", saved);
    EXPECT_EQ(saved, "0");
}

// The spot commands of the context menu on the list tab: greying by the spot's headings and
// the radio, turning the antenna (status line), deleting the last grabbed spot after the
// question; Ctrl+R and the entry line's Ctrl+Down walk on the list tab.
TEST_F(RadioWindows, ListContextMenuSpotCommandsAndKeys)
{
    tune("14025");
    ASSERT_TRUE(BANDMAP_addSpot(140300, 0, 0, "JA1ABC", "", "DL1ZZ", "1200z", 0));
    ASSERT_TRUE(BANDMAP_addSpot(140350, 0, 0, "VK2ZZ", "", "DL1ZZ", "1201z", 0));
    CRadioWnd* w = showRadio1();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(w->CurrentTab(), 1);
    paint(w, "radio1_list_keys.png");

    // The entry line's Ctrl+Down walks the list upward in frequency and grabs.
    QTest::keyClick(entry(), Qt::Key_Down, Qt::ControlModifier);
    qxtest::settle(50);
    EXPECT_EQ(w->List().currentSpot, find("JA1ABC"));
    EXPECT_EQ(w->LastGrabbed(), find("JA1ABC"));

    auto actionOf = [](QMenu& menu, int id) -> QAction* {
        for (QAction* a : menu.findChildren<QAction*>())
            if (a->data().toInt() == id)
                return a;
        for (QAction* a : menu.actions())
            if (a->data().toInt() == id)
                return a;
        return nullptr;
    };
    tagBANDMAP_SPOT* ja = find("JA1ABC");
    ja->nHeading = 0, ja->nHeading2 = 0;
    {
        QMenu menu;
        w->SetHighlighted(ja);
        w->BuildMenu(menu);
        ASSERT_NE(actionOf(menu, 33638), nullptr);
        EXPECT_FALSE(actionOf(menu, 33638)->isEnabled());  // no heading: nothing to point at
        EXPECT_FALSE(actionOf(menu, 33092)->isEnabled());  // no propagation program
        EXPECT_TRUE(actionOf(menu, 33191)->isEnabled());
        EXPECT_EQ(actionOf(menu, 33464), nullptr);          // not a rigctld model
        EXPECT_EQ(actionOf(menu, 33265)->isEnabled(), RADIO_hasVfoB(0) != 0);
    }
    ja->nHeading2 = 250;  // the long-path field alone enables both
    {
        QMenu menu;
        w->SetHighlighted(ja);
        w->BuildMenu(menu);
        EXPECT_TRUE(actionOf(menu, 33638)->isEnabled());
        QAction* lp = actionOf(menu, 33639);
        ASSERT_TRUE(lp->isEnabled());
        lp->trigger();
        EXPECT_EQ(FRAME_getStatusText(4), "Pointing Antenna to 250\xB0 (LP)");
    }
    {
        QMenu menu;
        w->SetHighlighted(ja);
        w->BuildMenu(menu);
        boxes.answers.push_back(platform::IDOK);
        actionOf(menu, 33129)->trigger();
        qxtest::settle(20);
    }
    EXPECT_EQ(find("JA1ABC"), nullptr);
    EXPECT_EQ(w->LastGrabbed(), nullptr);
    w->SetHighlighted(nullptr);

    // Back on the band map: its popup holds the display options with the Markers files
    // command, which hands over to the main window's command.
    QTest::keyClick(w, Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(w->CurrentTab(), 0);
    QMenu menu;
    w->BuildMenu(menu);
    QAction* files = actionOf(menu, 33369);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->parent()->parent()->property("title").toString(), "Display options");
    platform::takePostedMessages();
    files->trigger();
    bool posted = false;
    for (const auto& m : platform::takePostedMessages())
        posted = posted || (m.message == 0x0111 && m.wParam == 33341);
    EXPECT_TRUE(posted);
    EXPECT_NE(actionOf(menu, 33378), nullptr);  // Scale 30:1
    EXPECT_TRUE(actionOf(menu, 33032)->isEnabled());  // the band-map properties
}

// A held scroll button repeats every 150 ms until it is released or the mouse leaves it;
// the wheel scrolls rows on the List tab.
TEST_F(RadioWindows, ListScrollButtonsRepeatWhileHeld)
{
    tune("14025");
    char call[16];
    for (int i = 0; i < 80; ++i) {
        std::snprintf(call, sizeof call, "K%dX%c", i % 10, 'A' + i / 10);
        ASSERT_TRUE(BANDMAP_addSpot(140010 + uint32_t(i) * 5, 0, 0, call, "", "DL1ZZ", "1200z", 0));
    }
    CRadioWnd* w = showRadio1();
    ASSERT_NE(w, nullptr);
    w->SetTab(1);
    paint(w, "radio1_list_long.png");
    CSpotList& list = w->List();
    ASSERT_EQ(list.rows.size(), 80u);
    ASSERT_GT(list.lastFirstRow, 10);
    const QPoint down = global(w, w->ListButtons()[2].center());
    // Held, the button repeats every 150 ms: the rows come as the repeats do, never faster
    // (a busy machine only makes them later).
    QElapsedTimer clock;
    clock.start();
    QTest::mousePress(w, Qt::LeftButton, {}, down);
    EXPECT_EQ(list.firstVisibleRow, 1);
    ASSERT_TRUE(qxtest::waitFor([&] { return list.firstVisibleRow >= 4; })) << "the held button did not repeat";
    const int held = list.firstVisibleRow;
    // A coarse timer may come up to 5 % early: 142 ms at the least.
    EXPECT_LE((held - 1) * 142, clock.elapsed()) << "repeats came faster than every 150 ms";
    QTest::mouseRelease(w, Qt::LeftButton, {}, down);
    // Released, it stops: the next repeat's time passes twice over without a row.
    qxtest::settle(350);
    EXPECT_EQ(list.firstVisibleRow, held);

    QTest::mouseClick(w, Qt::LeftButton, {}, global(w, w->ListButtons()[3].center()));
    EXPECT_EQ(list.firstVisibleRow, list.lastFirstRow);
    QTest::mouseClick(w, Qt::LeftButton, {}, global(w, w->ListButtons()[1].center()));
    EXPECT_EQ(list.firstVisibleRow, list.lastFirstRow - 1);
    QTest::mouseClick(w, Qt::LeftButton, {}, global(w, w->ListButtons()[0].center()));
    EXPECT_EQ(list.firstVisibleRow, 0);
    // A wheel notch towards the user scrolls a row down.
    QWheelEvent wheel(QPointF(50, 200), w->mapToGlobal(QPointF(50, 200)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
    EXPECT_EQ(list.firstVisibleRow, 1);
}
