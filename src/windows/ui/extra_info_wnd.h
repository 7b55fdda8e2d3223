// The "Extra information" window (index 26): what each loaded extra data file holds for
// the callsign being entered (or the last QSO's), a heading and a value line per file, and
// with the private features the Most Wanted and FCC lines. Its height follows the file
// count only; the user may change its width.
#pragma once
#include "foundation/ui/child_wnd.h"
#include "windows/info/extra_info_lines.h"

#include <vector>

class QMenu;

class CExtraInfoWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int {
        CMD_RELOAD = 33283,
        CMD_REFRESH_SPACE = 33284,
        CMD_REFRESH_AUTO = 33285,
        CMD_FILES = 33287,
        CMD_VARIABLES = 33289,
    };

    CExtraInfoWnd() = default;
    ~CExtraInfoWnd() override;
    bool Create(QWidget* parent);

    int FitToContent(int notify, int) override;
    void SetFontSize(int size) override;
    void RegisterColors() override;

    void OnCommand(int command);
    void BuildMenu(QMenu& menu);
    // The lines as they stand (the look-ups brought up to date first).
    std::vector<tagEXTRAINFO_LINE> CurrentLines();
    bool ShowsVariables() const { return m_showVariables; }

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int m_fileCount = -1;
    bool m_showVariables = false;
};
