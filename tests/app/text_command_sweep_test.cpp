// Every word of the text-command table typed into the started program's callsign field, in
// a CW and an SSB log of a station without radio and LAN: each word either acts (a window,
// a dialog or a box comes up, a setting, the log or a file changes, a status line speaks,
// the program or the log closes) or says why it cannot. A word that does neither is
// silent; an on/off word whose state was already set is tried again after its other word.
// Each word that asks something on screen here is one the LAN may not send.
#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "app/window_table.h"
#include "foundation/frame_messages.h"
#include "foundation/ui/child_wnd.h"
#include "log/entry/text_commands.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "menu_sweep.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "rules/rules_tables.h"
#include "station/entry_state.h"
#include "test_support.h"
#include "test_support_log.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kHeaderBytes = 13944;

struct Counting : qxtest::DialogSweep {
    int opened = 0;
    void examine(QWidget*) override { ++opened; }
};

// What can be seen of the program from outside.
struct Look {
    std::string ini, header;
    std::map<std::string, uintmax_t> files; // every file under the test's folder, by size
    std::set<int> windows;
    bool shaking = false;
    std::array<std::string, 3> status;
    int qsos = 0, band = -1, mode = -1, stationFlags = 0;
    bool onTop = false;
    std::vector<bool> switches; // the main window's own switches

    bool operator==(const Look&) const = default;
};

struct TextCommandSweep : ::testing::TestWithParam<int> {
    qxtest::TempDir dir;
    std::string root = dir.path() + "root/";
    std::string log = dir.path() + "contest/cqww.qx4";
    std::unique_ptr<qxui::CQxFrame> frame;
    int boxes = 0;
    platform::MessageBoxHandler previous;
    std::string cwd;

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        // Files a word writes into the current folder land in the test's own.
        cwd = std::filesystem::current_path().string();
        std::filesystem::create_directories(dir.path() + "contest");
        std::filesystem::current_path(dir.path() + "contest");
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        qxtest::writeLogHeader(log, [](tagLOG_HEADER& header) {
            header.nCategoryId = 1;
            header.nModeCategoryId = GetParam();
        });
        // Every question is answered No or Cancel: nothing is downloaded, nothing restarts.
        previous = platform::setMessageBoxHandler([this](const std::string&, const std::string&, unsigned flags) {
            ++boxes;
            const unsigned type = flags & platform::MB_TYPEMASK;
            return type == platform::MB_YESNO ? platform::IDNO : type == platform::MB_OK ? platform::IDOK : platform::IDCANCEL;
        });
        platform::takePostedMessages();
        start();
    }
    void TearDown() override
    {
        frame.reset();
        QxApp().CancelRestart();
        platform::setMessageBoxHandler(std::move(previous));
        std::filesystem::current_path(cwd);
        unsetenv("XDG_RUNTIME_DIR");
    }
    void start()
    {
        frame.reset();
        QxApp().CancelRestart();
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        ASSERT_TRUE(qxtest::waitFor([&] { return frame->IsLogOpen(); }, 5000));
        frame->requestReboot = [] { return false; };
    }
    // How long a wizzed window may shake: a hang's bound, the shake's steps being timers a
    // busy machine runs late.
    static constexpr int kShakeEndsMs = 120000;
    QWidget* entry() const { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    Look look() const
    {
        Look l;
        l.ini = qxtest::readFile(QxApp().GetIniPath());
        l.header = qxtest::readFile(log).substr(0, kHeaderBytes);
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(dir.path(), error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it->is_regular_file(error))
                l.files[it->path().string()] = it->file_size(error);
        for (int i = 0; i < QX_WND_COUNT; ++i)
            if (CChildWnd* w = frame->ExistingChildWindow(i)) {
                if (w->isVisible())
                    l.windows.insert(i);
                l.shaking = l.shaking || w->IsShaking();
            }
        for (int line = 0; line < 3; ++line)
            l.status[size_t(line)] = frame->StatusText(line);
        l.qsos = LOG_getQsoCount();
        l.stationFlags = LOG_getEntryStationFlags();
        if (const tagQSO_v4* q = LOG_getEntryQso(-1)) {
            l.band = q->nBandID;
            l.mode = q->nModeID;
        }
        l.onTop = frame->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        l.switches = {frame->AreHeadersHidden(), frame->IsHaltWithEsc(), frame->IsBlockCaret(),
                      frame->IsScrollInMyLog(), frame->IsTextCommandTips(), frame->IsCwCutNumbersTranslationDisabled(),
                      frame->IsSearchAndPounceEnabled(), frame->Ticks().IsRepeatActive()};
        return l;
    }
    // The word typed and sent with Enter; whether anything came of it, and why not.
    bool type(Counting& sweep, const std::string& word, std::string& refusal, bool& dialog)
    {
        // A word that says the same as the last one still says it; a window the last one
        // wizzed stands still first (its shake's steps come late on a busy machine), so
        // that what this word does is not taken for the shake or hidden by it.
        frame->ClearStatusTexts(true);
        EXPECT_TRUE(qxtest::waitFor([&] { return !look().shaking; }, kShakeEndsMs)) << "still shaking before " << word;
        const Look before = look();
        const int opened = sweep.opened, boxesBefore = boxes;
        sweep.run(word, [&] {
            QTest::keyClicks(entry(), QString::fromLatin1(word.c_str()));
            QTest::keyClick(entry(), Qt::Key_Return);
        });
        qxtest::settle(50);
        dialog = sweep.opened > opened || boxes > boxesBefore;
        refusal = LOG_getTextCommandRefusal();
        if (!frame->isVisible()) {
            start(); // the program closed (QUIT, RESTART, REBOOT)
            return true;
        }
        if (!frame->IsLogOpen()) {
            frame->SetLastLog(log);
            platform::postMessage(QXM_START_LOG);
            EXPECT_TRUE(qxtest::waitFor([&] { return frame->IsLogOpen(); }, 5000)) << word;
            return true;
        }
        const bool acted = dialog || !(look() == before);
        // Whatever is left on the entry line goes before the next word.
        QTest::keyClick(entry(), Qt::Key_F11);
        return acted;
    }
};

// The word that undoes this one: "NO" before or taken off, the next choice of a list (the
// aliases of a choice stand together), or another code on the same menu item.
std::string otherWord(const tagTEXT_COMMAND& c)
{
    const std::string word = c.szName;
    for (const tagTEXT_COMMAND* o = LOG_textCommands; o->nCode != -1; ++o)
        if (o->nCode != c.nCode && (o->szName == "NO" + word || "NO" + std::string(o->szName) == word))
            return o->szName;
    for (const tagTEXT_COMMAND* o = &c + 1; o->nCode != -1; ++o)
        if (o->nCode != c.nCode) {
            if (o->nCode == c.nCode + 1)
                return o->szName;
            break;
        }
    for (const tagTEXT_COMMAND* o = LOG_textCommands; o->nCode != -1; ++o)
        if (o->nCode != c.nCode && c.nMenuId && o->nMenuId == c.nMenuId)
            return o->szName;
    return {};
}

// The nearest word before it with another code.
std::string previousWord(const tagTEXT_COMMAND& c)
{
    for (const tagTEXT_COMMAND* o = &c; o > LOG_textCommands;)
        if ((--o)->nCode != c.nCode)
            return o->szName;
    return {};
}

} // namespace

TEST_P(TextCommandSweep, EveryWordActsOrSaysWhy)
{
    Counting sweep;
    std::vector<std::string> faults;
    std::set<std::string> done;
    int words = 0;
    for (const tagTEXT_COMMAND* c = LOG_textCommands; c->nCode != -1; ++c) {
        // The clock is the machine's: asking to set it is left to its own test.
        if (!done.insert(c->szName).second || c->nCode == LOG_getTextCommandCode("SYNCTIME"))
            continue;
        ++words;
        std::string why;
        bool dialog = false;
        bool acted = type(sweep, c->szName, why, dialog);
        if (!acted && why.empty()) {
            // Undone first; a window it shows is closed and done shaking.
            std::string ignored;
            bool otherDialog = false;
            for (const std::string& other : {otherWord(*c), previousWord(*c)}) {
                if (acted || !why.empty())
                    break;
                if (!other.empty())
                    type(sweep, other, ignored, otherDialog);
                type(sweep, "CLOSEALL", ignored, otherDialog);
                qxtest::waitFor([&] { return !look().shaking; }, kShakeEndsMs);
                acted = type(sweep, c->szName, why, dialog);
            }
        }
        if (!acted && why.empty())
            faults.push_back(std::string(c->szName) + ": silent");
        if (!why.empty() && why.rfind(std::string(c->szName) + ": ", 0) != 0)
            faults.push_back(std::string(c->szName) + ": the reason does not name the word: " + why);
        // Anything asked on screen here would take the operator's keys if the LAN sent it.
        if (dialog && !LOG_textCommandNeedsOperator(c->szName))
            faults.push_back(std::string(c->szName) + ": asks on screen but is taken from the LAN");
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << words << " words:" << qxtest::listed(faults);
    EXPECT_TRUE(sweep.stuck.empty()) << "dialogs that did not close:" << qxtest::listed(sweep.stuck);
}

INSTANTIATE_TEST_SUITE_P(Logs, TextCommandSweep, ::testing::Values(QX_MODECATEGORY_CW, QX_MODECATEGORY_PHONE),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == QX_MODECATEGORY_CW ? "Cw" : "Ssb");
                         });
