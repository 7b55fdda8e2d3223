// A CW Skimmer client on the loopback LAN: the far station of the shared-log tests,
// written apart from the logger, announces itself to station STN1 for radio 1 and
// prints the CWSKIMMERFREQ: frames it hears while the operator tunes the radio by
// typing frequencies into the started program's entry line.
#include "cluster/skimmer_clients.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "platform/post_queue.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QProcess>
#include <QTest>
#include <sstream>
#include <gtest/gtest.h>

namespace {

using qxtest::settle;
using qxtest::waitFor;

struct SkimmerClientUi : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;
    int port = 0;

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        platform::takePostedMessages();
        port = qxtest::freeUdpPort();
        ASSERT_NE(port, 0);
        const std::string root = dir.path() + "root/";
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini",
                          "[DataFiles]\nCtyFile=0\n[Interfaces]\nETHERNET=1 127.255.255.255 " + std::to_string(port) +
                              "\n");
        const std::string log = dir.file("cqww.qx4"); // station STN1
        qxtest::writeFile(log, lifecycle::cqwwLog({}));
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        ASSERT_TRUE(waitFor([this] { return frame->IsLogOpen(); }))
            << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    }
    void TearDown() override
    {
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    void tune(const char* kHz)
    {
        QWidget* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
        QTest::keyClicks(entry, QString::fromLatin1(kHz));
        QTest::keyClick(entry, Qt::Key_Return);
        settle(50);
    }
};

TEST_F(SkimmerClientUi, TheClientHearsTheRadiosFrequencyAtOnceAndOnEveryChange)
{
    tune("14025");
    QProcess far;
    far.setProcessChannelMode(QProcess::SeparateChannels);
    // The client ends once it heard both frequencies; the time it is given bounds a hang.
    constexpr int kPeerMs = 180000;
    far.start(QStringLiteral("python3"), {QStringLiteral(QX_FAR_STATION), QString::number(port),
                                          QString::number(kPeerMs / 1000), QStringLiteral("skimmer"),
                                          QStringLiteral("SKIMMER"), QStringLiteral("STN1"), QStringLiteral("0"),
                                          QStringLiteral("until"), QStringLiteral("CWSKIMMERFREQ:"), QStringLiteral("2")});
    ASSERT_TRUE(far.waitForStarted(kPeerMs));
    ASSERT_TRUE(waitFor([&] { return far.canReadLine() || far.state() == QProcess::NotRunning; }, kPeerMs));
    EXPECT_EQ(far.readLine().trimmed().toStdString(), "READY");
    ASSERT_TRUE(waitFor([] { return SKIMMER_getClientCount() == 1; }, kPeerMs));
    EXPECT_EQ(SKIMMER_getClient(0)->name, "SKIMMER");
    settle(500);
    tune("14031.5");
    ASSERT_TRUE(waitFor([&] { return far.state() == QProcess::NotRunning; }, kPeerMs));
    const std::string heard = far.readAllStandardOutput().toStdString();
    EXPECT_EQ(heard.find("BAD"), std::string::npos) << heard;
    // Once each, in order: the radio stayed put in between.
    std::vector<std::string> told;
    std::istringstream lines(heard);
    for (std::string line; std::getline(lines, line);)
        if (line.find("CWSKIMMERFREQ:") != std::string::npos)
            told.push_back(line);
    EXPECT_EQ(told, std::vector<std::string>({"[\"CWSKIMMERFREQ:\", \"STN1\", \"SKIMMER\", \"0\", \"140250\"]",
                                              "[\"CWSKIMMERFREQ:\", \"STN1\", \"SKIMMER\", \"0\", \"140315\"]"}))
        << heard;
}

} // namespace
