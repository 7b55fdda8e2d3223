// The "Status" information window: one row per station of the status list with its type,
// band, mode, radio frequencies, pass frequency, QSY-rule countdown, operator and transmit
// lamp. Its cells act: a double-click on a frequency tunes the current radio (with Alt: its
// sub VFO), on a station name opens the gab to it; the context menu pings a station, sends
// it a remote command, offers it a frequency swap, sorts the list and toggles columns.
#pragma once
#include "foundation/ui/child_wnd.h"

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QMenu;
class QScrollBar;

struct tagSTATUS_COLUMN {
    int kind;  // STATUSCOL_*
    int width; // characters
    int radio; // RADIO columns: 0 or 1
};

enum : int {
    STATUSCOL_STATION = 0,
    STATUSCOL_TYPE = 1,
    STATUSCOL_PASS = 2,
    STATUSCOL_RADIO = 3,
    STATUSCOL_BAND = 4,
    STATUSCOL_MODE = 5,
    STATUSCOL_QSY = 6,
    STATUSCOL_OP = 7,
    STATUSCOL_TX = 8,
};

class CStatusWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int {
        CMD_PASS_TO_SUB_VFO = 33418,
        CMD_SWAP_FREQUENCY = 33268,
        CMD_SORT_BY_NAME = 32935,
        CMD_SORT_BY_FREQUENCY = 32936,
        CMD_SORT_BY_BAND = 33308,
        CMD_SUPPORT_STATIONS = 32937,
        CMD_PASS_FREQ = 33266,
        CMD_RADIO2_FREQ = 33201,
        CMD_OPERATOR = 33526,
        CMD_PING = 33527,
        CMD_REMOTE_COMMAND = 33532,
        CMD_ACTIVITY_LOGGING = 33277,
    };

    bool Create(QWidget* parent);
    void SetFontSize(int size) override;
    void RegisterColors() override;

    // Rebuilds the columns from the contest, the category and the display flags.
    void BuildColumns();
    const std::vector<tagSTATUS_COLUMN>& Columns() const { return m_columns; }
    static std::string HeaderText(const tagSTATUS_COLUMN& column);
    // A character column's width: each header fits its column (a proportional font).
    int CellWidth() const;
    // The context menu's own items as they stand for a click at the client point.
    void BuildMenu(QMenu& menu, const QPoint& clientPoint);
    void OnCommand(int command);
    // A double-click at a client point with or without Alt.
    void DoubleClickAt(const QPoint& clientPoint, bool alt);
    // The cells of the last paint, client coordinates.
    const std::vector<std::pair<QRect, uint32_t>>& FrequencyCells() const { return m_freqCells; }
    const std::vector<std::pair<QRect, std::string>>& NameCells() const { return m_nameCells; }
    // The line under the stations that counts the LAN frames refused on arrival (empty
    // while none was), as the last paint drew it.
    const std::string& RefusedFramesText() const { return m_refusedText; }
    // The line that counts the frames lost on arrival in a flood (empty while none was).
    const std::string& LostFramesText() const { return m_lostText; }
    // Height of the part of the parent the window must end in (above the entry line); -1
    // (the default): the parent's whole height. Rows that do not fit there scroll.
    void SetAreaHeight(std::function<int()> height);

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const std::string* nameAt(const QPoint& p) const;
    const uint32_t* frequencyAt(const QPoint& p) const;
    void readFlag(unsigned key, int defaultValue, int& flag);
    void toggleFlag(unsigned key, int& flag, bool rebuild);
    int contentWidth() const;
    // The client height the window may have and end inside its area; no limit afloat.
    int roomForClient() const;
    void placeScrollBar(bool shown);

    std::vector<tagSTATUS_COLUMN> m_columns;
    std::vector<std::pair<QRect, uint32_t>> m_freqCells;
    std::vector<std::pair<QRect, std::string>> m_nameCells;
    QPoint m_menuPoint;
    int m_noShowSupport = 0, m_displayRadio2 = 1, m_displayQsy = 1, m_displayOp = 1;
    int m_qsySeconds = 0, m_qsyOption = 0, m_offTime = 0;
    std::string m_refusedText, m_lostText;
    // Height of every row, the header and the notes under them, scrolled or not.
    int m_contentHeight = 0;
    int m_scroll = 0; // pixels of the rows scrolled under the header
    QScrollBar* m_bar = nullptr;
    std::function<int()> m_areaHeight = [] { return -1; };
};
