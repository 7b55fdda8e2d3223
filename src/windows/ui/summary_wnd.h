// The "Summary" information window: the contest's score summary table as the rule set
// builds it cell by cell (hidden bands left out), its copy as an image or as text (plain,
// HTML and RTF at once), and the menu of the summary broadcast.
#pragma once
#include "foundation/ui/child_wnd.h"

#include <string>

class QMenu;

class CSummaryWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int {
        CMD_COPY_IMAGE = 32966,
        CMD_COPY_TEXT_LOCAL = 32969,
        CMD_COPY_TEXT_ENGLISH = 32970,
        CMD_BROADCAST_ENABLE = 33243,
        CMD_BROADCAST_PERIOD = 33244,
        CMD_SEND_NOW = 33307,
        CMD_INCLUDE_DUPES = 33361,
    };

    CSummaryWnd() = default;
    ~CSummaryWnd() override;
    bool Create(QWidget* parent);

    int FitToContent(int notify, int) override;
    void SetFontSize(int size) override;
    void RegisterColors() override;

    void OnCommand(int command);
    // The window's own menu items, checked and greyed as they stand now.
    void BuildMenu(QMenu& menu);
    // The text form: column 0 English, -1 the user's language.
    void BuildText(std::string& out, int column, int& boldStart, int& boldEnd) const;
    void CopyAsText(int column);
    // Applies a typed "Periodicity..." value; anything but 1 to 60 minutes is ignored.
    void ApplyPeriodicity(const std::string& minutes);
    void PaintTable(QPainter& painter, const QRect& client);
    // The width of a character column: every cell's text fits its columns.
    int CellWidth() const;
    void UpdateTitle();

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    // Its table as parts, one a row.
    bool DescribeParts(const QRect& client, std::vector<CPicturePart>& parts, QColor& background,
                       std::string& shown) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::string m_baseTitle;
};
