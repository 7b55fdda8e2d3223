// The two zone windows (indexes 10 and 27): the entries of the rule set's first or second
// zone-like exchange table, as a compact list coloured by worked state on the entry line's
// band and mode, or as a grid of entries against bands, modes or both, with the worked
// count in the title and "Copy as text" (plain text and SYLK).
#pragma once
#include "foundation/ui/child_wnd.h"
#include "windows/multipliers/zone_view.h"

#include <QFont>
#include <string>

class QMenu;

class CZoneWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int {
        CMD_COPY_IMAGE = 33067,
        CMD_COPY_AS_TEXT = 33029,
        CMD_DISPLAY_FIRST = 33700, // + display 0..3
        CMD_MARKS = 33710,
        CMD_ALPHABETICAL = 33711,
    };

    bool Create(QWidget* parent, int index);

    bool CanShow() const override;
    std::string GetSettingsSection() const override { return m_section; }
    int FitToContent(int notify, int) override;
    void SetFontSize(int size) override;
    void RegisterColors() override;

    void OnCommand(int command);
    void BuildMenu(QMenu& menu);
    void ShowComputed();
    void ShowWindowComputed(int command);

    int GetDisplay() const { return m_display; }
    bool GetMarks() const { return m_marks; }
    bool GetAlphabetical() const { return m_alphabetical; }
    const zone::Allowed& GetAllowed() const { return m_allowed; }
    const zone::Source& GetSource() const { return m_source; }

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void paintCompact(QPainter& p, const QRect& client);
    void paintGrid(QPainter& p, const QRect& client);
    void setCounts(int worked, int total);
    void fitOnce(int width, int height);
    QColor colour(int index) const;
    bool canCopy() const;

    zone::Source m_source;
    std::string m_section = "Zone";
    std::string m_baseTitle;
    int m_display = 0;
    zone::Allowed m_allowed;
    bool m_marks = false;
    bool m_alphabetical = false;
    bool m_layoutComputed = false;
    int m_worked = -1;
    int m_total = -1;
    QFont m_bold;
    QFont m_vertical;
};
