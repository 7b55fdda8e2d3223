// The entry line's spot keys on the real main window: Ctrl+Enter spots the typed call at
// the radio's frequency, Ctrl+Up/Down grab the next spot, Ctrl+Space grabs by partial call
// (several matches go through the partial-spot dialog), and the announcements window of
// the window table lists, scrolls and grabs the spots.
#include "cluster/announcements.h"
#include "cluster/spot_store.h"
#include "cluster/ui/dx_cluster_ann_dlgs.h"
#include "cluster/ui/dx_cluster_ann_wnd.h"
#include "foundation/settings_store.h"
#include "foundation/ui/generic_string_dlg.h"
#include "log/file/log_accessors.h"
#include "cluster/ui/partial_spot_dlg.h"
#include "foundation/frame_messages.h"
#include "station/entry_state.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "platform/post_queue.h"
#include "radio/radio_manager.h"
#include "test_support.h"
#include "test_support_log.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

struct SpotKeys : ::testing::Test {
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
    void type(const char* text) { QTest::keyClicks(entry(), QString::fromLatin1(text)); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(entry(), k, m); }
    void tune(const char* khz)
    {
        type(khz);
        key(Qt::Key_Return);
        qxtest::settle(50);
    }
    std::string call() { return LOG_getEntryQso(-1)->szLoggedCall; }
    void clearCall()
    {
        tagQSO_v4* q = LOG_getEntryQso(-1);
        std::memset(q->szLoggedCall, 0, sizeof q->szLoggedCall);
        std::memset(q->abyCaret, 0, sizeof q->abyCaret);
        entry()->update();
    }
    static tagBANDMAP_SPOT* find(const char* c)
    {
        for (const auto& s : BANDMAP_getBandList(5))
            if (std::strcmp(s->szCall, c) == 0)
                return s.get();
        return nullptr;
    }
};

} // namespace

TEST_F(SpotKeys, EntryLineKeysSpotAndGrabEndToEnd)
{
    tune("14025");
    ASSERT_EQ(RADIO_getTxFrequency(0), 140250u);
    type("ja1abc");
    key(Qt::Key_Return, Qt::ControlModifier); // Insert into BandMap
    tagBANDMAP_SPOT* spot = find("JA1ABC");
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->dwFrequency, 140250u);
    EXPECT_EQ(spot->nOrigin, SPOT_ORIGIN_LOCAL);
    EXPECT_EQ(call(), ""); // LogFieldsClearing 0: the entry is cleared
    EXPECT_NE(qxtest::readFile(dir.file("cqww.dxc")).find("JA1ABC"), std::string::npos);

    // Ctrl+Space on an empty call takes the spot at the radio's frequency.
    key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(call(), "JA1ABC");
    clearCall();

    // Next and previous spot.
    ASSERT_TRUE(BANDMAP_addSpot(140300, 0, 0, "VK2ZZ", "", "DL1ZZ", "1200z", 0));
    tune("14028");
    key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(call(), "VK2ZZ");
    EXPECT_EQ(RADIO_getTxFrequency(0), 140300u);
    EXPECT_TRUE(LOG_getEntryQso(-1)->byEntryFlags & QSO_ENTRY_FROM_SPOT);
    key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(call(), "JA1ABC");
    EXPECT_EQ(RADIO_getTxFrequency(0), 140250u);

    // A partial call matching two spots opens the partial-spot dialog; Down, Enter. The
    // band map (Windows > Radio 1) offers the spots of its visible range.
    frame->menuBar()->findChild<QAction*>(QStringLiteral("cmd32869"))->trigger();
    qxtest::settle(50);
    ASSERT_TRUE(BANDMAP_addSpot(140100, 0, 0, "ZL2AB", "", "DL1ZZ", "1200z", 0));
    ASSERT_TRUE(BANDMAP_addSpot(140150, 0, 0, "ZL2AC", "", "DL1ZZ", "1200z", 0));
    clearCall();
    type("zl2");
    ASSERT_EQ(call(), "ZL2");
    QStringList lines;
    qxtest::onModal<CPartialSpotDlg>([&lines](CPartialSpotDlg* d) {
        for (int i = 0; i < d->List()->count(); ++i)
            lines << d->List()->item(i)->text();
        QTest::keyClick(d, Qt::Key_Down);
        QTest::keyClick(d, Qt::Key_Return);
    });
    key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(lines, QStringList({"ZL2AB - 20 CW", "ZL2AC - 20 CW"}));
    EXPECT_EQ(call(), "ZL2AC");
}

TEST_F(SpotKeys, AnnouncementsWindowListsScrollsAndGrabs)
{
    ASSERT_FALSE(frame->ShowWindowByIndex(QX_WND_DXCLUSTERANN)); // false: shown
    auto* w = dynamic_cast<CDxClusterAnnWnd*>(frame->GetChildWindow(QX_WND_DXCLUSTERANN));
    ASSERT_NE(w, nullptr);
    const char* calls[] = {"JA1AA", "VK2AA", "ZS6AA", "PY2AA", "W6AA", "LU1AA"};
    uint32_t f = 140010;
    for (const char* c : calls)
        ASSERT_TRUE(BANDMAP_addSpot(f += 20, 0, 0, c, "CW 20 dB 25 WPM CQ V", "W3LPL-#", "1200z", 0));
    ASSERT_TRUE(BANDMAP_addSpot(140400, 0, 0, "JA2AA", "", "F5XYZ", "1201z", 0));
    qxtest::settle(100);
    w->repaint();
    ASSERT_GE(w->VisibleSpots().size(), 3u);
    // Newest at the bottom.
    EXPECT_STREQ(w->VisibleSpots()[0]->szCall, "JA2AA");
    EXPECT_EQ(w->RowText(w->VisibleSpots()[0]).substr(0, 24), " 14040.0 ~JA2AA         ");
    // Pinned local spots take the bottom rows whatever their arrival.
    ASSERT_TRUE(BANDMAP_addSpot(140500, 0, 0, "JA3AA", "", "DL1ZZ", "1202z", 0));
    w->OnCommand(CDxClusterAnnWnd::CMD_PIN_LOCAL);
    w->repaint();
    EXPECT_STREQ(w->VisibleSpots()[0]->szCall, "JA2AA");
    w->OnCommand(CDxClusterAnnWnd::CMD_PIN_LOCAL);
    // Scrolling back two rows names the hidden lines in the title; a new spot keeps the view.
    w->ScrollBack(2);
    w->repaint();
    EXPECT_EQ(w->GetTitle(), "DX-Cluster announcements [+ 2 lines]");
    ASSERT_TRUE(BANDMAP_addSpot(140600, 0, 0, "ZL1AA", "", "DL1ZZ", "1203z", 0));
    w->repaint();
    EXPECT_EQ(w->GetTitle(), "DX-Cluster announcements [+ 3 lines]");
    w->ScrollToEnd();
    w->repaint();
    EXPECT_EQ(w->GetTitle(), "DX-Cluster announcements");
    EXPECT_TRUE(w->grab().save(QStringLiteral(QX_TEST_OUTPUT "/announcements.png"), "PNG"));
    // A double click grabs to the current radio; Ctrl deletes without asking.
    tagBANDMAP_SPOT* zl = w->VisibleSpots()[0];
    ASSERT_STREQ(zl->szCall, "ZL1AA");
    w->GrabSpot(zl, Qt::NoModifier);
    EXPECT_EQ(call(), "ZL1AA");
    EXPECT_EQ(RADIO_getTxFrequency(0), 140600u);
    const size_t asked = boxes.boxes.size();
    w->GrabSpot(zl, Qt::ControlModifier);
    EXPECT_EQ(BANDMAP_isSpot(zl), 0);
    EXPECT_EQ(boxes.boxes.size(), asked);
    // Toggling logging off keeps the next cluster spot out of the spot file.
    w->OnCommand(CDxClusterAnnWnd::CMD_LOGGING);
    ASSERT_TRUE(BANDMAP_addSpot(140700, 0, 0, "KH6AA", "", "DL1ZZ", "1204z", 0));
    EXPECT_EQ(qxtest::readFile(dir.file("cqww.dxc")).find("KH6AA"), std::string::npos);
    w->OnCommand(CDxClusterAnnWnd::CMD_LOGGING);
}

TEST_F(SpotKeys, AnnouncementsDialogsFilterPreviewAndEdit)
{
    key(Qt::Key_A, Qt::AltModifier); // Windows > DX-Cluster announcements
    qxtest::settle(50);
    auto* w = dynamic_cast<CDxClusterAnnWnd*>(frame->GetChildWindow(QX_WND_DXCLUSTERANN));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    ASSERT_TRUE(BANDMAP_addSpot(70100, 0, 0, "JA1AA", "QSX UP 2 PSE", "DL1ZZ", "1200z", 0));
    ASSERT_TRUE(BANDMAP_addSpot(140100, 0, 0, "VK2AA", "TU", "DL1ZZ", "1201z", 0));
    w->repaint();
    ASSERT_EQ(w->VisibleSpots().size(), 2u);

    // Displayed bands: 40 m unchecked hides its spots (the entry is on another band).
    qxtest::onModal<CDxClusterAnnBandsDlg>([](CDxClusterAnnBandsDlg* d) {
        d->FollowBox()->setChecked(false);
        for (int i = 0; i < d->BandList()->count(); ++i)
            if (d->BandList()->item(i)->text() == "40")
                d->BandList()->item(i)->setCheckState(Qt::Unchecked);
        d->accept();
    });
    w->OnCommand(CDxClusterAnnWnd::CMD_BANDS);
    EXPECT_EQ(LOG_getAnnouncementBands(), 1u << 3);
    w->repaint();
    ASSERT_EQ(w->VisibleSpots().size(), 1u);
    EXPECT_STREQ(w->VisibleSpots()[0]->szCall, "VK2AA");
    qxtest::onModal<CDxClusterAnnBandsDlg>([](CDxClusterAnnBandsDlg* d) {
        QTest::keyClick(d, Qt::Key_A, Qt::ControlModifier); // all checked
        d->accept();
    });
    w->OnCommand(CDxClusterAnnWnd::CMD_BANDS);
    EXPECT_EQ(LOG_getAnnouncementBands(), 0u);
    w->repaint();
    ASSERT_EQ(w->VisibleSpots().size(), 2u);

    // A long comment is cut to "..." and shown whole in the tooltip; a short one stays.
    const tagBANDMAP_SPOT* ja = w->VisibleSpots()[1];
    EXPECT_NE(w->RowText(ja).find(" 1200z ... "), std::string::npos);
    EXPECT_NE(w->RowText(w->VisibleSpots()[0]).find(" 1201z TU "), std::string::npos);
    bool tip = false;
    for (int x = 0; x < w->width() && !tip; ++x)
        tip = w->ToolTipTextAt(x, w->ClientRect().bottom() - w->LineHeight() - w->LineHeight() / 2) == "QSX UP 2 PSE";
    EXPECT_TRUE(tip);

    // Display options apply at each click; Cancel takes them back, OK keeps and saves.
    qxtest::onModal<CDxClusterAnnDisplayOptionsDlg>([w](CDxClusterAnnDisplayOptionsDlg* d) {
        d->CheckBox(CDxClusterAnnDisplayOptionsDlg::SPOTTER)->click();
        EXPECT_EQ(w->GetOptions().spotter, 0);
        d->CheckBox(CDxClusterAnnDisplayOptionsDlg::COMMENTS)->click();
        EXPECT_FALSE(d->CheckBox(CDxClusterAnnDisplayOptionsDlg::CUT_COMMENTS)->isEnabled());
        d->reject();
    });
    w->OnCommand(CDxClusterAnnWnd::CMD_DISPLAY_OPTIONS);
    EXPECT_EQ(w->GetOptions().spotter, 1);
    EXPECT_EQ(w->GetOptions().comments, 1);
    qxtest::onModal<CDxClusterAnnDisplayOptionsDlg>([](CDxClusterAnnDisplayOptionsDlg* d) {
        QTest::keyClick(d, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier); // none
        EXPECT_TRUE(d->CheckBox(CDxClusterAnnDisplayOptionsDlg::CUT_COMMENTS)->isChecked());
        d->accept();
    });
    w->OnCommand(CDxClusterAnnWnd::CMD_DISPLAY_OPTIONS);
    EXPECT_EQ(w->RowText(w->VisibleSpots()[0]), " 14010.0 VK2AA          ");
    int spotter = 1;
    QxSettings().GetSettingBool(SECTION_DxClusterAnn, KEY_DxClusterAnn_DisplaySpotter, 1, spotter);
    EXPECT_EQ(spotter, 0);

    // Modify...: a new call for the spot, at its frequency, spotted by the own station.
    w->SetContextSpot(w->VisibleSpots()[0]);
    qxtest::onModal<CGenericStringDlg>([](CGenericStringDlg* d) {
        d->Edit()->setText("VK3ZZ");
        QTest::keyClick(d->Edit(), Qt::Key_Return);
    });
    w->OnCommand(CDxClusterAnnWnd::CMD_MODIFY);
    tagBANDMAP_SPOT* edited = find("VK3ZZ");
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->dwFrequency, 140100u);
    EXPECT_STREQ(edited->szSpotter, "F5XYZ");
    EXPECT_EQ(find("VK2AA"), nullptr);
    // Delete asks first.
    w->SetContextSpot(edited);
    boxes.answers = {platform::IDOK};
    w->OnCommand(CDxClusterAnnWnd::CMD_DELETE);
    EXPECT_EQ(find("VK3ZZ"), nullptr);
}

TEST_F(SpotKeys, AnnouncementsFiltersColoursAndGrabBits)
{
    key(Qt::Key_A, Qt::AltModifier);
    auto* w = dynamic_cast<CDxClusterAnnWnd*>(frame->GetChildWindow(QX_WND_DXCLUSTERANN));
    ASSERT_NE(w, nullptr);
    tagBANDMAP_SPOT s {};
    std::strcpy(s.szCall, "JA1AA");
    s.nBand = 5;
    s.nOrigin = SPOT_ORIGIN_CLUSTER;
    struct Case {
        int newQso, mult1, mult2, mult3;
        bool shownMultOnly, shownAll;
        int slot;
    } cases[] = {
        {1, 0, 0, 0, false, true, 1}, // only a new QSO: "Not worked"
        {0, 0, 0, 0, false, false, 1}, // a dupe is never shown
        {1, 1, 0, 0, true, true, 2},
        {1, 0, 0, 1, true, true, 2},
        {1, 0, 1, 0, true, true, 3},
        {1, 1, 1, 0, true, true, 4},
        {1, 0, 1, 1, true, true, 4},
    };
    for (const Case& c : cases) {
        s.bNewQso = c.newQso;
        s.bMult1 = c.mult1;
        s.bMult2 = c.mult2;
        s.bMult3 = c.mult3;
        w->GetOptions().multOnly = 1;
        EXPECT_EQ(w->Passes(&s), c.shownMultOnly);
        w->GetOptions().multOnly = 0;
        EXPECT_EQ(w->Passes(&s), c.shownAll);
        EXPECT_EQ(CDxClusterAnnWnd::ColorSlot(&s), c.slot);
    }
    // Local spots only; the quality filter.
    w->GetOptions().localOnly = 1;
    EXPECT_FALSE(w->Passes(&s));
    s.nOrigin = SPOT_ORIGIN_LOCAL;
    EXPECT_TRUE(w->Passes(&s));
    w->GetOptions().localOnly = 0;
    s.cQuality = 'B';
    w->OnCommand(CDxClusterAnnWnd::CMD_QUALITY_B);
    EXPECT_FALSE(w->Passes(&s));
    w->OnCommand(CDxClusterAnnWnd::CMD_QUALITY_ALL);
    EXPECT_TRUE(w->Passes(&s));
    std::string saved;
    QxSettings().GetSettingString(SECTION_DxClusterAnn, KEY_DxClusterAnn_SpotQualityFilter, "", saved);
    EXPECT_EQ(saved, "VQB?");

    // The grab message's bits from the window.
    std::vector<uintptr_t> bits;
    BANDMAP_setGrabHandler([&bits](uintptr_t b, tagBANDMAP_SPOT*) { bits.push_back(b); });
    ASSERT_TRUE(BANDMAP_addSpot(140100, 0, 0, "ZL1AA", "", "W3LPL-#", "1200z", 0));
    tagBANDMAP_SPOT* zl = find("ZL1AA");
    w->GrabSpot(zl, Qt::NoModifier);
    w->SetContextSpot(zl);
    w->OnCommand(CDxClusterAnnWnd::CMD_SECONDARY_RADIO);
    w->OnCommand(CDxClusterAnnWnd::CMD_SUB_VFO);
    // The menu on a spot: Modify and Delete on, Propagation greyed (no such program here).
    QMenu menu;
    w->BuildMenu(menu);
    std::map<QString, QAction*> items;
    for (QAction* a : menu.actions())
        items[a->text()] = a;
    ASSERT_TRUE(items.count("Modify...") && items.count("Delete") && items.count("Propagation"));
    EXPECT_TRUE(items["Modify..."]->isEnabled());
    EXPECT_TRUE(items["Delete"]->isEnabled());
    EXPECT_FALSE(items["Propagation"]->isEnabled());
    EXPECT_TRUE(items["Spot quality"]->isEnabled());
    EXPECT_TRUE(items["Incoming spots logging"]->isChecked());
    w->SetContextSpot(nullptr);
    QMenu plain;
    w->BuildMenu(plain);
    for (QAction* a : plain.actions()) {
        if (a->text() == "Modify...") {
            EXPECT_FALSE(a->isEnabled());
        }
    }
    EXPECT_EQ(bits, std::vector<uintptr_t>({GRAB_RADIO1 | GRAB_FROM_CLUSTER, GRAB_RADIO2 | GRAB_FROM_CLUSTER,
                                            GRAB_SUB_VFO | GRAB_RADIO1}));
    BANDMAP_setGrabHandler({});
}
