// The Partner information window: in realtime mode the realtime slots (the runner's call
// on a support station, the support stations' calls on a running one) and a "STACK"
// separator, then the nine numbered stack slots of the partner list, each in the colour of
// the station that placed it. A double click passes an entry to the entry line, Ctrl+double
// click and the menu's Delete remove it. `CPileUpPropertiesDlg` edits the realtime and
// filtering settings.
#pragma once
#include "foundation/ui/child_wnd.h"
#include "foundation/ui/extended_dialog.h"
#include "foundation/map_rect_to_ptr.h"

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QMenu;

class CPileUpWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int { CMD_DELETE_ALL = 33420, CMD_DELETE = 33270, CMD_PROPERTIES = 33524 };
    // The areas of the rows: the stack, the support slots, the run slot.
    enum : int { AREA_NONE = -1, AREA_STACK = 0, AREA_SUPPORT = 1, AREA_RUN = 2 };

    CPileUpWnd() = default;
    ~CPileUpWnd() override;
    bool Create(QWidget* parent);

    int FitToContent(int notify, int) override;
    void SetFontSize(int size) override;
    void RegisterColors() override;

    // The rows drawn at the last paint ("1:DL1ABC", "STACK", a realtime call), for tests.
    const std::vector<std::string>& DrawnRows() const { return m_drawnRows; }
    int RowCount() const;
    // The area and slot of the entry drawn at a client point; false outside every entry.
    bool EntryAt(int x, int y, int& area, int& slot) const;
    // The double click's action (ctrl: delete).
    void ActivateAt(int x, int y, bool ctrl);
    // The context menu's items for the entry at a client point.
    void BuildMenu(QMenu& menu, int area, int slot);
    void OnCommand(int command);
    // Properties... without its modal run: the dialog the command shows, for tests.
    void ShowProperties();

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void deleteEntry(int area, int slot);
    void passColours();

    CMapRectToPtr m_stackRows, m_supportRows, m_runRows;
    std::vector<std::string> m_drawnRows;
    int m_menuArea = AREA_NONE, m_menuSlot = -1;
};

class CPileUpPropertiesDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CPileUpPropertiesDlg(QWidget* parent);
    QCheckBox* RealTime() const { return m_realTime; }
    QCheckBox* NoFiltering() const { return m_noFiltering; }
    QCheckBox* WhenSandP() const { return m_whenSandP; }
    QComboBox* RunnerSlots() const { return m_runnerSlots; }
    QComboBox* SupportSlot() const { return m_supportSlot; }
    // The OK button's work, done by accept().
    void Apply();

protected:
    void accept() override;

private:
    void updateEnabled();
    QCheckBox *m_realTime = nullptr, *m_noFiltering = nullptr, *m_whenSandP = nullptr;
    QComboBox *m_runnerSlots = nullptr, *m_supportSlot = nullptr;
};
