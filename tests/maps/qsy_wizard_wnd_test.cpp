// The QSY wizard window in the real main window: reached from Windows > "QSY Wizard" on a
// CQ WW log, its header "Disabled" while no propagation program can send a forecast, the
// ranked bands below it as QSY and SKED rows, its size and colours; and no window in a
// locator contest or a one-band contest.
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "maps/hamcap_link.h"
#include "maps/ui/qsy_wizard_wnd.h"
#include "output/log_check/qsy_wizard_rank.h"
#include "rules/contest_ids.h"
#include "rules/rules_access.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using qxtest::settle;

// 8 band rows of 24 hours, each row one value at every hour.
std::string forecast(const int (&rows)[8])
{
    std::string text;
    for (int r = 0; r < 8; ++r)
        for (int h = 0; h < 24; ++h)
            text += std::to_string(rows[r]) + (h == 23 ? "\r" : ",");
    return text;
}

struct QsyWizardWindow : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;

    void start(int contest)
    {
        const std::string root = dir.path() + "root/";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        std::string header = lifecycle::cqwwHeader();
        lifecycle::putValue<int32_t>(header, 388, contest);
        const std::string log = dir.file("contest.qx4");
        qxtest::writeFile(log, lifecycle::cqwwLog({}, header));
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        QElapsedTimer clock;
        clock.start();
        while (!frame->IsLogOpen() && clock.elapsed() < 5000)
            settle(20);
        ASSERT_TRUE(frame->IsLogOpen()) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
        settle(100);
    }
    void TearDown() override
    {
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    CQsyWizardWnd* window() { return static_cast<CQsyWizardWnd*>(frame->GetChildWindow(QX_WND_QSYWIZARD)); }
};

} // namespace

TEST_F(QsyWizardWindow, TheMenuShowsTheRankedBandsUnderTheDisabledHeader)
{
    start(QX_CONTEST_CQWW_DX);
    auto* item = frame->findChild<QAction*>("cmd33240");
    ASSERT_NE(item, nullptr);
    item->trigger();
    settle(50);
    CQsyWizardWnd* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsAvailable());
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->GetTitle(), "QSY Wizard");
    EXPECT_EQ(HAMCAP_isReady(), 0);

    w->repaint();
    EXPECT_EQ(w->DrawnRows(), std::vector<std::string>{"Disabled"}) << "no ranking after the log opened";
    EXPECT_EQ(w->ClientRect().width(), 9 * w->CharWidth() + 28);
    EXPECT_EQ(w->ClientRect().height(), RULES_getBandCount() * w->LineHeight());
    const std::vector<std::string> colorNames{"Background", "Text", "Header background", "Header text"};
    EXPECT_EQ(w->ColorNames(), colorNames);

    // The forecast as the link would hand it over: on 80 m, 40 m (a neighbour) open at 5,
    // 20 m open at 3, the rest closed; 10 and 15 m tie and the higher band comes first.
    //                80  40  30  20  17  15  12  10
    const int rows[8] = {0, 5, 0, 3, 0, 0, 0, 0};
    QSYWIZARD_evaluate("DL9XX", 2, forecast(rows).c_str());
    settle(50);
    w->repaint();
    const std::vector<std::string> expected{"Disabled", " 40 QSY", " 20 QSY", "160 SKED", " 10 SKED", " 15 SKED"};
    EXPECT_EQ(w->DrawnRows(), expected);

    // The colours as drawn: the header row grey, the rows light blue.
    const QImage picture = w->grab().toImage();
    const QPoint client = w->ClientRect().topLeft();
    EXPECT_EQ(picture.pixelColor(client + QPoint(w->ClientRect().width() - 2, 2)), QColor(0xC8, 0xC8, 0xC8));
    EXPECT_EQ(picture.pixelColor(client + QPoint(w->ClientRect().width() - 2, w->LineHeight() + 2)),
              QColor(0xB1, 0xEA, 0xFD));
}

TEST_F(QsyWizardWindow, NoWindowInLocatorOrOneBandContests)
{
    for (int contest : {QX_CONTEST_IARU_VHF, QX_CONTEST_RSGB_80_CC}) {
        SCOPED_TRACE(contest);
        start(contest);
        CQsyWizardWnd* w = window();
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->IsAvailable());
        frame.reset();
    }
}
