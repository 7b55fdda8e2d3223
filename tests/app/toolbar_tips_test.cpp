// The real main window's menu tips and toolbar: the text commands of a menu item beside
// it after the delay (at once for the next item), none for an item without one or with the
// tips off, hidden by a submenu and by closing; the same in an information window's
// context menu; the toolbar of each state of the log, its buttons running the menu's
// commands and mirroring their state, and Options > Toolbar.
// Mouse events go through the window system, as a desktop delivers them.
#define QTEST_QPA_MOUSE_HANDLING
#include "foundation/settings_by_name.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "foundation/ui/menu_tipper.h"
#include "foundation/ui/pup_text.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "platform/post_queue.h"
#include "menu_bar.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>

namespace {
using qxtest::settle;

QAction* item(QMenu* menu, const char* objectName)
{
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String(objectName))
            return a;
    return nullptr;
}

QAction* submenu(QMenu* menu, const char* title)
{
    for (QAction* a : menu->actions())
        if (a->menu() && a->menu()->title() == QLatin1String(title))
            return a;
    return nullptr;
}

void hover(QMenu* menu, QAction* a)
{
    QTest::mouseMove(menu, menu->actionGeometry(a).center());
    settle(20);
}

// The open menu with its tip, as the screen shows them, written for a look.
void savePicture(QMenu* menu, CPupText* tip, const char* name)
{
    const QRect menuRect(menu->mapToGlobal(QPoint()), menu->size());
    const QRect tipRect = tip->geometry();
    const QRect all = menuRect.united(tipRect);
    QPixmap picture(all.size());
    picture.fill(Qt::darkGray);
    QPainter p(&picture);
    p.drawPixmap(menuRect.topLeft() - all.topLeft(), menu->grab());
    p.drawPixmap(tipRect.topLeft() - all.topLeft(), tip->grab());
    p.end();
    EXPECT_TRUE(picture.save(QStringLiteral(QX_TEST_OUTPUT "/%1").arg(QLatin1String(name)), "PNG"));
}

struct ToolbarTips : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root = dir.path() + "root/";
    std::string log;

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        platform::takePostedMessages();
        log = dir.file("cq ww.qx4");
        tagLOG_HEADER header{};
        LOG_initHeader(&header);
        std::strcpy(header.szMyCall, "F5XYZ");
        std::strcpy(header.szStationName, "STN1");
        header.nContestId = 200;
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        LOG_saveHeader(&header, log.c_str());
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    std::unique_ptr<qxui::CQxFrame> start()
    {
        auto frame = qxtest::startQx(root);
        frame->show();
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        frame->MenuTipper()->SetDelay(300);
        return frame;
    }
    void open(qxui::CQxFrame& frame)
    {
        frame.SetLastLog(log);
        platform::postMessage(QXM_START_LOG);
        settle(150);
    }
    static std::string buttons(const qxui::CQxFrame& frame)
    {
        std::string text;
        for (QAction* a : frame.ToolBar()->Buttons())
            text += a->isSeparator() ? std::string("|") : std::to_string(MENUTIP_getCommandId(a)) + " ";
        return text;
    }
};

TEST_F(ToolbarTips, MenuItemsShowTheirTextCommandsBesideThem)
{
    auto window = start();
    qxui::CQxFrame& frame = *window;
    CMenuTipper* tipper = frame.MenuTipper();
    QMenu* file = qxtest::menuTitled(frame.menuBar(), QStringLiteral("File"));
    ASSERT_NE(file, nullptr);
    QAction* fileNew = item(file, "57600");
    QAction* fileOpen = item(file, "57601");
    ASSERT_TRUE(fileNew && fileOpen);
    EXPECT_EQ(MENUTIP_getCommandId(fileNew), 57600u);
    EXPECT_EQ(MENUTIP_getCommandId(file->actions().back()), 32777u) << "Exit";

    file->popup(frame.mapToGlobal(QPoint(10, 30)));
    settle(50);
    hover(file, fileNew);
    CPupText* tip = tipper->Tip();
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->isVisible()) << "the tip waits for the delay";
    settle(450);
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->Text(), "Text command:\nNEW");
    const QRect itemRect = file->actionGeometry(fileNew);
    EXPECT_EQ(tip->pos(), file->mapToGlobal(QPoint(file->width(), itemRect.top()))) << "beside the item";
    EXPECT_EQ(tipper->GetRunningMenuWnd(), file);

    // The next item's tip appears at once.
    hover(file, fileOpen);
    ASSERT_TRUE(tip->isVisible());
    EXPECT_TRUE(tipper->IsSticky());
    EXPECT_EQ(tip->Text().rfind("Text commands:\n", 0), 0u) << tip->Text();
    EXPECT_NE(tip->Text().find("OPEN"), std::string::npos);
    EXPECT_EQ(tip->pos().y(), file->mapToGlobal(file->actionGeometry(fileOpen).topLeft()).y());
    savePicture(file, tip, "menu_tip.png");

    // The pointer leaving a menu driven by the mouse takes the tip away.
    QTest::mouseMove(&frame, frame.rect().bottomRight() - QPoint(5, 5));
    settle(20);
    EXPECT_FALSE(tip->isVisible());

    // A submenu item hides it and the next tip waits again.
    QAction* recent = submenu(file, "Recent files");
    ASSERT_NE(recent, nullptr);
    hover(file, recent);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_FALSE(tipper->IsSticky());
    hover(file, fileNew);
    EXPECT_FALSE(tip->isVisible());
    settle(450);
    EXPECT_TRUE(tip->isVisible());

    // Closing the menu hides it.
    file->hide();
    settle(20);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_FALSE(tipper->IsSticky());

    // With the tips off nothing shows.
    frame.SetTextCommandTips(false);
    file->popup(frame.mapToGlobal(QPoint(10, 30)));
    settle(50);
    hover(file, fileNew);
    settle(450);
    EXPECT_FALSE(tip->isVisible());
    file->hide();
    frame.SetTextCommandTips(true);
}

TEST_F(ToolbarTips, ItemsWithoutCommandsAndInformationWindowMenus)
{
    auto window = start();
    qxui::CQxFrame& frame = *window;
    open(frame);
    ASSERT_TRUE(frame.IsLogOpen());
    CMenuTipper* tipper = frame.MenuTipper();

    // Check partials has no text command; Close all windows has one.
    QMenu* windows = frame.WindowsMenu();
    windows->popup(frame.mapToGlobal(QPoint(60, 30)));
    settle(50);
    hover(windows, item(windows, "cmd32784"));
    settle(450);
    EXPECT_TRUE(!tipper->Tip() || !tipper->Tip()->isVisible());
    hover(windows, item(windows, "cmd33116"));
    settle(450);
    ASSERT_TRUE(tipper->Tip() && tipper->Tip()->isVisible());
    EXPECT_EQ(tipper->Tip()->Text(), "Text command:\nCLOSEALL");
    windows->hide();
    settle(20);

    // An information window's context menu: its own tipper shows the tip of an item that
    // carries a command (the gab window's "Clear window").
    CChildWnd* summary = frame.GetChildWindow(QX_WND_SUMMARY);
    ASSERT_NE(summary, nullptr);
    summary->MenuTipper()->SetDelay(100);
    QMenu menu(summary);
    summary->BuildContextMenu(menu);
    QAction* clear = menu.addAction(QStringLiteral("Clear window"));
    clear->setObjectName(QStringLiteral("cmd33534"));
    QAction* first = menu.actions().front();
    std::string shown, afterSubmenu = "?", afterClose = "?";
    QTimer::singleShot(100, &menu, [&] {
        hover(&menu, clear);
        settle(250);
        CPupText* tip = summary->MenuTipper()->Tip();
        shown = tip && tip->isVisible() ? tip->Text() : "";
        if (first->menu()) {
            hover(&menu, first);
            afterSubmenu = tip->isVisible() ? "visible" : "";
            hover(&menu, clear);
            settle(250);
        }
        menu.close();
    });
    summary->TrackContextMenu(menu, summary->mapToGlobal(QPoint(20, 20)));
    settle(20);
    EXPECT_EQ(shown, "Text command:\nCLEARGAB");
    if (first->menu()) {
        EXPECT_EQ(afterSubmenu, "");
    }
    EXPECT_FALSE(summary->MenuTipper()->Tip()->isVisible());
}

TEST_F(ToolbarTips, ToolbarFollowsTheLogRunsCommandsAndHidesFromOptions)
{
    auto window = start();
    qxui::CQxFrame& frame = *window;
    ASSERT_NE(frame.ToolBar(), nullptr);
    EXPECT_EQ(buttons(frame), "57600 57601 ");
    EXPECT_FALSE(frame.ToolBar()->isHidden());

    // The File menu looked at once without a log, where its log items are left out...
    QMenu* file = qxtest::menuTitled(frame.menuBar(), QStringLiteral("File"));
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    open(frame);
    EXPECT_EQ(buttons(frame), "57600 57601 57602 |32828 32798 |32784 32863 32822 |33282 32797 32805 ");
    // ...the log's own buttons work as soon as it is open, no menu opened since.
    for (int i : {2, 4, 5})
        EXPECT_TRUE(frame.ToolBar()->Buttons()[i]->isEnabled()) << MENUTIP_getCommandId(frame.ToolBar()->Buttons()[i]);

    // A window button toggles its window and shows it checked.
    CToolBarEx* bar = frame.ToolBar();
    const int partials = 7; // "Check partials"
    ASSERT_EQ(MENUTIP_getCommandId(bar->Buttons()[partials]), 32784u);
    auto* button = qobject_cast<QToolButton*>(bar->ButtonWidget(partials));
    ASSERT_NE(button, nullptr);
    const bool wasShown = frame.GetChildWindow(QX_WND_CHECKPARTIAL) && frame.GetChildWindow(QX_WND_CHECKPARTIAL)->isVisible();
    QTest::mouseClick(button, Qt::LeftButton);
    settle(150);
    ASSERT_NE(frame.GetChildWindow(QX_WND_CHECKPARTIAL), nullptr);
    EXPECT_EQ(frame.GetChildWindow(QX_WND_CHECKPARTIAL)->isVisible(), !wasShown);
    EXPECT_EQ(button->isChecked(), !wasShown);
    QTest::mouseClick(button, Qt::LeftButton);
    settle(150);
    EXPECT_EQ(frame.GetChildWindow(QX_WND_CHECKPARTIAL)->isVisible(), wasShown);
    EXPECT_EQ(button->isChecked(), wasShown);
    EXPECT_TRUE(button->isEnabled());

    // Options > Toolbar hides it, writes the setting, and a re-created toolbar keeps it.
    QMenu* options = frame.OptionsMenu();
    QAction* toggle = item(options, "cmd33127");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(MENUTIP_getCommandId(toggle), 33127u);
    emit options->aboutToShow();
    EXPECT_TRUE(toggle->isChecked());
    toggle->trigger();
    EXPECT_TRUE(frame.ToolBar()->isHidden());
    EXPECT_EQ(APP_readSetting("Options", "Toolbar", "?"), "0");
    emit options->aboutToShow();
    EXPECT_FALSE(toggle->isChecked());
    ASSERT_TRUE(frame.CloseLog());
    EXPECT_EQ(buttons(frame), "57600 57601 ");
    EXPECT_TRUE(frame.ToolBar()->isHidden());
    toggle->trigger();
    EXPECT_FALSE(frame.ToolBar()->isHidden());
    EXPECT_EQ(APP_readSetting("Options", "Toolbar", "?"), "1");

    // File > New from the toolbar takes the menu's road (the new-log dialog would open:
    // the command is registered and reached).
    EXPECT_NE(frame.MenuCommand(57600), nullptr);
    EXPECT_EQ(frame.MenuCommand(57600)->text(), QStringLiteral("&New...\tCtrl+N"));
}

// Every button's picture reads on a light desktop and on a dark one: drawn over white and
// over black, enough of it stands apart from the background (the desktop's standard close
// mark was a black cross, gone on a dark toolbar).
TEST_F(ToolbarTips, EveryToolbarPictureShowsOnALightAndADarkDesktop)
{
    auto window = start();
    qxui::CQxFrame& frame = *window;
    open(frame);
    ASSERT_NE(frame.ToolBar(), nullptr);
    int pictures = 0;
    for (QAction* button : frame.ToolBar()->Buttons()) {
        if (button->isSeparator())
            continue;
        ++pictures;
        for (const QColor background : {QColor(Qt::white), QColor(Qt::black), QColor(48, 48, 48)}) {
            QImage shown(16, 16, QImage::Format_RGB32);
            shown.fill(background);
            QPainter p(&shown);
            button->icon().paint(&p, shown.rect());
            p.end();
            int apart = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    apart += std::abs(qGray(shown.pixel(x, y)) - qGray(background.rgb())) > 96;
            EXPECT_GE(apart, 20) << button->text().toStdString() << " on " << background.name().toStdString();
        }
    }
    EXPECT_EQ(pictures, 11);
}

} // namespace
