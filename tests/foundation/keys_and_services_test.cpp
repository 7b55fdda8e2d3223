/*
 * Checks key names and shortcut forwarding, then the network, port, process, error text and
 * desktop helpers. Most cases are tables of input and expected result. Some tests go through state
 * that outlives them, namely the queue of posted messages, the desktop hooks and the settings
 * path. They drain the queue before use, or put hooks and path back at their end, so that the
 * order of the tests does not matter.
 */
#include "foundation/key_codes.h"
#include "foundation/settings_store.h"
#include "foundation/sortable_arrays.h"
#include "foundation/system_services.h"
#include "foundation/version_text_access.h"
#include "platform/post_queue.h"
#include "test_support.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(KeyCodes, Names)
{
    // Alt and Ctrl together read as ALTGR, and a Shift held with them is not named. A nonzero
    // noModifier leaves just the key, so Ctrl+F1 gives "F1".
    const struct {
        int key, modifiers, noModifier;
        const char* name;
    } cases[] = {
        {KEY_F1, KEYMOD_CTRL, 0, "CTRL + F1"},
        {KEY_F1, KEYMOD_ALT | KEYMOD_CTRL, 0, "ALTGR + F1"},
        {KEY_F1, KEYMOD_SHIFT | KEYMOD_ALT | KEYMOD_CTRL, 0, "ALTGR + F1"},
        {KEY_F1, KEYMOD_CTRL, 1, "F1"},
        {KEY_F12, KEYMOD_SHIFT | KEYMOD_ALT, 0, "SHIFT + ALT + F12"},
        {'A', 0, 0, "A"},
        {KEY_PAGE_UP, KEYMOD_SHIFT, 0, "SHIFT + PAGE UP"},
        {KEY_NUMPAD_PLUS, 0, 0, "PLUS"},
        {KEY_NUMPAD_MINUS_CHAR, 0, 0, "- (NUMPAD)"},
        {KEY_CTRL_BREAK, 0, 0, "PAUSE"},
        {264, 0, 0, "BACKSPC"},
        {KEY_EQUALS, 0, 0, "="},
        {KEY_SCROLL_LOCK, 0, 0, "SCROLL LOCK"},
    };
    for (const auto& c : cases) {
        std::string name;
        TOOLS_getKeyName(c.key, c.modifiers, name, c.noModifier);
        EXPECT_EQ(name, c.name) << c.key;
    }
    // The second argument is the scan code, which tells the number pad from the editing block:
    // VK_INSERT with 82 is the digit 0, with 83 it is no digit.
    EXPECT_EQ(TOOLS_getKeypadDigit(VK_INSERT, 82), '0');
    EXPECT_EQ(TOOLS_getKeypadDigit(VK_CLEAR, 76), '5');
    EXPECT_EQ(TOOLS_getKeypadDigit(VK_PRIOR, 73), '9');
    EXPECT_EQ(TOOLS_getKeypadDigit(VK_INSERT, 83), 0); // the Insert key of the editing block
}

TEST(KeyCodes, DialogsForwardTheMainWindowShortcuts)
{
    // Drains what earlier code may have posted, because the count at the end must cover this table
    // only.
    platform::takePostedMessages();
    const struct {
        uint32_t message;
        int key, modifiers, result;
    } cases[] = {
        {WM_KEYDOWN, VK_F1 + 2, 0, 1},                  // F3
        {WM_KEYDOWN, VK_F1 + 2, KEYMOD_SHIFT, 1},       // Shift+F3
        {WM_KEYDOWN, VK_F1 + 2, KEYMOD_CTRL, 0},        // Ctrl+F3
        {WM_SYSKEYDOWN, VK_F1 + 9, KEYMOD_ALT, 1},      // Alt+F10
        {WM_SYSKEYDOWN, VK_F1 + 9, 0, 0},               // F10
        {WM_KEYDOWN, VK_F1 + 7, 0, 0},                  // F8
        {WM_KEYDOWN, VK_INSERT, 0, 1},
        {WM_CHAR, '+', KEYMOD_SHIFT | KEYMOD_CTRL, 1},  // only Shift counts for characters
        {WM_CHAR, 'k', 0, 0},
        {WM_SYSKEYDOWN, 'K', KEYMOD_ALT, 1},
        {WM_SYSKEYDOWN, VK_MENU, KEYMOD_ALT, 0},
        {WM_KEYDOWN, VK_RETURN, 0, 0},
        {WM_HELP_F1, 0, 0, 1},                          // answered, not posted
        {0x0200, 0, 0, 0},
    };
    // Seven rows answer 1, but the help message is answered without a post, so six messages are
    // expected in the queue.
    int posted = 0;
    for (const auto& c : cases) {
        tagKEY_MESSAGE message;
        message.message = c.message;
        message.wParam = uintptr_t(c.key);
        message.lParam = 77;
        message.modifiers = c.modifiers;
        EXPECT_EQ(TOOLS_forwardFunctionKeys(message), c.result) << std::hex << c.message << " " << c.key;
        posted += c.result && c.message != WM_HELP_F1;
    }
    const auto messages = platform::takePostedMessages();
    ASSERT_EQ(int(messages.size()), posted);
    // The first row comes out first, with key and lParam passed on unchanged; 77 is just a
    // recognizable number.
    EXPECT_EQ(messages[0].message, WM_KEYDOWN);
    EXPECT_EQ(messages[0].wParam, uintptr_t(VK_F1 + 2));
    EXPECT_EQ(messages[0].lParam, 77);
}

TEST(SystemServices, BroadcastAddressPrefersPrivateNetworks)
{
    auto item = [](const char* text, uint32_t address, uint32_t mask, bool up = true, bool loopback = false) {
        tagNET_INTERFACE i;
        i.address = text, i.addressValue = address, i.maskValue = mask, i.up = up, i.loopback = loopback;
        return i;
    };
    const auto ten = item("10.0.0.5", 0x0A000005, 0xFF000000);
    const auto home = item("192.168.1.20", 0xC0A80114, 0xFFFFFF00);
    const auto link = item("169.254.7.9", 0xA9FE0709, 0xFFFF0000);
    const auto corporate = item("172.20.1.2", 0xAC140102, 0xFFFF0000);
    const auto outside = item("172.32.1.2", 0xAC200102, 0xFFFF0000);
    const auto lo = item("127.0.0.1", 0x7F000001, 0xFF000000, true, true);
    const auto down = item("192.168.9.9", 0xC0A80909, 0xFFFFFF00, false);
    // The rank decides, not the place in the list: 192.168 and 172.20 both beat a 10 network, and
    // link-local beats a public address. Loopback and interfaces that are down never count, which
    // can leave an empty result. The address returned has all host bits set: 0xC0A80114 with mask
    // 0xFFFFFF00 gives 0xC0A801FF, or 192.168.1.255.
    const struct {
        std::vector<tagNET_INTERFACE> interfaces;
        const char* broadcast;
    } cases[] = {
        {{ten, home}, "192.168.1.255"}, {{link}, "169.254.255.255"}, {{}, ""}, {{lo, down}, ""},
        {{outside, corporate, ten}, "172.20.255.255"}, {{outside, link}, "169.254.255.255"},
        {{outside}, "172.32.255.255"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TOOLS_rankBroadcastAddress(c.interfaces), c.broadcast);
    std::string address = "stale";
    TOOLS_getBroadcastAddress(address); // whatever this machine has; never the loopback
    EXPECT_NE(address, "127.255.255.255");
}

TEST(SystemServices, PortsProcessesAndErrors)
{
    CSortableUIntArray ports;
    // The 99 must be gone afterwards: the function replaces the content of the array and does not
    // add to it.
    ports.push_back(99);
    TOOLS_getComPortsFromNames({"COM3", "COM10", "COMX", "com4", "COM0", "COM", "LPT1"}, ports);
    // The ports keep the order of the names, unsorted. Case is ignored, and a number of at least 1
    // is required.
    EXPECT_EQ(ports, (std::vector<unsigned>{3, 10, 4}));

    // readlink writes no terminator; the zeroed buffer and the byte held back supply it.
    char self[256] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::string name = self;
    name = name.substr(name.rfind('/') + 1);
    for (char& c : name)
        c = char(std::toupper((unsigned char)c));
    // Upper case and a piece from the middle of the name show that the search ignores case and
    // accepts a part of the name.
    EXPECT_TRUE(TOOLS_isProcessRunning(name.substr(1, 6).c_str()));
    EXPECT_FALSE(TOOLS_isProcessRunning("no-such-program-qx"));
    EXPECT_TRUE(TOOLS_isProcessRunningIn("/nonexistent-proc", "x")); // unreadable list: assume running

    EXPECT_EQ(TOOLS_isHostResolvable("localhost"), 1);

    std::string text;
    TOOLS_getSystemErrorText(text, ENOENT);
    EXPECT_EQ(text, "No such file or directory");
    // An unknown code is shown in hex, followed by its low 16 bits in decimal: 0x5678 is 22136.
    TOOLS_getSystemErrorText(text, 0x12345678);
    EXPECT_EQ(text, "Unknown error 12345678 (22136)");
}

TEST(SystemServices, DesktopServicesGoThroughTheUiHooks)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    SETTINGS_initNames();
    // Settings written below must land in the temporary folder, so the path is set first and reset
    // at the end, before the folder goes.
    QxSettings().SetIniPath(dir.file("qx.ini"));

    TOOLS_setDesktopHooks({});
    EXPECT_EQ(TOOLS_openUrl("https://example.org/"), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // rfind with position 0 tests only whether the text starts with this sentence.
    EXPECT_EQ(boxes.boxes[0].text.rfind("Unable to open the distant URL.", 0), 0u);
    TOOLS_copyToClipboard("lost"); // no clipboard: nothing happens

    std::vector<std::string> opened, copied;
    // The first hook takes clipboard text, the second an address to open. Both lambdas refer to
    // local vectors, so the hooks must be cleared before this test returns.
    TOOLS_setDesktopHooks({[&](const std::string& t) { copied.push_back(t); return true; },
                           [&](const std::string& a) { opened.push_back(a); return true; }});
    // 0 means opened and 1 means failed, the reverse of the yes/no helpers above.
    EXPECT_EQ(TOOLS_openUrl("https://example.org/"), 0);
    TOOLS_copyToClipboard("QQ1XYZ");
    EXPECT_EQ(copied, (std::vector<std::string>{"QQ1XYZ"}));

    TOOLS_showHelp("");
    TOOLS_showHelp("Menu:Windows#Summary"); // no local page next to the test program
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, "Unable to find a default browser or the documentation files.");

    // A settings file from the days of an online manual still opens the shipped one: no
    // web address is tried.
    QxSettings().WriteSettingBool(SECTION_Options, KEY_Options_RemoteHelp, 1);
    TOOLS_showHelp("Menu:Windows#Summary");
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[2].text, "Unable to find a default browser or the documentation files.");
    // Still only the first address: neither help call reached the hook.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/"});
    TOOLS_setDesktopHooks({});
    QxSettings().SetIniPath("");
}

// The version the program shows and writes is the project's own (CMakeLists.txt), while
// the log files keep the stamp their opening checks.
TEST(SystemServices, VersionTextIsTheProjectsVersion)
{
    std::string version;
    EXPECT_EQ(TOOLS_getVersionText(version), 1);
    EXPECT_EQ(version, QX_PROJECT_VERSION);
    EXPECT_STREQ(LOG_VERSION_TEXT, "4.60.0");
}
