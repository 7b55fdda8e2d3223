// CMorseKeyer: the CW back-end of the keyer facade, over the Morse engine: it forwards free
// and inserted text, the display text and the script calls, maps message keys to message
// slots and names, expands the stored messages (cw/cw_message_macros.cpp), writes
// frequencies the CW way and edits the stored text of a message key. The engine and its
// thread live on without it.
#pragma once
#include <cstdint>
#include <string>

class CKeyer;

// Message keys passed by the frame, the scripts and the dialogs.
enum : int {
    KEYER_KEY_F1 = 368,
    KEYER_KEY_F7 = 374,
    KEYER_KEY_INSERT = 301,
    KEYER_KEY_PLUS = 43,
    KEYER_KEY_CUSTOM = 323,
};
constexpr int KEYER_SLOT_INSERT = 7, KEYER_SLOT_PLUS = 8, KEYER_SLOT_CUSTOM = 9;

class CMorseKeyer {
public:
    explicit CMorseKeyer(CKeyer* keyer) : m_keyer(keyer) {}
    virtual ~CMorseKeyer() = default;

    void SendText(std::string text, int radio);
    void Insert(const std::string& text);
    void GetDisplayText(std::string& out);
    void TakeScriptCall(std::string& out);
    // Slot 0..9 of a key, -1 for any other key; the name is written for a known key only.
    static int GetMessageIndex(int key, std::string* name = nullptr);
    // 14,025.0 kHz gives "14025", 7,012.5 kHz "7012R5" (frequency in 100 Hz units).
    static std::string FormatFrequency(uint32_t frequency);
    // Plays a message key (or, key -1, the given text): expands its text and queues the
    // result for keying; with a text, the result goes back into it instead (key -1: the
    // expanded text replaces it; a key: its expansion is appended to it).
    void PlayMessage(int key, int radio, int otherRadio, int nested, std::string* text);
    // The expansion alone: what PlayMessage queues or hands back.
    std::string ExpandMessage(int key, int radio, int otherRadio, int nested, const std::string* text);
    // Edits the stored text of the key in the set the current radio's operating mode picks;
    // OK stores it and writes the log header.
    void EditMessage(int key);

private:
    CKeyer* m_keyer;
};
