// The "Statistics" information window (the rate sheet): hour-by-hour bar charts of the
// contest on three tabs: Log (one data kind per hour, "By time" or "Overall"), Targets
// (the log against the loaded targets file) and Continents (a pie of the QSOs by
// continent). Each tab copies as an image or as a text table with a SYLK sheet; the menu
// also loads and exports targets files.
#pragma once
#include "foundation/ui/child_wnd.h"
#include "foundation/ui/client_picture.h"

#include <string>
#include <utility>
#include <vector>

class QMenu;
class QTabBar;

class CRateSheetWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int {
        TAB_LOG = 0,
        TAB_TARGETS = 1,
        TAB_CONTINENTS = 2,
        CMD_COPY_IMAGE = 32964,
        CMD_COPY_TEXT = 33131,
        CMD_BY_TIME = 32958,
        CMD_OVERALL = 32959,
        CMD_DEFAULTS = 32963,
        CMD_LOAD_TARGETS = 33147,
        CMD_EXPORT_TARGETS = 33144,
        CMD_OVERALL_DIFFERENCE = 33157,
        CMD_HOURLY_COMPARISON = 33158,
        CMD_FIRST_MULT_KIND = 12014,
        CMD_BAND_TOTAL = 32951, // 32951..32954: All (total), All (detailed), Current, According to QSO
        CMD_MODE_TOTAL = 32955,
        CMD_MODE_DETAILED = 32960, // 32960..32962: All (detailed), Current, According to QSO
        CMD_FIRST_BAND = 10000,    // + band index
        CMD_FIRST_MODE = 11000,    // + mode index
        CMD_CONTINENT_QSO = 33170,
        CMD_CONTINENT_TIME = 33171,
        CMD_CONTINENT_BAND = 33172, // 33172..33175: All, Detailed, Current, According to QSO
        CMD_CONTINENT_MODE = 33176, // 33176..33179
        CMD_FIRST_CONTINENT_BAND = 13000,
        CMD_FIRST_CONTINENT_MODE = 14000,
        // Band and mode choices.
        CHOICE_TOTAL = 0,
        CHOICE_DETAILED = 1,
        CHOICE_CURRENT = 2,
        CHOICE_QSO = 3,
        CHOICE_ONE = 4,
    };

    CRateSheetWnd() = default;
    ~CRateSheetWnd() override;
    bool Create(QWidget* parent);
    // The band and mode of the log's "one band" and "one mode" choices, settled as a log
    // opens, whether or not the window is created then: one the contest does not have
    // becomes the entry's.
    static void SettleStoredChoices();

    void SetFontSize(int size) override;
    void RegisterColors() override;
    virtual void SelectTab(int index);
    int CurrentTab() const { return m_tab; }
    int TabCount() const;

    void OnCommand(int command);
    void BuildMenu(QMenu& menu);
    // The command of a data kind (0 to 22).
    static int KindCommand(int kind);

    // The text table and the SYLK sheet of the current tab (what "Copy as text" puts).
    void BuildCopy(std::string& text, std::string& sylk);
    int LogKind() const { return m_data; }
    int LogBandChoice() const { return m_band; }
    int LogModeChoice() const { return m_mode; }
    int TargetsKind() const { return m_objectives; }
    bool IsKiloPoints() const { return m_kilo; }
    // What the last paint drew anew of the client area (empty: nothing changed).
    const QRegion& LastDrawn() const { return m_picture.LastDrawn(); }
    // Export through the dialogs (file, then "Targets file data").
    void OnExport();

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // One column of a band and/or mode breakdown (-1: all bands or modes).
    struct Column {
        int band = -1, mode = -1;
        std::string bandName, modeName;
    };
    struct Breakdown {
        std::vector<Column> columns; // one when neither band nor mode is detailed
        bool bandDetailed = false, modeDetailed = false;
        int band = -1, mode = -1; // the band and mode outside the detailed dimensions
        std::string bandText, modeText;
        bool Detailed() const { return bandDetailed || modeDetailed; }
    };
    struct Series {
        std::vector<int> values; // one per slot, -1 where nothing is drawn
        std::vector<int> second; // the targets of the hourly comparison
        std::vector<std::vector<int>> parts; // per column of a detailed breakdown, per slot
        int maximum = 0, minimum = 0, maxSlot = -1;
        bool decimal = false;
    };
    Breakdown breakdown(bool continents) const;
    Series logSeries();
    Series targetsSeries();
    std::string titleBlock() const;
    void paintChart(std::vector<CPicturePart>& parts, const QRect& area, const Series& s, bool comparison);
    void paintContinents(CPicturePart& p, const QRect& area);
    // A legend as a part of its own, or into a part.
    void paintLegend(std::vector<CPicturePart>& parts, int x, int y, const std::vector<std::pair<int, std::string>>& entries);
    void paintLegend(CPicturePart& p, int x, int y, const std::vector<std::pair<int, std::string>>& entries);
    void copyLogDetailed(const Breakdown& b, const Series& s, std::string& text, std::string& sylk);
    void copyContinents(std::string& header, std::string& rows, std::string& sylk, std::string& headerCells);
    void saveOptions();
    void layoutTabs();

    QTabBar* m_tabs = nullptr;
    int m_tab = 0;
    int m_data = 0, m_display = 0, m_objectives = 0, m_objectivesDisplay = 0;
    int m_band = 0, m_mode = 0, m_continentBand = 0, m_continentMode = 0;
    int m_slots = 48;
    bool m_kilo = false;
    CClientPicture m_picture;
    std::string m_fontKey; // of the content font, for the picture
};
