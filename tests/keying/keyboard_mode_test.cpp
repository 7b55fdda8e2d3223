// Keyboard mode without a display: key messages into codes and modifiers, the action of
// each key in CW and RTTY, and the typing box's text.
#include "keying/keyboard_mode.h"

#include "keying/cw/morse_keyer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The checks here are plain calls on values, so no window, radio or keyer is set up. A key message
// is first encoded into a code and modifiers, and a decision on that pair, the mode and the
// transmit state then gives an action. The decision table uses the same numbering the encoding
// table produces, so a change to one numbering must be made in both. The text functions stand
// apart from that path, and the box composer also edits the history string handed to it.
constexpr int CW = 0, RTTY = 2;

tagKEY_MESSAGE msg(uint32_t message, uintptr_t wParam, int modifiers)
{
    tagKEY_MESSAGE m;
    m.message = message;
    m.wParam = wParam;
    m.modifiers = modifiers;
    return m;
}

} // namespace

TEST(KeyboardMode, KeyMessagesBecomeCodesAndModifiers)
{
    // code and modifiers are compared only in KBDMODE_KEY_CODE rows; the zeros in pass and consume
    // rows are just fillers.
    struct Case {
        tagKEY_MESSAGE message;
        int result, code, modifiers;
    };
    // Keys taken from a key-down get 256 added to their virtual key, which keeps them apart from
    // characters: F1 is 0x70, so 256 + 112 = 368, while the character 'p' stays 112. Space (32)
    // and Alt itself (18) keep their bare values, and Alt drops its own modifier.
    const std::vector<Case> cases = {
        {msg(WM_CHAR, 'a', 0), KBDMODE_KEY_CODE, 'a', 0},
        {msg(WM_CHAR, 'A', KEYMOD_SHIFT), KBDMODE_KEY_CODE, 'A', KEYMOD_SHIFT},
        {msg(WM_CHAR, 13, KEYMOD_CTRL | KEYMOD_SHIFT), KBDMODE_KEY_CODE, 13, 0}, // Ctrl: a control character
        {msg(WM_CHAR, 27, KEYMOD_SHIFT), KBDMODE_KEY_CODE, 27, 0},
        {msg(WM_CHAR, '@', KEYMOD_ALT | KEYMOD_CTRL), KBDMODE_KEY_CODE, '@', 0}, // AltGr
        {msg(WM_KEYDOWN, 'M', KEYMOD_CTRL), KBDMODE_KEY_CODE, 0x14D, KEYMOD_CTRL},
        {msg(WM_KEYDOWN, 0x70, 0), KBDMODE_KEY_CODE, 368, 0},                       // F1
        {msg(WM_KEYDOWN, 0x7B, KEYMOD_SHIFT), KBDMODE_KEY_CODE, 379, KEYMOD_SHIFT},   // Shift+F12
        {msg(WM_KEYDOWN, 0x2D, 0), KBDMODE_KEY_CODE, 301, 0},                       // Insert
        {msg(WM_KEYDOWN, 0x13, 0), KBDMODE_KEY_CODE, 256 + 0x13, 0},                // Pause
        {msg(WM_KEYDOWN, 0x91, 0), KBDMODE_KEY_CODE, 256 + 0x91, 0},                // Scroll Lock
        {msg(WM_KEYDOWN, 0x20, KEYMOD_SHIFT), KBDMODE_KEY_CODE, 32, KEYMOD_SHIFT},    // Space
        {msg(WM_KEYDOWN, 'A', KEYMOD_SHIFT), KBDMODE_KEY_PASS, 0, 0},               // its character follows
        {msg(WM_KEYDOWN, 0x1B, 0), KBDMODE_KEY_PASS, 0, 0},
        {msg(WM_SYSKEYDOWN, 0x12, KEYMOD_ALT), KBDMODE_KEY_CODE, 18, 0},            // Alt itself
        {msg(WM_SYSKEYDOWN, 'K', KEYMOD_ALT), KBDMODE_KEY_CODE, 0x14B, KEYMOD_ALT},
        {msg(WM_SYSKEYDOWN, 0x79, KEYMOD_ALT | KEYMOD_SHIFT), KBDMODE_KEY_CODE, 0x179, KEYMOD_ALT | KEYMOD_SHIFT},
        {msg(WM_HELP_F1, 0, 0), KBDMODE_KEY_CONSUME, 0, 0},
        {msg(0x0101, 'A', 0), KBDMODE_KEY_PASS, 0, 0}, // key-up
    };
    for (const Case& c : cases) {
        int code = 0, modifiers = 0;
        EXPECT_EQ(KBDMODE_encodeKey(c.message, &code, &modifiers), c.result) << c.message.message << " " << c.message.wParam;
        if (c.result == KBDMODE_KEY_CODE) {
            EXPECT_EQ(code, c.code) << c.message.message << " " << c.message.wParam;
            EXPECT_EQ(modifiers, c.modifiers) << c.message.message << " " << c.message.wParam;
        }
    }
}

TEST(KeyboardMode, SendableCharactersDifferBetweenCwAndRtty)
{
    for (int c : {'a', 'Z', '0', '9', '?', '/', '.', ',', ';', ':', '\''}) {
        EXPECT_TRUE(KBDMODE_isSendable(c, CW)) << char(c);
        EXPECT_TRUE(KBDMODE_isSendable(c, RTTY)) << char(c);
    }
    // Space is refused here in CW although the action table expects code 32 to send a blank in CW,
    // so this answer alone doesn't tell whether a key sends something.
    for (int c : {'<', '*', ' ', '=', '>', '@', '%', '+', ')', '&', '"', '$', '#', '!', '-', '('}) {
        EXPECT_FALSE(KBDMODE_isSendable(c, CW)) << char(c);
        EXPECT_TRUE(KBDMODE_isSendable(c, RTTY)) << char(c);
    }
    // 323 is 256 + 67, the code of Alt+C. Cut down to one byte it would become the letter 'C', so
    // the whole int must be tested. The casts give the braced list a single element type, which
    // the loop needs to compile.
    for (int c : {int('['), int('_'), int('~'), 8, 13, 27, 0xE9, 323})
        EXPECT_FALSE(KBDMODE_isSendable(c, RTTY)) << c;
    EXPECT_FALSE(KBDMODE_isRemappable('?'));
    EXPECT_FALSE(KBDMODE_isRemappable('/'));
    EXPECT_TRUE(KBDMODE_isRemappable('q'));
}

TEST(KeyboardMode, EachKeyHasItsActionInEachMode)
{
    const tagKBDMODE_STATE idle;
    // text is compared in every row, so actions that send nothing must leave it empty; key matters
    // only when a message is played.
    struct Case {
        int code, modifiers, mode, action;
        std::string text;
        int key;
    };
    // Modifiers must match exactly: Alt+K (0x14B) closes, but with Shift added it falls to
    // KBDMODE_BASE. In RTTY a carriage return is accepted under two codes, 256 + 13 and 256 + 'M'
    // (77), both with Ctrl.
    const std::vector<Case> cases = {
        {'q', 0, CW, KBDMODE_SEND_TEXT, "Q", 0},
        {'E', KEYMOD_SHIFT, RTTY, KBDMODE_SEND_TEXT, "E", 0},
        {'+', 0, CW, KBDMODE_PLAY_MESSAGE, "", KEYER_KEY_PLUS},
        {'=', KEYMOD_SHIFT, CW, KBDMODE_PLAY_MESSAGE, "", KEYER_KEY_PLUS},
        {'=', 0, RTTY, KBDMODE_SEND_TEXT, "=", 0}, // the RTTY keyer decides what it transmits
        {'+', 0, RTTY, KBDMODE_SEND_TEXT, "+", 0},
        {8, 0, CW, KBDMODE_SEND_TEXT, " I I ", 0},
        {8, 0, RTTY, KBDMODE_BASE, "", 0},
        {368, KEYMOD_SHIFT, CW, KBDMODE_PLAY_MESSAGE, "", 368},
        {374, 0, RTTY, KBDMODE_PLAY_MESSAGE, "", 374},
        {301, 0, CW, KBDMODE_PLAY_MESSAGE, "", 301},
        {375, 0, CW, KBDMODE_BASE, "", 0}, // F8
        {32, 0, CW, KBDMODE_SEND_TEXT, " ", 0},
        {13, 0, CW, KBDMODE_CLOSE, "", 0},
        {27, 0, CW, KBDMODE_CLOSE, "", 0},
        {0x143, KEYMOD_ALT, RTTY, KBDMODE_OPEN_MORE_MESSAGES, "", 0},
        {0x14B, KEYMOD_ALT, CW, KBDMODE_CLOSE, "", 0},
        {0x178, KEYMOD_ALT, CW, KBDMODE_SPEED_DOWN, "", 0},
        {0x179, KEYMOD_ALT, CW, KBDMODE_SPEED_UP, "", 0},
        {0x179, KEYMOD_ALT, RTTY, KBDMODE_BASE, "", 0},
        {0x14B, KEYMOD_ALT | KEYMOD_SHIFT, CW, KBDMODE_BASE, "", 0},
        {0x10D, KEYMOD_CTRL, RTTY, KBDMODE_SEND_TEXT, "\r", 0},
        {0x14D, KEYMOD_CTRL, RTTY, KBDMODE_SEND_TEXT, "\r", 0},
        {0x14D, KEYMOD_CTRL, CW, KBDMODE_BASE, "", 0},
        {'a', KEYMOD_CTRL | KEYMOD_ALT, RTTY, KBDMODE_BASE, "", 0},
    };
    for (const Case& c : cases) {
        const tagKBDMODE_ACTION a = KBDMODE_decide(c.code, c.modifiers, c.mode, idle);
        EXPECT_EQ(a.action, c.action) << c.code << " " << c.modifiers << " " << c.mode;
        EXPECT_EQ(a.text, c.text) << c.code;
        if (c.action == KBDMODE_PLAY_MESSAGE) {
            EXPECT_EQ(a.key, c.key) << c.code;
        }
    }
}

TEST(KeyboardMode, EscapeStopsATransmissionFirstAndClosesOtherwise)
{
    tagKBDMODE_STATE sending;
    sending.transmitting = true;
    EXPECT_EQ(KBDMODE_decide(27, 0, CW, sending).action, KBDMODE_STOP_CW);
    EXPECT_EQ(KBDMODE_decide(27, KEYMOD_SHIFT, CW, sending).action, KBDMODE_STOP_CW);
    // RTTY transmits all through keyboard mode: only characters still outstanding stop it.
    EXPECT_EQ(KBDMODE_decide(27, 0, RTTY, sending).action, KBDMODE_CLOSE);
    // transmitting is still true here, so the buffer flag alone turns the close of the previous
    // check into a flush.
    sending.rttyBufferEmpty = false;
    EXPECT_EQ(KBDMODE_decide(27, 0, RTTY, sending).action, KBDMODE_FLUSH_RTTY);
    EXPECT_EQ(KBDMODE_decide(27, 0, CW, tagKBDMODE_STATE {}).action, KBDMODE_CLOSE);
}

TEST(KeyboardMode, TheVisibleTextLeavesOutControlItems)
{
    // These are the same byte pairs the CW expander puts around a script call (A0, A1) and a key
    // item (A2, A3).
    const std::string a0 = "\xA0", a1 = "\xA1", a2 = "\xA2", a3 = "\xA3";
    struct Case {
        std::string pending, visible;
    };
    // The literals with \x88 and \x95 are split because B and C are hex digits and would otherwise
    // be read as part of the escape.
    const std::vector<Case> cases = {
        {"CQ TEST", "CQ TEST"},
        {"5NN " + a0 + "script(1)" + a1 + " 14", "5NN 14"},     // an item and the blank after it
        {"TU " + a2 + "72" + a3 + "QRZ", "TU QRZ"},              // no blank after it: nothing more dropped
        {"OLD " + a1 + " NEW", "NEW"},                            // a lone closing byte empties what came before
        {"A\x88" "B\x95" "C\x01\x7F", "ABC\x7F"},                // other control bytes go
        {a0 + "never closed TEXT", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KBDMODE_visibleText(c.pending), c.visible) << c.pending;
}

TEST(KeyboardMode, TheBoxShowsAtMostFiftyCharactersDroppingTheOldestSent)
{
    std::string history = "CQ TEST ";
    EXPECT_EQ(KBDMODE_composeBox(history, "F5XYZ"), "CQ TEST F5XYZ");
    EXPECT_EQ(history, "CQ TEST ");
    // 45 sent characters plus 11 pending make 56, six over the limit of 50, so six leave the
    // history and 39 remain.
    history = std::string(45, 'H');
    const std::string shown = KBDMODE_composeBox(history, "PENDINGTEXT");
    EXPECT_EQ(shown.size(), KBDMODE_BOX_CHARS);
    EXPECT_EQ(shown, std::string(39, 'H') + "PENDINGTEXT");
    EXPECT_EQ(history, std::string(39, 'H')); // the dropped characters are gone for good
    // Pending text alone may be longer: it is never cut.
    history.clear();
    EXPECT_EQ(KBDMODE_composeBox(history, std::string(60, 'P')).size(), 60u);
}
