// The multipliers window (index 11): the contest's multipliers and the bands (and modes)
// each was worked on, in the layout the contest calls for, with bookmark bars, the display
// settings, Goto mark and Shift+wheel jumps, and "Copy as text" (plain text and SYLK).
#pragma once
#include "foundation/ui/child_wnd.h"
#include "windows/multipliers/mult_layouts.h"

#include <string>
#include <vector>

class QMenu;

class CMultWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int {
        CMD_HIDE_CLEAN_SWEEPS = 32999,
        CMD_ALPHABETICAL = 33000,
        CMD_INVERSE_ORDER = 33001,
        CMD_COPY_AS_TEXT = 33029,
        CMD_HIDE_NEVER_WORKED = 33511,
        CMD_GOTO_MARK = 10000,
    };

    CMultWnd();
    bool Create(QWidget* parent);

    bool CanShow() const override;
    int FitToContent(int notify, int) override;
    void SetFontSize(int size) override;
    void RegisterColors() override;

    void OnCommand(int command);
    // The window's own context-menu items, greyed and checked as they stand now.
    void BuildMenu(QMenu& menu);
    void OnCopyAsText();
    // The wheel as the window takes it (delta in eighths of a degree, as Qt gives it).
    void OnMouseWheel(int delta, Qt::KeyboardModifiers modifiers);
    void UpdateScrollRange(int lines, int clientHeight);

    const mult::Display& GetDisplay() const { return m_display; }
    const std::vector<mult::Bookmark>& Bookmarks() const { return m_bookmarks; }
    const std::vector<int>& ContinentOrder() const { return m_continentOrder; }
    int LineCount() const { return m_lineCount; }
    int ScrollPos() const { return ScrollPosition(Qt::Vertical); }
    int ScrollLimit() const;
    bool UsesCallAreas() const { return m_callArea; }
    // The layout pass as the next paint runs it.
    mult::Output Layout() const;

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void readSettings();
    void saveSettings();
    void scrollTo(int position);

    bool m_callArea = false;
    int m_wheelRemainder = 0;
    std::vector<mult::Bookmark> m_bookmarks;
    mult::Display m_display;
    int m_lineCount = 0;
    std::vector<int> m_continentOrder;
};
