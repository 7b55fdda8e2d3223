// The antenna command (Ctrl+F12, Alt+F12): the bearing to the station in the entry line
// (or the last one logged, or a bearing typed in the callsign field), shown in the status
// line and sent to the rotator program as an AUTO turn order for the QSO's band.
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "foundation/string_table.h"
#include "foundation/text_utils.h"
#include "log/entry_fields.h"
#include "log/entry/entry_keys.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "network/protocol_messages.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/locator.h"
#include "rules/rules_access.h"
#include "station/entry_state.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qxui {

namespace {
constexpr int kDoublePressMs = 250;
constexpr int kSetAzimuthAuto = 4;
constexpr int kBand50 = 10, kBand70 = 11;
} // namespace

// Only the first press starts the timer; later ones are just counted. The choice of path falls
// when the time runs out, so a single press also waits the 250 ms.
void CQxFrame::PointAntennaByPress()
{
    if (m_antennaPresses++ == 0)
        timer(QX_TIMER_ANTENNA)->start(kDoublePressMs);
}

// Two or more presses mean the long path. The count is cleared before pointing, so the next press
// starts a new series.
void CQxFrame::OnAntennaTimer()
{
    timer(QX_TIMER_ANTENNA)->stop();
    const bool longPath = m_antennaPresses > 1;
    m_antennaPresses = 0;
    PointAntenna(longPath);
}

void CQxFrame::PointAntenna(bool longPath)
{
    const bool locatorContest = RULES_isLocatorContest() != 0;
    if (locatorContest && longPath)
        return;
    tagQSO_v4* q = LOG_getKeyboardEntryQso();
    if (!q)
        return;
    if (!(locatorContest && !q->szRcvd2[0]) && !q->szLoggedCall[0]) {
        if (LOG_isSecondaryEntryActive())
            return;
        // The last logged QSO stands in only while the cursor is on the line after the log, where
        // index equals count; on an older QSO the command does nothing.
        const int count = LOG_getQsoCount();
        if (LOG_getCursorIndex() != count || count < 1)
            return;
        q = LOG_getQso(count - 1);
        if (!q)
            return;
    }

    // -1 means no bearing yet; a value still negative at the end sends nothing.
    int bearing = -1;
    // An empty field is no number: it would turn the antennas to north.
    if (q->szLoggedCall[0] && TOOLS_isNumber(q->szLoggedCall, 0)) {
        bearing = std::atoi(q->szLoggedCall);
        if (bearing < 0)
            return;
        // The long path is the opposite direction, kept within the circle: 40 becomes 220, and 270
        // becomes 90.
        if (bearing <= 360 && longPath)
            bearing = (bearing + 180) % 360;
        // The typed number was an order, not a callsign, so the field is emptied and its caret
        // goes back to the start.
        std::memset(q->szLoggedCall, 0, sizeof q->szLoggedCall);
        const int field = LOG_getEntryFieldIndex(FIELD_CALLSIGN);
        if (field >= 0 && field < int(sizeof q->abyCaret))
            q->abyCaret[field] = 0;
    } else if (locatorContest && (q->szRcvd2[0] || (q->nBandID != kBand50 && q->nBandID != kBand70))) {
        // At most nine characters are copied into the zeroed buffer, so it stays terminated and
        // has room for the suffix. A four-character square gets a subsquare near its middle:
        // "JO62" becomes "JO62LL".
        char locator[12] = {};
        std::memcpy(locator, q->szRcvd2, strnlen(q->szRcvd2, 9));
        if (std::strlen(locator) == 4)
            std::strcat(locator, "LL");
        if (!LOCATOR_isValidSubsquare(locator))
            return;
        bearing = LOCATOR_bearingFromHome(locator);
    } else {
        tagCTY_ENTITY entity{};
        if (!CTY_lookupCallsign(q->szLoggedCall, &entity))
            return;
        int distance = 0;
        LOCATOR_qsoDistanceAndBearing(&entity, &distance, &bearing, q);
        if (longPath)
            bearing = (bearing + 180) % 360;
    }
    if (bearing < 0)
        return;

    char text[128];
    // String 58687 serves as the format, so a translation has to keep one %d followed by one %s.
    std::snprintf(text, sizeof text, APP_string(58687, "Pointing Antenna to %d\xb0 (%s)").c_str(), bearing,
                  longPath ? "LP" : "SP");
    std::string status = text;
    // Long path was refused at the top for these contests, so the path mark in brackets says
    // nothing and is cut off.
    if (locatorContest) {
        const size_t open = status.find('(');
        if (open != std::string::npos)
            status.erase(open);
    }
    // The secondary entry has its own status slot, 5, and its own window to repaint.
    if (LOG_isSecondaryEntryActive()) {
        SetStatusText(5, status, 0);
        if (CChildWnd* w = GetChildWindow(QX_WND_SECONDARYRADIO))
            w->update();
    } else {
        SetStatusText(4, status, 0);
        RefreshEntry();
    }
    NETWORK_sendSetAzimuth(kSetAzimuthAuto, nullptr, q->nBandID, bearing);
}

} // namespace qxui
