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
#include "platform/ini_store.h"
#include "scripting/lua_engine.h"
#include "lan_station_fixture.h"
#include "ui_wait.h"

extern "C" {
#include <lua.h>
}

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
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

// A script bound to F2 that sends 25 gab lines at once, in each form of qxGab:Send (to
// all, to one station, without the copy here), and keeps what each call answered.
struct LanScriptRates : qxtest::LanStationFixture {
    void beforeStart() override
    {
        qxtest::writeFile(qxtest::dataFolder(root, "scripts/") + "chatter.qxs",
                          "run = (run or 0) + 1\n"
                          "sent, refused, shown, told = 0, 0, 0, ''\n"
                          "for i = 1, 25 do\n"
                          "  local text = 'run ' .. run .. ' line ' .. i\n"
                          "  local ok, why\n"
                          "  if i % 3 == 0 then ok, why = qxGab:Send(text)\n"
                          "  elseif i % 3 == 1 then ok, why = qxGab:Send(text, 'MULT')\n"
                          "  else ok, why = qxGab:Send(text, '', true) end\n"
                          "  if ok == true then\n"
                          "    sent = sent + 1\n"
                          "    if i % 3 ~= 2 then shown = shown + 1 end\n"
                          "  elseif ok == false then refused = refused + 1; told = why end\n"
                          "end\n"
                          "return QX_LUA_IGNORE_KEY\n");
        const std::string ini = qxtest::dataFolder(root, "cfg/") + "qx.ini";
        for (const auto& [key, value] : {std::pair{"Key0", "369 0"}, {"Argument0", ""}, {"Script0", "chatter"}, {"TextCmd0", ""}})
            platform::writeProfileString("ScriptKeys", key, value, ini);
    }
    std::string global(const char* name)
    {
        lua_State* L = LUA_getState();
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        const std::string text = lua_isnil(L, -1) ? "nil" : lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                                                                                  : lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
};

// Lines a script sends are held to the same rate as typed ones: past 20 in a minute they
// are not sent nor shown here, and the script reads why; a minute later it sends again.
TEST_F(LanScriptRates, GabLinesFromAScriptOverTheRateAreRefusedAndTheScriptTold)
{
    heard("GAB:");
    std::vector<std::string> sent;
    auto lineSent = [&](const std::string& line) {
        for (const std::string& g : heard("GAB:"))
            sent.push_back(g);
        return std::count_if(sent.begin(), sent.end(),
                             [&](const std::string& g) { return g.find("\"" + line + "\"") != std::string::npos; });
    };
    for (int run = 1; run <= 2; ++run) {
        if (run > 1)
            LAN_advanceClock(std::chrono::seconds(61));
        FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, "");
        const int before = GAB_getLastIndex();
        QTest::keyClick(reinterpret_cast<QWidget*>(frame->EntryWindow()), Qt::Key_F2);
        ASSERT_TRUE(waitFor([&] { return global("run") == std::to_string(run); })) << "run " << run << ": the script did not run";
        EXPECT_EQ(global("sent"), "20") << "run " << run;
        EXPECT_EQ(global("refused"), "5") << "run " << run;
        EXPECT_NE(global("told").find("Gab not sent: the stations take 20 lines a minute from one station; wait "),
                  std::string::npos) << global("told");
        EXPECT_TRUE(waitFor([&] { return frame->StatusText(2).find("Gab not sent") != std::string::npos; }))
            << "run " << run << ": the status line says " << frame->StatusText(2);
        EXPECT_EQ(std::to_string(GAB_getLastIndex() - before), global("shown")) << "run " << run;
        const std::string last = "run " + std::to_string(run) + " line 20";
        ASSERT_TRUE(waitFor([&] { return lineSent(last) == 1; })) << "run " << run << ": its 20th line was not heard";
    }
    // Every line of the first run had come before the second run's: twenty of each.
    for (int run = 1; run <= 2; ++run) {
        int heardOfRun = 0;
        for (int i = 1; i <= 25; ++i)
            heardOfRun += int(lineSent("run " + std::to_string(run) + " line " + std::to_string(i)));
        EXPECT_EQ(heardOfRun, 20) << "run " << run;
    }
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
