// The check-partial information window: while a callsign is typed, the known calls that
// contain the typed part (from the log, MASTER.SCP and the contest's own file, or the
// exchange database's list in V/UHF locator contests), in columns, each styled by whether
// it is in the log and whether it would be a dupe on the current band and mode. A double
// click puts a call into the entry line.
#pragma once
#include "refdata/ui/scp_list_wnd.h"

#include <string>
#include <vector>

class QMenu;

class CCheckPartialWnd : public CScpListWnd {
    Q_OBJECT
public:
    enum : int {
        COLOR_BACKGROUND,
        COLOR_NOT_WORKED,
        COLOR_DUPE,
        COLOR_NOT_WORKED_HERE,
        COLOR_REVERSE_CHECK,
        COLOR_PREFIXES,
        COLOR_UNIQUE_BACKGROUND,
        COLOR_UNIQUE_TEXT
    };
    enum : int {
        CMD_LOG_ONLY = 1,
        CMD_DISPLAY_EXCHANGE,
        CMD_LIMIT_SEARCHES,
        CMD_MIN_CHARS_BOTH,
        CMD_MIN_CHARS_LOG_ONLY,
        CMD_USED_FILES
    };

    CCheckPartialWnd();
    ~CCheckPartialWnd() override;

    // Makes the window from the main window's table entry of the check-partial window.
    bool Create(QWidget* parent);

    void RegisterColors() override;
    void OnCommand(int command);
    void BuildMenu(QMenu& menu);
    // The exchange database shows its per-band lists (V/UHF locator contests after a
    // worked-multiplier search) instead of the result list.
    static bool IsBandListMode();
    // The lines of the band lists at the last paint, cells joined by a blank (tests read it).
    const std::vector<std::string>& BandListLines() const { return m_bandLines; }

protected:
    int resultCount() const override;
    bool result(int index, std::string& out) const override;
    bool limitSearches() const override;
    bool acceptsDoubleClick() const override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void PaintClient(QPainter& painter, const QRect& client) override;
    bool DescribeParts(const QRect& client, std::vector<CPicturePart>& parts, QColor& background,
                       std::string& shown) override;

private:
    void paintBandLists(QPainter& p, const QRect& client);
    std::vector<std::string> m_bandLines;
};

// The results the window shows: the check-partial engine's list, or the exchange
// database's in V/UHF locator contests.
int CHECKPARTIAL_getResultCount();
int CHECKPARTIAL_getResult(int index, std::string& out);
