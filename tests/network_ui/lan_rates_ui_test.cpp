// The LAN's rates in the started program, on the LAN's own clock moved forward by the test
// (the system's clock untouched): the operator who types more gab lines than the other
// stations take is told at his station, the lines another station sends past the rate are
// refused as what they are, and the words from the LAN that copy, clear or rewrite the
// whole log share one rate, every refusal answered with its reason.
#include "foundation/frame_status_text_access.h"
#include "log/file/log_file.h"
#include "network/gab_store.h"
#include "network/lan_clock.h"
#include "network/network_trace.h"
#include "network/ui/gab_dlg.h"
#include "lan_station_fixture.h"
#include "ui_wait.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using qxtest::onModal;
using qxtest::waitFor;

using LanRates = qxtest::LanStationFixture;

// 25 lines in 55 s by Alt+G: the other stations take 20 a minute from one station, so the
// five past that are not sent, and the operator is told why and for how long.
TEST_F(LanRates, GabLinesOverTheRateAreRefusedAtTheSenderAndSaid)
{
    heard("GAB:");
    std::vector<std::string> sent;
    std::vector<std::string> told;
    for (int i = 0; i < 25; ++i) {
        if (i)
            LAN_advanceClock(std::chrono::milliseconds(2200));
        FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, "");
        onModal<CGabDlg>([i](CGabDlg* d) {
            d->Text()->setText(QString("line %1").arg(i));
            d->accept();
        });
        const int before = GAB_getLastIndex();
        QTest::keyClick(reinterpret_cast<QWidget*>(frame->EntryWindow()), Qt::Key_G, Qt::AltModifier);
        // Either the line is sent (and shown here), or the refusal is said.
        ASSERT_TRUE(waitFor([&] {
            for (const std::string& g : heard("GAB:"))
                sent.push_back(g);
            return GAB_getLastIndex() != before || frame->StatusText(2).find("Gab not sent") != std::string::npos;
        })) << "line " << i << ": neither sent nor refused";
        if (GAB_getLastIndex() == before)
            told.push_back(frame->StatusText(2));
    }
    EXPECT_TRUE(waitFor([&] {
        for (const std::string& g : heard("GAB:"))
            sent.push_back(g);
        return sent.size() >= 20;
    }));
    EXPECT_EQ(sent.size(), 20u);
    ASSERT_EQ(told.size(), 5u);
    for (const std::string& t : told)
        EXPECT_NE(t.find("Gab not sent: the stations take 20 lines a minute from one station; wait "), std::string::npos)
            << t;

    // A minute after the first, the next line goes.
    LAN_advanceClock(std::chrono::seconds(10));
    onModal<CGabDlg>([](CGabDlg* d) {
        d->Text()->setText(QStringLiteral("again"));
        d->accept();
    });
    QTest::keyClick(reinterpret_cast<QWidget*>(frame->EntryWindow()), Qt::Key_G, Qt::AltModifier);
    bool again = false;
    EXPECT_TRUE(waitFor([&] {
        for (const std::string& g : heard("GAB:"))
            again = again || g.find("AGAIN") != std::string::npos;
        return again;
    }));
}

// Another station's lines past the rate are refused as lines over the rate, not as
// malformed frames.
TEST_F(LanRates, GabLinesFromAnotherStationOverTheRateAreCountedAsSuch)
{
    const NETWORK_DROP_COUNTS before = NETWORK_getDropCounts();
    const int lines = GAB_getLastIndex();
    for (int i = 0; i < 25; ++i)
        send("GAB: \"MULT\" \"\" \"line " + std::to_string(i) + "\"");
    ASSERT_TRUE(waitFor([&] { return NETWORK_getDropCounts().refused - before.refused == 5; }));
    EXPECT_EQ(GAB_getLastIndex() - lines, 20);
    EXPECT_EQ(NETWORK_getDropCounts().overRate - before.overRate, 5u);
}

// COPYLOG, COPYLOGCLEAR and CLEARLOGNOW from another station once a second for a minute, in
// turns of order: one dated copy; every refusal is answered with its reason.
TEST_F(LanRates, WordsThatCopyOrClearTheLogShareOneRate)
{
    auto copies = [&] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            n += e.path().filename().string().rfind("cqww_", 0) == 0 && e.path().extension() == ".qx4";
        return n;
    };
    const std::vector<std::string> words = {"COPYLOG", "COPYLOGCLEAR", "CLEARLOGNOW"};
    heard("GAB:");
    int done = 0;
    for (int second = 0; second < 60; ++second) {
        if (second)
            LAN_advanceClock(std::chrono::seconds(1));
        for (size_t k = 0; k < words.size(); ++k)
            send("REMOTE: \"MULT\" \"RUN\" \"" + words[(k + size_t(second)) % words.size()] + "\" 0");
        // Each word answered: carried out, or not carried out and why on the next line.
        std::vector<std::string> answers;
        auto answered = [&] {
            int n = 0;
            for (size_t i = 0; i < answers.size(); ++i) {
                if (answers[i].find("was carried out") != std::string::npos)
                    ++n;
                else if (answers[i].find("was NOT carried out") != std::string::npos && i + 1 < answers.size() &&
                         answers[i + 1].find("carried out") == std::string::npos)
                    ++n;
            }
            return n;
        };
        ASSERT_TRUE(waitFor([&] {
            for (const std::string& g : heard("GAB:"))
                answers.push_back(g);
            return answered() == int(words.size());
        })) << "second " << second << ": " << answers.size() << " answer lines";
        for (size_t i = 0; i < answers.size(); ++i) {
            if (answers[i].find("was carried out") != std::string::npos) {
                ++done;
            } else if (answers[i].find("was NOT carried out") != std::string::npos) {
                ASSERT_LT(i + 1, answers.size());
                const std::string& why = answers[i + 1];
                const bool known = why.find("one copy, clear or rewrite of the log from the LAN per 5 minutes") != std::string::npos ||
                                   why.find("opens a dialog") != std::string::npos;
                EXPECT_TRUE(known) << why;
            }
        }
    }
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(waitFor([&] { return copies() == 1; })) << copies();
    EXPECT_EQ(copies(), 1);
}

} // namespace
