// A remote command that would open a dialog or ask a question here arrives while the
// operator types a call: it is refused with an answer that says why, nothing comes up over
// the entry line (four ARCHIVE frames once stacked four dialogs that took the next call and
// its Enter), nothing is written, and the call is logged whole.
#include "log/entry/text_commands.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "station/entry_state.h"
#include "lan_station_fixture.h"
#include "menu_sweep.h"
#include "test_support.h"
#include "ui_wait.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using qxtest::waitFor;

struct RemoteDialogs : qxtest::LanStationFixture {
    std::set<std::string> files() const
    {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(log).parent_path()))
            names.insert(e.path().filename().string());
        return names;
    }
    // Top-level windows shown other than the main window.
    int shownWindows() const
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += w->isVisible() && w != frame.get() && !w->inherits("QMenu");
        return n;
    }
};

} // namespace

TEST_F(RemoteDialogs, ACommandThatAsksHereIsRefusedFromTheLanAndTheTypedCallIsLoggedWhole)
{
    // Every word the table has that asks on screen, a countdown, and ARCHIVE four times.
    std::vector<std::string> words;
    for (const tagTEXT_COMMAND* c = LOG_textCommands; c->nCode != -1; ++c)
        if (LOG_textCommandNeedsOperator(c->szName) &&
            std::find(words.begin(), words.end(), c->szName) == words.end())
            words.push_back(c->szName);
    ASSERT_NE(std::find(words.begin(), words.end(), "ARCHIVE"), words.end());
    words.push_back("TIMER/5");
    words.insert(words.end(), 3, "ARCHIVE");

    auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    entry->activateWindow();
    entry->setFocus();
    const std::set<std::string> before = files();
    const int qsos = LOG_getQsoCount();
    QTest::keyClicks(entry, QStringLiteral("DL1"));
    heard("GAB:");

    std::vector<std::string> faults;
    for (const std::string& word : words) {
        send("REMOTE: \"MULT\" \"\" \"" + word + "\" 0");
        // The answer quotes the command (its quotes escaped), and a line after it says why.
        const std::string notDone = "The command \\\"" + word + "\\\" was NOT carried out.";
        const std::string why = "\"" + word + ": opens a dialog: only the operator here can answer it\"";
        bool said = false, explained = false;
        const bool answered = waitFor([&] {
            for (const std::string& gab : heard("GAB:")) {
                said = said || gab.find(notDone) != std::string::npos;
                explained = explained || gab.find(why) != std::string::npos;
            }
            return said && explained;
        }, 5000);
        if (!answered)
            faults.push_back(word + ": no answer saying why");
        qxtest::settle(30);
        if (QApplication::activeModalWidget() || shownWindows())
            faults.push_back(word + ": a window came up over the entry line");
        if (std::string(LOG_getEntryQso(-1)->szLoggedCall) != "DL1")
            faults.push_back(word + ": the typed call became \"" + LOG_getEntryQso(-1)->szLoggedCall + "\"");
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << words.size() << ":" << qxtest::listed(faults);

    QTest::keyClicks(entry, QStringLiteral("AB"));
    QTest::keyClick(entry, Qt::Key_Space);
    QTest::keyClick(entry, Qt::Key_K, Qt::ControlModifier); // the guessed zone out, the typed one in
    QTest::keyClicks(entry, QStringLiteral("14"));
    QTest::keyClick(entry, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return LOG_getQsoCount() == qsos + 1; }));
    EXPECT_STREQ(LOG_getQso(qsos)->szLoggedCall, "DL1AB");
    // Nothing written beside the log (an archive, a copy, an output file); the gab's own
    // file may come.
    std::set<std::string> after = files();
    for (const std::string& name : before)
        after.erase(name);
    for (auto it = after.begin(); it != after.end();)
        it = it->size() > 4 && it->compare(it->size() - 4, 4, ".gab") == 0 ? after.erase(it) : std::next(it);
    EXPECT_TRUE(after.empty()) << "written:" << qxtest::listed({after.begin(), after.end()});
}
