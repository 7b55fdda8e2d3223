// The statistics window (rate sheet) in the real main window on a CQ WW log: reached from
// the Windows menu, its three tabs drawn (PNG of each), the Log tab's kinds greyed as the
// contest allows, and "Copy as text" with its SYLK sheet.
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "platform/post_queue.h"
#include "test_support.h"
#include "ui_start.h"
#include "windows/ui/rate_sheet_wnd.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

void pump(int ms = 100)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QAction* findAction(QMenu& menu, int command)
{
    for (QAction* a : menu.actions()) {
        if (a->menu())
            if (QAction* found = findAction(*a->menu(), command))
                return found;
        if (!a->menu() && a->data().toInt() == command)
            return a;
    }
    return nullptr;
}

TEST(RateSheetWindow, TabsDrawAndCopyAsTextWithSylk)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    const std::string root = dir.path() + "root/";
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                      qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
    platform::takePostedMessages();
    const std::string log = dir.file("cqww.qx4");
    qxtest::writeFile(log, lifecycle::cqwwLog(lifecycle::cqwwQsos(300)));
    auto frame = qxtest::startQx(root, {QString::fromStdString(log)});
    ASSERT_TRUE(frame);
    QElapsedTimer clock;
    clock.start();
    while (!frame->IsLogOpen() && clock.elapsed() < 5000)
        pump(20);
    ASSERT_TRUE(frame->IsLogOpen());
    auto* w = static_cast<CRateSheetWnd*>(frame->GetChildWindow(QX_WND_RATESHEET));
    ASSERT_NE(w, nullptr);
    if (!w->isVisible())
        frame->OnCommand(32786); // Windows > Statistics
    pump();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->TabCount(), 3);
    for (int tab = 0; tab < 3; ++tab) {
        w->SelectTab(tab);
        pump(50);
        const QImage image = w->grab().toImage();
        ASSERT_FALSE(image.isNull());
        image.save(QString::fromStdString(dir.file("ratesheet" + std::to_string(tab) + ".png")));
    }
    w->SelectTab(CRateSheetWnd::TAB_LOG);
    QMenu menu;
    w->BuildMenu(menu);
    EXPECT_TRUE(findAction(menu, CRateSheetWnd::KindCommand(0))->isChecked());
    EXPECT_FALSE(findAction(menu, CRateSheetWnd::KindCommand(5))->isEnabled()); // QTC outside WAE
    EXPECT_FALSE(findAction(menu, CRateSheetWnd::KindCommand(10))->isEnabled()); // km outside locator contests
    findAction(menu, CRateSheetWnd::CMD_COPY_TEXT)->trigger();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const std::string text = data->text().toStdString();
    EXPECT_NE(text.find("| Hr |          |\r\n-----------------\r\n| 00 |       60 |\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("|    |      300 |\r\n"), std::string::npos) << text;
    const QByteArray sylk = data->data(QStringLiteral("application/x-openoffice-sylk;windows_formatname=\"Sylk\""));
    EXPECT_TRUE(sylk.startsWith("ID;Quoxtera\r\nC;Y2;X1;K0\r\nC;Y2;X2;K60\r\n")) << sylk.left(80).toStdString();
    EXPECT_TRUE(sylk.endsWith("C;Y1;X1;K\"Hr\"\r\nE\r\n"));
    frame.reset();
    unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
