/*
 * Prepares what the entry window shows around the log lines, with everything returned as plain
 * values for the caller to draw. The colour table is built from factory values first and then
 * overlaid with the user's setting, an order the loader relies on. Caret and caption positions are
 * both measured upwards from the bottom of the client area in whole line heights. For a new spot,
 * ENTRY_spotNotice copies out the fields, and ENTRY_spotNoticeText then applies the user's options
 * and writes the text. Frequencies stay in 100 Hz units until they are printed.
 */
#include "app/entry_display.h"
#include "app/spot_notice.h"

#include "radio/bandmap_spot.h"
#include "cluster/spot_store.h"
#include "foundation/string_table.h"
#include "foundation/child_wnd_layout.h"

#include <algorithm>
#include <cstdio>

// The three vectors grow together, so one length check serves them all. A negative index is
// ignored. Setting an index again overwrites the current colour as well as the default, so this
// must run before the user's colours are loaded.
void ENTRY_addColor(tagENTRY_COLORS& colors, int index, uint32_t factory, int nameId)
{
    if (index < 0)
        return;
    const size_t n = size_t(index);
    if (colors.current.size() <= n) {
        colors.current.resize(n + 1, 0);
        colors.defaults.resize(n + 1, 0);
        colors.nameIds.resize(n + 1, -1);
    }
    colors.current[n] = colors.defaults[n] = factory;
    colors.nameIds[n] = nameId;
}

void ENTRY_initColors(tagENTRY_COLORS& colors, const std::string& setting)
{
    using childwnd::rgb;
    colors = tagENTRY_COLORS{};
    ENTRY_addColor(colors, ENTRY_COLOR_BACKGROUND, rgb(0, 165, 165), 58267);
    ENTRY_addColor(colors, ENTRY_COLOR_TEXT, rgb(0, 0, 0), 58269);
    ENTRY_addColor(colors, ENTRY_COLOR_HEADER, rgb(255, 255, 0), 58375);
    ENTRY_addColor(colors, ENTRY_COLOR_WARNING, rgb(200, 0, 0), 58378);
    ENTRY_addColor(colors, ENTRY_COLOR_CHECKCALL_WARNING, rgb(255, 255, 0), 58614);
    ENTRY_addColor(colors, ENTRY_COLOR_CHECKCALL_ERROR, rgb(255, 0, 0), 58615);
    ENTRY_addColor(colors, ENTRY_COLOR_GRID_WARNING, rgb(255, 255, 0), 59110);
    ENTRY_addColor(colors, ENTRY_COLOR_GRID_ERROR, rgb(255, 0, 0), 59111);
    // The cut comes before the split, so a token lying across the 255th character is shortened and
    // no longer has six digits.
    std::string text = setting.substr(0, 255);
    for (char& c : text)
        if (c == ',' || c == ';' || c == '\t')
            c = ' ';
    // Only the current colours are handed over: the defaults keep the factory values, and a colour
    // the setting does not supply stays at its factory value.
    childwnd::loadColors(text, colors.current);
    // Copied after loading so that it picks up a user's colour 0. Later changes to current[0] need
    // the same copy.
    colors.background = colors.current[0];
}

void ENTRY_caretPoint(const tagENTRY_CARET& caret, const tagENTRY_METRICS& metrics, int clientBottom, int visibleLines,
                      bool hideQsoNumbers, bool alignExchanges, int& x, int& y)
{
    // With a bottom of 400, 16-pixel lines, 10 visible lines and the cursor on row 10, this gives
    // 400 - 16 * 2 - 3 = 365; row 9 gives 349.
    y = clientBottom - metrics.lineHeight * (visibleLines - caret.cursorRow + 2) - 3;
    const int hidden = hideQsoNumbers ? caret.qsoNumberWidth : 0;
    // Columns left out of the display must be taken off here too, or the caret stands right of its
    // character. Caret 2 in a field starting at 10, with 5 hidden columns and 8-pixel cells, gives
    // (2 + 10 - 5 + 1) * 8 = 64.
    x = (caret.caretInField + caret.fieldStart - hidden + 1) * metrics.charWidth;
    // The painter leaves a gap between the RST and the rest of the exchange.
    if (caret.fieldType == 3 && caret.fieldWidth > 3 && !caret.complexExchange &&
        caret.caretInField >= caret.defaultRstLength) {
        x += metrics.halfCharWidth;
        // With aligned exchanges, a two-character default RST takes the room of three, so the
        // caret needs one more full cell beyond the half-cell gap.
        if (alignExchanges && caret.defaultRstLength < 3)
            x += metrics.charWidth;
    }
}

int ENTRY_captionRowTop(const tagENTRY_METRICS& metrics, int clientHeight, int visibleLines)
{
    // Keeps the height at one pixel or more when the metrics are still zero. For a height of 400,
    // 16-pixel lines and 10 visible lines the result is 400 - 208 - 21 = 171.
    const int lh = std::max(1, metrics.lineHeight);
    // The first log line's top, then the caption row above it and its 5-pixel gap.
    return clientHeight - lh * (visibleLines + 3) - (lh + 5);
}

std::string ENTRY_skedReminderText(uint32_t frequency, const std::string& callsign, int64_t time)
{
    // The C++ remainder keeps the sign of the dividend, so a day is added and the remainder taken
    // again: time -1 becomes 86399, shown as 23:59z.
    const int64_t secondsOfDay = ((time % 86400) + 86400) % 86400;
    char text[160];
    // Frequency 140250 and time 45000 print as 14025.0 and 12:30z. A long callsign is cut at the
    // buffer's end instead of running over it.
    std::snprintf(text, sizeof text, "SKED %1.1f %s %02d:%02dz", frequency / 10.0, callsign.c_str(),
                  int(secondsOfDay / 3600), int(secondsOfDay / 60 % 60));
    return text;
}

tagSPOT_NOTICE ENTRY_spotNotice(const tagBANDMAP_SPOT& spot)
{
    tagSPOT_NOTICE notice;
    notice.frequency = spot.dwFrequency;
    notice.callsign = spot.szCall;
    notice.spotter = spot.szSpotter;
    notice.comment = spot.szComment;
    notice.band = spot.nBand;
    notice.mode = spot.nMode;
    notice.origin = spot.nOrigin;
    notice.newQso = spot.bNewQso != 0;
    // The label is fetched only when its flag is set, because 0 is what tells ENTRY_spotNoticeText
    // that the spot is not of this kind.
    notice.newMultLabelId = spot.bMult1 ? BANDMAP_getNewMultLabelId() : 0;
    notice.secondMultLabelId = spot.bMult2 ? BANDMAP_getSecondMultLabelId() : 0;
    notice.newHqLabelId = spot.bMult3 ? BANDMAP_getNewHqLabelId() : 0;
    return notice;
}

// The tests run from the master switch through the operator's own call to the filters for other
// spots. On false the text is left as it was.
bool ENTRY_spotNoticeText(const tagSPOT_NOTICE& spot, const tagSPOT_NOTICE_OPTIONS& options, const std::string& ownCall,
                          int entryBand, int entryMode, std::string& text)
{
    if (!options.activated)
        return false;
    const double kHz = spot.frequency / 10.0;
    char buffer[512];
    // A spot of our own call that was entered at this station does not count as being spotted; it
    // goes through the ordinary filters below.
    const bool mine = spot.callsign == ownCall && spot.origin != 1;
    // Being spotted bypasses the dupe, multiplier and band filters. With imSpotted at 0 the own
    // call is treated like any other spot.
    if (mine && options.imSpotted != 0) {
        if (options.imSpotted == 2 && (spot.band != entryBand || spot.mode != entryMode))
            return false;
        std::snprintf(buffer, sizeof buffer, APP_string(58407, "SPOTTED by %s (%1.1f)").c_str(), spot.spotter.c_str(), kHz);
        // The comment is appended to the string, not printed into the buffer, so its length is not
        // bound by the 512 bytes.
        text = buffer;
        if (!spot.comment.empty())
            text += " " + spot.comment;
        return true;
    }
    if (options.hideDupes && !spot.newQso)
        return false;
    // The first non-zero id wins, so a spot that is several kinds at once is announced with one
    // label, the new multiplier before the others.
    const int labelId = spot.newMultLabelId ? spot.newMultLabelId
                        : spot.secondMultLabelId ? spot.secondMultLabelId
                                                 : spot.newHqLabelId;
    // With the default options multOnly is on, so a new station without a label is not announced.
    if (!labelId && options.multOnly)
        return false;
    if (options.thisBandOnly && spot.band != entryBand)
        return false;
    if (labelId)
        std::snprintf(buffer, sizeof buffer, "DX %1.1f %s (%s)", kHz, spot.callsign.c_str(), APP_string(unsigned(labelId)).c_str());
    else
        std::snprintf(buffer, sizeof buffer, "DX %1.1f %s", kHz, spot.callsign.c_str());
    text = buffer;
    return true;
}
