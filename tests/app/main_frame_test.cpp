#include "app/ui/main_frame.h"
#include "platform/post_queue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <thread>

TEST(MainFrame, DrainsMessagesPostedFromAWorkerOnTheEventLoop)
{
    qxui::CQxFrame frame;
    std::vector<platform::PostedMessage> seen;
    frame.onPostedMessage = [&](const platform::PostedMessage& m) { seen.push_back(m); };
    frame.show();
    std::thread worker([] { platform::postMessage(platform::WM_APP, 0xFFFF); });
    worker.join();
    QElapsedTimer clock;
    clock.start();
    while (seen.empty() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, platform::WM_APP);
    EXPECT_EQ(seen[0].wParam, 0xFFFFu);
}
