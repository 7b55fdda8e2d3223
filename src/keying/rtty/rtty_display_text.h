// The RTTY receive display's text: received, transmitted and status text in palette
// colours, with every callsign of the newest lines marked by what a QSO with it would be
// worth in the current contest (dupe or not counting, multiplier, not worked), bold when
// a callsign file or the log knows it, and the QTC lines and headers of the WAE contest
// marked. A click picks a marked run or a word, a selection gives its word, and a
// selection received in the wrong shift is swapped between letters and figures.
// Toolkit-free; CDisplayRtty shows it.
#pragma once
#include "keying/rtty/display_text.h"

#include <string>
#include <vector>

// Callsign flags (CRttyDisplayText::GetCallsignFlags).
enum : uint32_t {
    RTTY_FLAG_DUPE = 0x001,
    RTTY_FLAG_NEW_MULTIPLIER = 0x004,
    RTTY_FLAG_NEW_ZONE = 0x008,
    RTTY_FLAG_UNKNOWN_COUNTRY = 0x010,
    RTTY_FLAG_NEW_PREFIX = 0x040,
    RTTY_FLAG_NEW_SECOND_MULTIPLIER = 0x080,
    RTTY_FLAG_NOT_COUNTED = 0x100,
};

// Palette indexes: text colours by attribute, backgrounds by mark.
enum : uint8_t {
    RTTY_ATTR_RECEIVED = 1,
    RTTY_ATTR_STATUS = 2,
    RTTY_ATTR_TRANSMITTED = 3,
    RTTY_MARK_DUPE = 4,
    RTTY_MARK_MULTIPLIER = 5,
    RTTY_MARK_NOT_WORKED = 6,
    RTTY_MARK_QTC = 7,
};
constexpr int RTTY_PALETTE_SIZE = 8;

// The background a callsign with these flags gets.
int RTTY_markForFlags(uint32_t flags);

// Program-wide, made once before the RTTY windows exist and shared by both displays: the
// letters/figures table and the four patterns (callsign, QTC line, QTC header, QTC fields).
void RTTY_buildShiftTable();
unsigned char RTTY_shiftPartner(unsigned char c);
// 0 when all four compiled, else the first error code.
int RTTY_compilePatterns();
void RTTY_freePatterns();
// A single click in the display acts on the clicked text (setting SingleClickGrabing).
int RTTY_getSingleClickGrabbing();

class CRttyDisplayText : public CDisplayText {
public:
    CRttyDisplayText();

    void SetRadio(int radio) { m_radio = radio; }
    int GetRadio() const { return m_radio; }
    // Palette entries 0..7; another index throws std::invalid_argument.
    void SetPaletteColor(int index, uint32_t color);

    // Carriage returns become newlines.
    void AddText(const char* text, int length, int attribute, uint32_t color, int font);
    // A "*** " status line of its own.
    void AddMessage(const char* text);

    uint32_t GetCallsignFlags(const char* callsign) const;

    // The marking of a paint: the newest page + 1 lines get their callsign and QTC marks
    // and the three callsign lists are made again; then the right edges of the lines above
    // the view line are measured again.
    void MarkNewestLines();
    void MeasureAboveView();

    // The newest highlighted callsign (multipliers first, then not worked, when favoured);
    // buffer holds length + 1 bytes. Returns the length copied, 0 when none.
    int GetHighlightedCallsign(char* buffer, int length, bool favourMultipliers) const;
    // 0 nothing, 1 a marked run, 2 a word; the run becomes the selection. Control
    // (controlDown) starts the run at the clicked cell.
    int PickWordAt(int x, int y, std::string& out);
    // The selection's word (one line only) becomes the grabbed text.
    void TakeSelectedWord();
    const std::string& GrabbedText() const { return m_grabbed; }
    void ClearGrabbed() { m_grabbed.clear(); }
    void SetGrabbedText(const std::string& text) { m_grabbed = text; }
    // Letters and figures swapped over the selection; its marks cleared, received text
    // made regular received text again.
    void Invert();

    const std::vector<std::string>& NotWorkedList() const { return m_notWorked; }
    const std::vector<std::string>& MultiplierList() const { return m_multipliers; }
    const std::vector<std::string>& AllCallsList() const { return m_allCalls; }

    static int IsCallsign(const char* text);
    // Outputs hold maxLength + 1 bytes each.
    static int ParseQtcLine(const char* text, char* time, char* callsign, char* number, int maxLength);
    static int ParseQtcHeader(const char* text, char* out, int maxLength);

private:
    void MarkCallsigns(tagDISPLAY_LINE& line);

    int m_radio = -1;
    std::string m_grabbed;
    std::vector<std::string> m_notWorked, m_multipliers, m_allCalls;
};
