// The N+1 information window: the typed call (or "[UNIQUE]") and the known calls one
// character away, in columns, each styled by whether it is in the log and whether it
// would be a dupe on the current band and mode, optionally with its expected exchange.
// A double click puts a call into the entry line.
#pragma once
#include "refdata/ui/scp_list_wnd.h"

#include <string>

class CNp1Wnd : public CScpListWnd {
    Q_OBJECT
public:
    enum : int { COLOR_BACKGROUND, COLOR_NOT_WORKED, COLOR_DUPE, COLOR_NOT_WORKED_HERE, COLOR_UNIQUE_BACKGROUND, COLOR_UNIQUE_TEXT };
    enum : int { CMD_LOG_ONLY = 33256, CMD_DISPLAY_EXCHANGE = 33110, CMD_LIMIT_SEARCHES = 33294, CMD_USED_FILES = 33300 };

    CNp1Wnd();
    ~CNp1Wnd() override;

    // Makes the window from the main window's table entry of the N+1 window.
    bool Create(QWidget* parent);

    void RegisterColors() override;
    void OnFrameHook();
    void OnShowWindowHook(int nCmdShow);
    void OnCommand(int command);

protected:
    int resultCount() const override;
    bool result(int index, std::string& out) const override;
    bool limitSearches() const override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
