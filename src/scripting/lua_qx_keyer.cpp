// qxKeyer: scripts send through the keyer facade (CW, RTTY or voice by the radio's mode),
// read and set the CW speed and change the stored messages of the log header.
#include "scripting/lua_objects.h"

#include "foundation/settings_store.h"
#include "foundation/frame_messages.h"
#include "keying/cw/morse_engine.h"
#include "keying/cw/morse_keyer.h"
#include "keying/cw_message_store.h"
#include "keying/keyer.h"
#include "keying/rtty/rtty_keyer.h"
#include "keying/winkey/winkey_port.h"
#include "station/entry_state.h"
#include "station/operator_state.h"
#include "log/file/log_file.h"
#include "platform/post_queue.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// SetCwSpeed clamps to these limits instead of refusing: a script asking for 5 gets 12, and one
// asking for 99 gets 60.
constexpr int kKeyerMinWpm = 12;
constexpr int kKeyerMaxWpm = 60;
// The highest number PlayAdditionalMsg accepts; numbers 1 to 12 become the setting names F1 to
// F12.
constexpr int kAdditionalMessages = 12;

// The stored-message slots a script may name; upper case only, as the keys are written.
struct KeyerMessageKey {
    // The name must match exactly, while the slot is the index handed to the message store.
    const char* name;
    int slot;
};
constexpr KeyerMessageKey kKeyerMessageKeys[] = {
    {"F1", 0}, {"F2", 1}, {"F3", 2}, {"F4", 3}, {"F5", 4}, {"F6", 5}, {"F7", 6}, {"INSERT", 7}, {"PLUS", 8},
};

// The comparison respects case, so "F1" gives 0 but "f1" gives -1, which SetMessage turns into a
// script error.
int keyerFindSlot(const char* name)
{
    for (const KeyerMessageKey& key : kKeyerMessageKeys)
        if (std::strcmp(key.name, name) == 0)
            return key.slot;
    return -1;
}

// Radio 0 or 1 as given, anything else (or none) the radio whose entry line has the keyboard.
int keyerRadioArgument(lua_State* L, int index)
{
    if (lua_gettop(L) >= index) {
        const int64_t radio = LUAQX_truncatedArgument(L, index);
        if (radio == 0 || radio == 1)
            return int(radio);
    }
    return LOG_getKeyboardRadio();
}

// Works on an explicit length, so a zero byte inside a Lua string does not cut the text. The cast
// to unsigned char is needed because toupper is undefined for negative char values.
std::string keyerUpper(const char* text, size_t length)
{
    std::string out(text, length);
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

void keyerPlayCustom(const std::string& text, int radio)
{
    // Without a live keyer the text is dropped quietly, and the script gets no error.
    if (CKeyer* keyer = KEYER_getLive())
        keyer->PlayMessage(KEYER_KEY_CUSTOM, radio, text);
}

// The speed belongs to an external WinKey that neither follows nor leads the program's.
bool keyerWinKeyOwnsSpeed()
{
    // All three conditions must hold. GetCwSpeed then answers 0 and SetCwSpeed raises an error, so
    // both methods must keep asking the same question.
    return WINKEYPORT_isOpen() && !WINKEYPORT_isIndependentSpeed() && WINKEYPORT_isSyncSpeedOff();
}

// A name without '/' is looked up in the current operator's folder: "cq.txt" with folder "/op"
// becomes "/op/cq.txt". A name that holds a '/' is used as given. The loader's 0 means success and
// is turned into true here.
bool keyerLoad(const char* name)
{
    std::string path = name;
    if (path.find('/') == std::string::npos) {
        std::string folder = OPERATOR_getCurrentOpPath();
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        path = folder + path;
    }
    return MORSEMSG_load(path.c_str()) == 0;
}

// The messages live in the log header, so each change is followed by a header save; without it the
// new text would stay in the message store only.
void keyerStoreMessage(int slot, int bank, const char* text, size_t length)
{
    MORSEMSG_setText(slot, bank, keyerUpper(text, length));
    LOG_saveHeader();
}

} // namespace

// The null pair marks the end of the table, so new methods go above it.
const CLuaQxMethod<CLuaQxKeyer> CLuaQxKeyer::kMethods[] = {
    {"Play", &CLuaQxKeyer::Play},
    {"PlayAdditionalMsg", &CLuaQxKeyer::PlayAdditionalMsg},
    {"Stop", &CLuaQxKeyer::Stop},
    {"GetCwSpeed", &CLuaQxKeyer::GetCwSpeed},
    {"SetCwSpeed", &CLuaQxKeyer::SetCwSpeed},
    {"GrabHighlightedCallsign", &CLuaQxKeyer::GrabHighlightedCallsign},
    {"Insert", &CLuaQxKeyer::Insert},
    {"Load", &CLuaQxKeyer::Load},
    {"SetMessage", &CLuaQxKeyer::SetMessage},
    {nullptr, nullptr},
};

CLuaQxKeyer::CLuaQxKeyer(lua_State* L) : CLuaQx(L) { LUAQX_runAliases<CLuaQxKeyer>(L); }

int CLuaQxKeyer::Play(lua_State* L)
{
    constexpr const char* label = "qxKeyer:Play";
    LUAQX_requireCount(L, label, 1, 2, LUAQX_UNABLE_TO_PLAY);
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    if (length == 0)
        LUAQX_fail(L, label, LUAQX_UNABLE_TO_PLAY);
    // The radio is read while the arguments are still on the stack, since keyerRadioArgument
    // decides by the stack height whether one was given.
    const int radio = keyerRadioArgument(L, 2);
    // keyerUpper copies the text before the stack is cleared; after that the Lua string may be
    // collected and the pointer must not be used.
    keyerPlayCustom(keyerUpper(text, length), radio);
    lua_settop(L, 0);
    return 0;
}

int CLuaQxKeyer::PlayAdditionalMsg(lua_State* L)
{
    constexpr const char* label = "qxKeyer:PlayAdditionalMsg";
    LUAQX_requireCount(L, label, 1, 2);
    const int64_t number = LUAQX_truncatedArgument(L, 1);
    const int radio = keyerRadioArgument(L, 2);
    lua_settop(L, 0);
    // A number outside 1 to 12 is ignored without an error, and so is a message that is not set.
    if (number < 1 || number > kAdditionalMessages)
        return 0;
    std::string text;
    // Number 3 reads the setting F3 of the MemoryKeyer section. The text is played as stored,
    // without the upper-casing that Play does.
    QxSettings().GetSettingStringByName("MemoryKeyer", ("F" + std::to_string(number)).c_str(), "", text);
    if (!text.empty())
        keyerPlayCustom(text, radio);
    return 0;
}

int CLuaQxKeyer::Stop(lua_State* L)
{
    LUAQX_requireCount(L, "qxKeyer:Stop", 0, 0, LUAQX_UNABLE_TO_STOP);
    if (CKeyer* keyer = KEYER_getLive())
        keyer->Stop();
    return 0;
}

int CLuaQxKeyer::GetCwSpeed(lua_State* L)
{
    LUAQX_requireCount(L, "qxKeyer:GetCwSpeed", 0, 0, LUAQX_NO_ARGUMENT);
    // The 0 tells the script that the program does not hold the speed; it is not a measured value.
    lua_pushnumber(L, keyerWinKeyOwnsSpeed() ? 0 : MORSE_getSpeed());
    return 1;
}

int CLuaQxKeyer::SetCwSpeed(lua_State* L)
{
    constexpr const char* label = "qxKeyer:SetCwSpeed";
    LUAQX_requireCount(L, label, 1, 1);
    int64_t wpm = LUAQX_truncatedArgument(L, 1);
    // Refused before anything changes, so neither the speed nor the rate window is touched in this
    // case.
    if (keyerWinKeyOwnsSpeed())
        LUAQX_fail(L, label, LUAQX_UNABLE_TO_SET_CW_SPEED);
    lua_settop(L, 0);
    // Clamped while still 64 bits wide, so a huge number ends at 60 instead of wrapping when it is
    // narrowed to int.
    wpm = wpm < kKeyerMinWpm ? kKeyerMinWpm : wpm > kKeyerMaxWpm ? kKeyerMaxWpm : wpm;
    MORSE_setSpeed(int(wpm), 0, 0);
    platform::postMessage(platform::WM_APP, QX_WND_RATE, 0);
    return 0;
}

int CLuaQxKeyer::GrabHighlightedCallsign(lua_State* L)
{
    LUAQX_requireCount(L, "qxKeyer:GrabHighlightedCallsign", 0, 1, LUAQX_NO_ARGUMENT);
    const int radio = keyerRadioArgument(L, 1);
    lua_settop(L, 0);
    // Only the digital back-end has receive windows to grab from.
    if (CKeyer* keyer = KEYER_getLive())
        if (CRttyKeyer* rtty = keyer->GetRttyKeyer())
            rtty->GrabHighlightedCallsign(radio);
    return 0;
}

int CLuaQxKeyer::Insert(lua_State* L)
{
    LUAQX_requireCount(L, "qxKeyer:Insert", 1, 1);
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    // The text goes to the keyer in the case the script wrote, unlike in Play, and with its full
    // length.
    if (CKeyer* keyer = KEYER_getLive())
        keyer->Insert(std::string(text, length));
    lua_settop(L, 0);
    return 0;
}

int CLuaQxKeyer::Load(lua_State* L)
{
    LUAQX_requireCount(L, "qxKeyer:Load", 1, 1);
    const char* name = luaL_checkstring(L, 1);
    // The load must come before the stack is cleared, because the name points into a Lua string
    // that the stack keeps alive.
    const bool loaded = keyerLoad(name);
    lua_settop(L, 0);
    lua_pushboolean(L, loaded ? 1 : 0);
    return 1;
}

int CLuaQxKeyer::SetMessage(lua_State* L)
{
    constexpr const char* label = "qxKeyer:SetMessage";
    LUAQX_requireCount(L, label, 2, 3);
    const char* name = luaL_checkstring(L, 1);
    size_t length = 0;
    const char* text = luaL_checklstring(L, 2, &length);
    // Without a third argument the message goes to the run bank.
    const int64_t bank = lua_gettop(L) == 3 ? LUAQX_truncatedArgument(L, 3) : MORSEMSG_SET_RUN;
    const int slot = keyerFindSlot(name);
    // Slot and bank are both checked before the store is touched, so a bad call leaves the
    // messages and the log header as they were.
    if (slot < 0)
        LUAQX_fail(L, label, LUAQX_UNKNOWN_FUNCTION_KEY);
    if (bank != MORSEMSG_SET_RUN && bank != MORSEMSG_SET_SP)
        LUAQX_fail(L, label, LUAQX_UNKNOWN_MESSAGE_BANK);
    keyerStoreMessage(slot, int(bank), text, length);
    lua_settop(L, 0);
    return 0;
}
