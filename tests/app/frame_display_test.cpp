// The main window's entry display, messages and small dialogs, driven on the real window.
#include "foundation/settings_by_name.h"
#include "app/language.h"
#include "app/qx_app.h"
#include "app/ui/default_opened_child_wnds_dlg.h"
#include "app/ui/main_frame.h"
#include "app/ui/entry_status_text.h"
#include "app/window_table.h"
#include "foundation/zorder.h"
#include "foundation/frame_messages.h"
#include "foundation/ui/band_selection_dlg.h"
#include "log/entry/entry_operations.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "platform/post_queue.h"
#include "ports/port_status.h"
#include "rules/rules_access.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QListWidget>
#include <QMenu>
#include <QPaintEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {
using qxtest::settle;

// Runs action on the next modal dialog once it is up.
template <typename T, typename F>
void onModal(F action)
{
    QTimer::singleShot(50, [action] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        action(dialog);
    });
}

struct FrameDisplay : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root = dir.path() + "root/";
    std::string log;

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        // A log opens only with a country file.
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        writeIni("[Options]\nLanguage=1\n");
        platform::takePostedMessages();
        PORTS_takeStatusTexts();
        log = dir.file("iaru.qx4");
        tagLOG_HEADER header{};
        LOG_initHeader(&header);
        header.byCreateDefaultWindows = 1;
        // An existing log of a contest whose rules are built opens without the set-up dialog.
        std::strcpy(header.szMyCall, "F5XYZ");
        header.nContestId = 200;
        LOG_saveHeader(&header, log.c_str());
    }
    void TearDown() override
    {
        LANG_select(LANG_ENGLISH, "");
        unsetenv("XDG_RUNTIME_DIR");
    }
    std::unique_ptr<qxui::CQxFrame> start() { return qxtest::startQx(root); }
    void writeIni(const std::string& text) { qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini", text); }
    void open(qxui::CQxFrame& frame)
    {
        frame.SetLastLog(log);
        ASSERT_EQ(frame.OpenAndStartLog(1, 0), 0);
        settle(50);
    }
};

// Counts the wheel events a window receives.
struct WheelCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        count += e->type() == QEvent::Wheel;
        return false;
    }
};
} // namespace

TEST_F(FrameDisplay, AMissingLanguageTableWarnsAndFallsBackToEnglishOnce)
{
    writeIni("[Options]\nLanguage=2\n");
    {
        auto window = start();
        EXPECT_EQ(window->GetLanguage(), LANG_ENGLISH);
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Missing \"qxdeu.lng\" language file!\nUsing default english language.");
    EXPECT_EQ(APP_readSetting("Options", "Language", ""), "1");
    auto againWindow = start();
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(FrameDisplay, StatusLinesOfBothWindowsAndTheirProducers)
{
    auto window = start();
    qxui::CQxFrame& frame = *window;
    EXPECT_EQ(frame.StatusText(0), "* Quoxtera " + frame.GetVersionText() + " *");
    // No secondary-radio window without a log: its slots do nothing.
    frame.SetStatusText(5, "second", 1);
    EXPECT_EQ(frame.StatusText(2, true), "");
    open(frame);
    frame.SetStatusText(5, "second", 1);
    EXPECT_EQ(frame.StatusText(2, true), "* second *");
    EXPECT_EQ(frame.StatusText(2), "");
    frame.ClearStatusTexts(false);
    EXPECT_EQ(frame.StatusText(2, true), "");

    frame.SetStatusText(2, "warned", 2);
    EXPECT_EQ(frame.StatusText(1), "* warned *");
    EXPECT_EQ(frame.StatusKind(1), 2);
    frame.SetStatusText(2, "", 0); // empties the line
    EXPECT_EQ(frame.StatusText(1), "");

    frame.ShowSkedReminder(140255, "DL1ABC", 1700000000);
    EXPECT_EQ(frame.StatusText(2), "* SKED 14025.5 DL1ABC 22:13z *");

    // A string id posted from anywhere, and a notice left by a port thread.
    platform::postMessage(QXM_STATUS_STRING, 58127, 0);
    settle(50);
    EXPECT_EQ(frame.StatusText(0), "* Packet stream timed out *");
    PORTS_postStatusText("NET3: connected");
    settle(250); // the 100 ms tick takes it
    EXPECT_EQ(frame.StatusText(2), "* NET3: connected *");

    tagSPOT_NOTICE spot;
    spot.frequency = 35255;
    spot.callsign = "ZL1XYZ";
    spot.newMultLabelId = 58267;
    frame.ShowSpotInStatus(spot);
    EXPECT_EQ(frame.StatusText(2), "* DX 3525.5 ZL1XYZ (Background) *");

    // A picture of the entry window in black and white.
    frame.SetEntryColor(0, 0, 0, 0);
    frame.SetEntryColor(255, 255, 255, 1);
    frame.SetStatusText(0, "black and white", 0);
    settle(50);
    const QPixmap picture = frame.EntryWindow()->grab();
    EXPECT_TRUE(picture.save(QStringLiteral("entry_window.png")));
    // Below the information windows, which a first log places from the top-left corner.
    EXPECT_EQ(picture.toImage().pixelColor(1, picture.height() - 2), QColor(0, 0, 0));
}

// A status text wider than its 60-cell slot (the LAN's sentences are) is shown whole when
// the line has room for it, and cut only at its end when it has not: never at its start.
TEST_F(FrameDisplay, AStatusSentenceWiderThanItsSlotIsShownWholeOrCutAtItsEnd)
{
    auto frame = start();
    open(*frame);
    const QFontMetrics metrics(frame->EntryFont());
    const int cw = std::max(1, frame->EntryMetrics().charWidth), lh = std::max(1, frame->EntryMetrics().lineHeight);
    const QRect slot(cw, 100, 60 * cw, lh);
    const int lineRight = std::max(frame->EntryWindow()->width(), 120 * cw) - cw;
    struct Case {
        std::string text;
        bool whole;
    } cases[] = {
        {"* Callsign not found *", true},
        {"* Time from the network ignored: this computer may not set its clock *", true},
        {"* " + std::string(200, 'x') + " end *", false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromStdString(c.text);
        const qxui::EntryStatusText shown = qxui::ENTRY_fitStatusText(metrics, text, slot, lineRight);
        EXPECT_LE(metrics.horizontalAdvance(shown.text), shown.box.width()) << c.text;
        EXPECT_GE(shown.box.left(), slot.left());
        EXPECT_LE(shown.box.right(), std::max(slot.right(), lineRight));
        if (c.whole) {
            EXPECT_EQ(shown.text, text);
        } else {
            EXPECT_TRUE(shown.text.startsWith(QStringLiteral("* xxx"))) << shown.text.toStdString();
            EXPECT_TRUE(shown.text.endsWith(QChar(0x2026))) << shown.text.toStdString();
        }
        // A sentence wider than the slot starts where the slot does.
        if (metrics.horizontalAdvance(text) > slot.width()) {
            EXPECT_EQ(shown.align & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft)) << c.text;
        }
    }
}

// Every window of the table, shown last, takes the wheel turned over the entry line; the
// recorder alone never does.
TEST_F(FrameDisplay, TheWheelGoesToTheWindowActivatedLastButNeverToTheRecorder)
{
    auto window = start();
    qxui::CQxFrame& frame = *window;
    open(frame);
    auto wheel = [&frame] {
        const QPoint at = frame.EntryWindow()->mapToGlobal(QPoint(5, 5));
        QWheelEvent e(QPointF(5, 5), QPointF(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(frame.EntryWindow(), &e);
        return e.isAccepted();
    };
    for (int index = 0; index < QX_WND_COUNT; ++index) {
        const std::string title = WNDTABLE_get(index)->title;
        CChildWnd* child = frame.GetChildWindow(index);
        ASSERT_NE(child, nullptr) << title;
        WheelCounter counter;
        child->installEventFilter(&counter);
        frame.ShowChildWindow(index, SW_SHOW, false);
        ASSERT_EQ(ZORDER_getTop(), index) << title << " is not the window shown last";
        const bool takes = index != QX_WND_CONTESTRECORDER;
        EXPECT_EQ(wheel(), takes) << title;
        EXPECT_EQ(counter.count, takes ? 1 : 0) << title;
        child->removeEventFilter(&counter);
    }
    frame.CloseLog();
    EXPECT_FALSE(wheel());
}

TEST_F(FrameDisplay, PacketWatchdogWarnsUntilDataComesAgain)
{
    auto window = start();
    qxui::CQxFrame& frame = *window;
    open(frame);
    frame.OnPacketWatchdogTick();
    EXPECT_EQ(frame.StatusText(2), "* Packet stream timed out *");
    EXPECT_TRUE(frame.IsPacketStreamTimedOut());
    EXPECT_TRUE(frame.IsTimerRunning(QX_TIMER_PACKET_WATCHDOG));
    frame.SetPacketTimeout(120);
    platform::postMessage(QXM_PACKET_WATCHDOG);
    settle(50);
    EXPECT_EQ(frame.StatusText(2), "");
    EXPECT_FALSE(frame.IsPacketStreamTimedOut());
    EXPECT_TRUE(frame.IsTimerRunning(QX_TIMER_PACKET_WATCHDOG));
    frame.SetPacketTimeout(0);
    platform::postMessage(QXM_PACKET_WATCHDOG);
    settle(50);
    EXPECT_FALSE(frame.IsTimerRunning(QX_TIMER_PACKET_WATCHDOG));
}

TEST_F(FrameDisplay, SelfSpottingWarnsOnTheStatusLineAndKeepsTheProgramRunning)
{
    auto window = start();
    qxui::CQxFrame& frame = *window;
    open(frame);
    ASSERT_TRUE(frame.isVisible());
    platform::postMessage(QXM_SELF_SPOTTING);
    settle(100);
    for (const auto& box : boxes.boxes)
        EXPECT_EQ(box.text.find("Self-spotting"), std::string::npos);
    EXPECT_EQ(frame.StatusText(2), "* Self-spotting is strongly discouraged by contesting ethics! *");
    EXPECT_NE(frame.StatusKind(2), 0);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(frame.IsLogOpen());
}

TEST_F(FrameDisplay, DefaultLayoutDialogEditsTheOpeningOrder)
{
    auto window = start();
    qxui::CQxFrame& frame = *window;
    open(frame);
    APP_writeSetting("Options", "DefaultOpenedChildWnds", ("7 " + std::to_string(QX_WND_COUNT) + " x").c_str());
    // The list names each window as the Windows menu does.
    std::map<int, std::string> menuNames;
    for (QAction* a : frame.WindowsMenu()->actions())
        if (a->data().isValid() && a->data().toInt() >= 0)
            menuNames[a->data().toInt()] = a->text().section(QLatin1Char('\t'), 0, 0).toStdString();
    std::vector<std::string> titles, misnamed;
    std::string text;
    onModal<qxui::CDefaultOpenedChildWndsDlg>([&](qxui::CDefaultOpenedChildWndsDlg* d) {
        QListWidget* list = d->List();
        ASSERT_EQ(list->count(), QX_WND_COUNT);
        for (int i = 0; i < 3; ++i)
            titles.push_back(list->item(i)->text().toStdString());
        for (int i = 0; i < list->count(); ++i) {
            const int index = list->item(i)->data(Qt::UserRole).toInt();
            if (list->item(i)->text().toStdString() != menuNames[index])
                misnamed.push_back(list->item(i)->text().toStdString() + " (menu: " + menuNames[index] + ")");
        }
        EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
        list->setCurrentRow(0);
        EXPECT_FALSE(d->Button(1417)->isEnabled()); // Up on the first item
        EXPECT_TRUE(d->Button(1418)->isEnabled());
        d->Button(1418)->click(); // Down: Summary first, Gab second
        list->item(2)->setCheckState(Qt::Checked);
        d->grab().save(QStringLiteral("default_layout_dialog.png"));
        d->accept();
        text = d->GetLayoutText();
    });
    frame.OnDefaultLayout();
    EXPECT_EQ(titles, (std::vector<std::string>{"Gab", "Summary", "Worked grid squares"}));
    for (const std::string& m : misnamed)
        ADD_FAILURE() << "named unlike the Windows menu: " << m;
    EXPECT_EQ(text, "0 7 1 ");
    // The settings file keeps the value; reading it back trims the blank.
    EXPECT_EQ(APP_readSetting("Options", "DefaultOpenedChildWnds", ""), "0 7 1");

    onModal<qxui::CDefaultOpenedChildWndsDlg>([&text](qxui::CDefaultOpenedChildWndsDlg* d) {
        d->Button(1414)->click(); // factory settings
        d->accept();
        text = d->GetLayoutText();
    });
    frame.OnDefaultLayout();
    EXPECT_EQ(text, "0 1 2 4 5 6 ");
}

TEST_F(FrameDisplay, DisplayedBandsRefusesHidingEveryBand)
{
    auto window = start();
    qxui::CQxFrame& frame = *window;
    open(frame);
    // The mask names bands by their index; the list shows the contest's bands in order.
    LOG_setHiddenBandsMask(1u << RULES_getBand(3));
    bool refused = false;
    onModal<CBandSelectionDlg>([this, &refused](CBandSelectionDlg* d) {
        EXPECT_EQ(d->List()->item(3)->checkState(), Qt::Unchecked);
        d->None();
        d->accept();
        refused = d->isVisible() && !boxes.boxes.empty() &&
                  boxes.boxes.back().text == "At least one band must be selected.";
        d->Invert(); // every band ticked again
        d->List()->item(0)->setCheckState(Qt::Unchecked);
        d->accept();
    });
    frame.GetChildWindow(QX_WND_SUMMARY)->OnBands();
    EXPECT_TRUE(refused);
    EXPECT_EQ(LOG_getHiddenBandsMask(), 1u << RULES_getBand(0));
}

namespace {
// The pixels the paint events of a window and its children cover.
struct PaintedArea : QObject {
    explicit PaintedArea(QWidget* window) : window(window) { qApp->installEventFilter(this); }
    ~PaintedArea() override { qApp->removeEventFilter(this); }
    QWidget* window;
    long long pixels = 0, ownPixels = 0; // of every widget, of the main window's own
    std::vector<std::string> widgets;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::Paint || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != window)
            return false;
        for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) {
            pixels += static_cast<long long>(r.width()) * r.height();
            if (!qobject_cast<CChildWnd*>(watched) && !(watched->parent() && watched->parent()->inherits("CChildWnd")))
                ownPixels += static_cast<long long>(r.width()) * r.height();
        }
        widgets.push_back(watched->metaObject()->className());
        return false;
    }
};
} // namespace

// A key repaints what it changed in the main window (its entry line, the caret, a status
// line), not the whole window with every information window over it: under a tenth of the
// window's pixels. So does a frequency change. (An information window whose content the key
// changes, the check partials, repaints itself.)
TEST_F(FrameDisplay, AKeyRepaintsWhatItChangedNotTheWindow)
{
    auto window = start();
    qxui::CQxFrame& frame = *window;
    open(frame);
    ASSERT_TRUE(frame.IsLogOpen());
    auto* entry = reinterpret_cast<QWidget*>(frame.EntryWindow());
    frame.activateWindow();
    entry->setFocus();
    settle(300);
    const long long whole = static_cast<long long>(entry->width()) * entry->height();
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Step> steps = {
        {"a letter", [&] { QTest::keyClick(entry, Qt::Key_K); }},
        {"a digit", [&] { QTest::keyClick(entry, Qt::Key_1); }},
        {"Backspace", [&] { QTest::keyClick(entry, Qt::Key_Backspace); }},
        {"Space", [&] { QTest::keyClick(entry, Qt::Key_Space); }},
        {"a frequency change", [&] {
             LOG_changeEntryFrequency(0, 140320, -1);
             platform::postMessage(platform::WM_APP, QX_REFRESH_FREQUENT);
         }},
    };
    for (const Step& step : steps) {
        PaintedArea painted(&frame);
        step.act();
        frame.DrainPostedMessages();
        settle(100);
        std::string what;
        for (const std::string& w : painted.widgets)
            what += " " + w;
        EXPECT_LT(painted.ownPixels * 10, whole) << step.name << " repainted " << painted.pixels << " of " << whole
                                              << " pixels (" << painted.ownPixels << " of the main window's own):" << what;
    }
}
