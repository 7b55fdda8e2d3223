// Hot keys under French and German keyboard layouts: on an X server (ctest runs this with an
// Xvfb of its own; offscreen it is skipped) the layout is switched with setxkbmap and the
// keys are pressed by xdotool as hands find them, by key code where a hot key names a place
// (Alt+/ is the key right of the full stop) and by label otherwise. Every hot key of the
// table arrives at the key road of the real program's entry line with its code and mask,
// and a typed call arrives as typed.
#include "app/key_router.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "foundation/key_codes.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "platform/post_queue.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <cstring>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

namespace {
using Key = std::pair<int, int>; // code, mask

struct Press {
    const char* keys; // xdotool key names; a number is an X key code
    int code, mask;
};

constexpr int V(char c) { return KEY_VIRTUAL + c; }
constexpr int F(int n) { return KEY_F1 + n - 1; }

// One press for each hot key, the same on every layout. AltGr is ISO_Level3_Shift; 61, 51
// and 21 are the keys where a US keyboard has '/', '\\' and '=', and 10 to 17 its digits.
const Press kPresses[] = {
    {"Escape", 27, 0}, {"asterisk", '*', 0}, {"plus", '+', 0}, {"equal", '=', 0},
    {"KP_Add", KEY_NUMPAD_PLUS_CHAR, 0}, {"minus", '-', 0}, {"KP_Subtract", KEY_NUMPAD_MINUS_CHAR, 0},
    {"Insert", KEY_INSERT, 0}, {"F1", F(1), 0}, {"F2", F(2), 0}, {"F3", F(3), 0}, {"F4", F(4), 0}, {"F5", F(5), 0},
    {"F6", F(6), 0}, {"F7", F(7), 0}, {"F8", F(8), 0}, {"F9", F(9), 0}, {"F10", F(10), 0}, {"F12", F(12), 0},
    {"shift+Insert", KEY_INSERT, 1}, {"shift+KP_Add", KEY_NUMPAD_PLUS_CHAR, 1}, {"shift+F1", F(1), 1},
    {"shift+F2", F(2), 1}, {"shift+F3", F(3), 1}, {"shift+F4", F(4), 1}, {"shift+F5", F(5), 1},
    {"shift+F6", F(6), 1}, {"shift+F7", F(7), 1}, {"shift+F10", F(10), 1}, {"shift+F12", F(12), 1},
    {"alt+Up", KEY_UP, 2}, {"alt+a", V('A'), 2}, {"alt+b", V('B'), 2}, {"alt+c", V('C'), 2}, {"alt+d", V('D'), 2},
    {"alt+e", V('E'), 2}, {"alt+f", V('F'), 2}, {"alt+g", V('G'), 2}, {"alt+h", V('H'), 2}, {"alt+i", V('I'), 2},
    {"alt+j", V('J'), 2}, {"alt+k", V('K'), 2}, {"alt+l", V('L'), 2}, {"alt+m", V('M'), 2}, {"alt+n", V('N'), 2},
    {"alt+o", V('O'), 2}, {"alt+p", V('P'), 2}, {"alt+r", V('R'), 2}, {"alt+s", V('S'), 2}, {"alt+t", V('T'), 2},
    {"alt+x", V('X'), 2}, {"alt+y", V('Y'), 2}, {"alt+z", V('Z'), 2}, {"alt+F3", F(3), 2}, {"alt+F4", F(4), 2},
    {"alt+F5", F(5), 2}, {"alt+F9", F(9), 2}, {"alt+F10", F(10), 2}, {"alt+F12", F(12), 2}, {"alt+61", 447, 2},
    {"alt+51", 476, 2}, {"alt+shift+l", V('L'), 3}, {"alt+shift+F4", F(4), 3}, {"alt+shift+F5", F(5), 3},
    {"ctrl+Tab", KEY_VIRTUAL + 9, 4}, {"ctrl+Delete", KEY_DELETE, 4}, {"ctrl+l", V('L'), 4}, {"ctrl+n", V('N'), 4}, {"ctrl+s", V('S'), 4},
    {"ctrl+t", V('T'), 4}, {"ctrl+KP_Add", KEY_NUMPAD_PLUS, 4}, {"ctrl+21", KEY_EQUALS, 4}, {"ctrl+F1", F(1), 4},
    {"ctrl+F2", F(2), 4}, {"ctrl+F3", F(3), 4}, {"ctrl+F9", F(9), 4}, {"ctrl+F10", F(10), 4},
    {"ctrl+F12", F(12), 4}, {"ctrl+shift+Tab", KEY_VIRTUAL + 9, 5}, {"ctrl+shift+l", V('L'), 5},
    {"ISO_Level3_Shift+Return", KEY_VIRTUAL + 13, 6}, {"ISO_Level3_Shift+space", KEY_VIRTUAL + 32, 6},
    {"ISO_Level3_Shift+Prior", KEY_PAGE_UP, 6}, {"ISO_Level3_Shift+Next", KEY_PAGE_DOWN, 6},
    {"ISO_Level3_Shift+Left", KEY_LEFT, 6}, {"ISO_Level3_Shift+Right", KEY_RIGHT, 6},
    {"ISO_Level3_Shift+Up", KEY_UP, 6}, {"ISO_Level3_Shift+Down", KEY_DOWN, 6},
    {"ISO_Level3_Shift+Insert", KEY_INSERT, 6}, {"ISO_Level3_Shift+KP_Add", KEY_NUMPAD_PLUS, 6},
    {"ISO_Level3_Shift+21", KEY_EQUALS, 6}, {"ISO_Level3_Shift+o", V('O'), 6}, {"ISO_Level3_Shift+b", V('B'), 6},
    {"ISO_Level3_Shift+c", V('C'), 6}, {"ISO_Level3_Shift+v", V('V'), 6}, {"ISO_Level3_Shift+e", V('E'), 6},
    {"ISO_Level3_Shift+a", V('A'), 6}, {"ISO_Level3_Shift+l", V('L'), 6}, {"ISO_Level3_Shift+r", V('R'), 6},
    {"ISO_Level3_Shift+s", V('S'), 6}, {"ISO_Level3_Shift+t", V('T'), 6}, {"ISO_Level3_Shift+10", V('1'), 6},
    {"ISO_Level3_Shift+11", V('2'), 6}, {"ISO_Level3_Shift+12", V('3'), 6}, {"ISO_Level3_Shift+13", V('4'), 6},
    {"ISO_Level3_Shift+14", V('5'), 6}, {"ISO_Level3_Shift+15", V('6'), 6}, {"ISO_Level3_Shift+16", V('7'), 6},
    {"ISO_Level3_Shift+17", V('8'), 6}, {"ISO_Level3_Shift+F1", F(1), 6}, {"ISO_Level3_Shift+F2", F(2), 6},
    {"ISO_Level3_Shift+F3", F(3), 6}, {"ISO_Level3_Shift+F4", F(4), 6}, {"ISO_Level3_Shift+F5", F(5), 6},
    {"ISO_Level3_Shift+F6", F(6), 6}, {"ISO_Level3_Shift+F7", F(7), 6}
};
} // namespace

TEST(KeyLayouts, EveryHotKeyAndTypedCallsUnderFrenchAndGermanLayouts)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server: registered again under an Xvfb of its own";
    for (const char* tool : {"xdotool", "setxkbmap"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";

    // A CQ WW log open in the program as it starts: with a log the entry line takes every
    // key, Alt+letters included.
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    platform::takePostedMessages();
    const std::string root = dir.path() + "root/";
    const std::string log = dir.file("keys.qx4");
    tagLOG_HEADER header{};
    LOG_initHeader(&header);
    std::strcpy(header.szMyCall, "F5XYZ");
    header.nContestId = 200;
    qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                      qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
    LOG_saveHeader(&header, log.c_str());
    auto frame = qxtest::startQx(root);
    frame->SetLastLog(log);
    platform::postMessage(QXM_START_LOG);
    ASSERT_TRUE(qxtest::waitFor([&] { return frame->IsLogOpen(); }, 20000));

    // The key road's first step hears each key and takes it, so no hot key acts.
    std::vector<Key> heard;
    frame->KeyRouter().runScript = [&heard](int code, int modifiers) {
        heard.emplace_back(code, modifiers);
        return -1;
    };
    frame->activateWindow();
    frame->EntryWindow()->setFocus();
    ASSERT_TRUE(qxtest::waitFor([&] { return frame->EntryWindow()->hasFocus(); }));

    // Each hot key of the table has its press (the Shift+'+' row is reached by its keypad
    // twin: the main-row '+' is a plain '+' whatever the layout needs to type it).
    std::set<Key> pressed, table;
    for (const Press& p : kPresses) {
        pressed.insert({p.code, p.mask});
        const tagHOT_KEY* hot = KEYROUTE_findHotKey(p.code, p.mask, true);
        EXPECT_TRUE(hot && hot->mask == p.mask) << p.keys << " is no hot key";
    }
    for (int mask = 0; mask <= 6; ++mask)
        for (int code = 1; code < 600; ++code)
            if (const tagHOT_KEY* hot = KEYROUTE_findHotKey(code, mask, true); hot && hot->mask == mask)
                table.insert({code, mask});
    table.erase({'+', KEYMOD_SHIFT});
    EXPECT_EQ(pressed, table);

    const std::string call = "F5XYZ/P 599 14";
    for (const char* layout : {"fr", "de", "us"}) {
        SCOPED_TRACE(layout);
        ASSERT_EQ(QProcess::execute(QStringLiteral("setxkbmap"), {QString::fromLatin1(layout)}), 0);
        qxtest::settle(300); // the new keymap reaches the program
        heard.clear();
        QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("15")};
        for (const Press& p : kPresses)
            keys << QString::fromLatin1(p.keys);
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), keys), 0);
        ASSERT_TRUE(qxtest::waitFor([&] { return heard.size() >= std::size(kPresses); }, 10000)) << heard.size();
        for (size_t i = 0; i < std::size(kPresses) && i < heard.size(); ++i)
            EXPECT_EQ(heard[i], Key(kPresses[i].code, kPresses[i].mask)) << kPresses[i].keys;

        heard.clear();
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                    {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"),
                                     QString::fromLatin1(call.c_str())}),
                  0);
        ASSERT_TRUE(qxtest::waitFor([&] { return heard.size() >= call.size(); }, 10000)) << heard.size();
        std::string typed;
        for (const Key& k : heard)
            typed += char(k.first);
        EXPECT_EQ(typed, call);
    }
    QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("us")});
    frame.reset();
    unsetenv("XDG_RUNTIME_DIR");
}
