/*
 * Forwards queueing calls to the Morse engine and edits the message texts bound to keys. An edit
 * turns the key into a slot and a label, passes title and text through the keyer's frame link,
 * then stores the result for the radio and saves the log header.
 */
#include "keying/cw/morse_keyer.h"

#include "foundation/string_table.h"
#include "keying/cw/morse_engine.h"
#include "keying/cw_message_store.h"
#include "keying/keyer.h"
#include "log/file/log_file.h"
#include "radio/radio_manager.h"

#include <cstdio>

namespace {
constexpr unsigned kMorseKeyerTitleId = 59480;
}

void CMorseKeyer::SendText(std::string text, int radio) { MORSE_sendText(radio, text, 0); }

void CMorseKeyer::Insert(const std::string& text) { MORSE_insertText(text); }

void CMorseKeyer::GetDisplayText(std::string& out) { MORSE_getDisplayText(out); }

void CMorseKeyer::TakeScriptCall(std::string& out) { MORSE_takeScriptCall(out); }

// Relies on consecutive codes for F1 to F7: the third gives slot 2 and "F3". Other unmapped keys
// return -1 and leave name untouched.
int CMorseKeyer::GetMessageIndex(int key, std::string* name)
{
    int slot = -1;
    std::string text;
    if (key >= KEYER_KEY_F1 && key <= KEYER_KEY_F7) {
        slot = key - KEYER_KEY_F1;
        text = "F" + std::to_string(key - KEYER_KEY_F1 + 1);
    } else if (key == KEYER_KEY_INSERT) {
        slot = KEYER_SLOT_INSERT;
        text = "INSERT";
    } else if (key == KEYER_KEY_PLUS) {
        slot = KEYER_SLOT_PLUS;
        text = "PLUS";
    } else if (key == KEYER_KEY_CUSTOM) {
        slot = KEYER_SLOT_CUSTOM;
        text = "CUSTOM";
    }
    if (slot >= 0 && name)
        *name = text;
    return slot;
}

std::string CMorseKeyer::FormatFrequency(uint32_t frequency)
{
    char text[32];
    // The input counts tenths: 140250 becomes "14025", while 140255 becomes "14025R5", with R as
    // the spoken decimal point.
    std::snprintf(text, sizeof text, "%.1f", frequency / 10.0);
    std::string s = text;
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, ".0") == 0)
        return s.substr(0, s.size() - 2);
    return s.substr(0, s.size() - 2) + "R" + s.back();
}

void CMorseKeyer::EditMessage(int key)
{
    std::string name;
    const int slot = GetMessageIndex(key, &name);
    if (slot < 0 || slot == KEYER_SLOT_CUSTOM || !m_keyer)
        return;
    std::string title = APP_string(kMorseKeyerTitleId, "Message associated with the key %s");
    const size_t at = title.find("%s");
    // Plain replacement, so a title lacking the placeholder stays unchanged.
    if (at != std::string::npos)
        title.replace(at, 2, name);
    // Read once, so load and store use the same radio even if the current one changes during
    // editing.
    const int radio = RADIO_getCurrentRadio();
    std::string text = MORSEMSG_getText(slot, MORSEMSG_SET_OF_RADIO, radio);
    const tagKEYER_FRAME_LINK& link = m_keyer->FrameLink();
    if (!link.editMessage(title, text))
        return;
    MORSEMSG_setText(slot, MORSEMSG_SET_OF_RADIO, text, radio);
    LOG_saveHeader();
}
