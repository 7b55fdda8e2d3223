// The manual's own window, opened by the HELP text command where no desktop opener is on the
// PATH, on a 1400 x 900 screen at scale 1 and again at scale 2 (ctest registers both; on any
// other screen the test is skipped): placed by the program whole inside the screen's free
// area, title bar and all, with nothing in it cut.
#include "app/ui/help_viewer.h"
#include "app/ui/main_frame.h"
#include "layout_check.h"
#include "test_support.h"
#include "test_support_log.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

TEST(ManualWindow, HelpOpensItWholeInsideTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (area.width() != 1400 || area.height() != 900)
        GTEST_SKIP() << "registered again on a 1400 x 900 screen at scale 1 and 2";
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    const std::string root = dir.path() + "root/", log = dir.file("cqww.qx4");
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    // A PATH with no xdg-open and no browser: the program shows the page itself.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::filesystem::create_directories(dir.path() + "bin");
    setenv("PATH", (dir.path() + "bin").c_str(), 1);
    qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                      qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
    qxtest::writeLogHeader(log);
    {
        auto frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        qxtest::waitFor([&] { return frame->IsLogOpen(); });
        auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
        QTest::keyClicks(entry, QStringLiteral("HELP"));
        QTest::keyClick(entry, Qt::Key_Return);
        qxtest::waitFor([] { return qxui::HELPVIEW_viewer() && qxui::HELPVIEW_viewer()->isVisible(); }, 10000);
        QWidget* viewer = qxui::HELPVIEW_viewer();
        ASSERT_TRUE(viewer && viewer->isVisible()) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
        qxtest::settle(100);
        std::string faults;
        for (const std::string& fault : qxtest::layoutFaults(viewer))
            faults += "\n  " + fault;
        EXPECT_TRUE(faults.empty()) << faults;
        viewer->close();
    }
    setenv("PATH", path.c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
}
