// The "Rotators" information window: the headings qxRotators reports, one row per antenna
// of the radios' bands, per antenna group (stack) of those bands, or per rotator (three
// folder tabs), with four arrow buttons per row that order a turn of -45, -15, +15 or +45
// degrees over the LAN. Its menu sorts the antennas and starts and stops the local
// qxRotators.
#pragma once
#include "foundation/ui/child_wnd.h"
#include "maps/rotator_table.h"

#include <QRect>
#include <QString>
#include <array>
#include <vector>

class CFolderTabCtrl;
class QMenu;

// One painted row and its arrows. The row keeps a copy of its entry: the table may drop
// the entry (ageing) between the paint and the click.
struct tagROTATOR_BUTTON {
    tagROTATOR_INFO entry;
    bool hasEntry = false;
    int row = 0;
    QRect area;                  // the row's arrow column
    std::array<QRect, 4> button; // left to right: -45, -15, +15, +45
    unsigned pressed = 0;        // bit n: button n is held down
};

class CRotatorsWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int {
        CMD_SORT_ASCENDING = 33331,
        CMD_SORT_DESCENDING = 33332,
        CMD_START = 33423,
        CMD_STOP = 33424,
        CMD_START_STOP_AUTO = 33425,
    };
    enum : int { TAB_ANTENNAS = 0, TAB_STACKS = 1, TAB_ROTATORS = 2 };
    static constexpr int kTabControlId = 15000;
    static constexpr int kSteps[4] = {-45, -15, 15, 45};

    CRotatorsWnd() = default;
    ~CRotatorsWnd() override;
    bool Create(QWidget* parent);

    void SetFontSize(int size) override;
    void RegisterColors() override;

    void OnCommand(int command);
    // The context menu's own items, checked and greyed as they stand now.
    void BuildMenu(QMenu& menu);
    void SelectTab(int tab);
    int GetTab() const { return m_tab; }
    CFolderTabCtrl* TabControl() const { return m_tabs; }
    // The rows of the last paint, in client coordinates.
    const std::vector<tagROTATOR_BUTTON>& Buttons() const { return m_buttons; }
    // What the last paint said in place of rows (what the window waits for); empty when it
    // showed rows.
    const QString& EmptyText() const { return m_emptyText; }

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::vector<const tagROTATOR_INFO*> gatherRows() const;
    QString emptyText() const;
    void layoutTabs();
    int tabStripHeight() const;
    // The row and button under a client point, or false.
    bool buttonAt(const QPoint& client, size_t& row, int& button) const;

    CFolderTabCtrl* m_tabs = nullptr;
    int m_tab = TAB_ANTENNAS;
    std::vector<tagROTATOR_BUTTON> m_buttons;
    bool m_captured = false;
    QString m_emptyText;
};
