// The "Rate" information window (index 6): the rate lines, the instant-rate graph and its
// continents, the off-time timer, Time ON/OFF, band changes and their elapsed times,
// distance data and QSO/mult ratios, and a status line with the mode, speed, headphone
// switches and CQ repeat. Everything comes from RATE_compute on each paint; the off-time
// bar alone repaints on a 250 ms timer while the window is shown. Also the off-time dialog.
#pragma once
#include "foundation/ui/child_wnd.h"
#include "foundation/ui/client_picture.h"
#include "windows/rates/rate_figures.h"

#include "platform/hook_default.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QTimer;

// What the status line reads of the main window.
struct tagRATE_FRAME_STATE {
    bool headphoneLatch = false, headphoneToggle = false, headphoneSplit = false, cqRepeat = false;
};

class CRateWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int {
        CMD_COPY_IMAGE = 32971,
        CMD_INSTANT = 33318,
        CMD_CONTINENTS = 33320,
        CMD_OFFTIME_TIMER = 33319,
        CMD_TIME_ON_OFF = 33321,
        CMD_BAND_CHANGES = 33323,
        CMD_LAST_CHANGES = 33322,
        CMD_RATIOS = 33324,
        CMD_DISTANCES = 33325,
        CMD_FILTER_ALL = 32977,
        CMD_FILTER_CURRENT = 32979,
        CMD_FILTER_QSO = 32978,
        CMD_UNIT_QSO = 32992,
        CMD_UNIT_QSO_POINTS = 32994,
        CMD_UNIT_POINTS_QSO = 32993,
        CMD_UNIT_SCORE = 32995,
        CMD_SHIFT_FIRST = 32972,      // .. 32976: 5, 10, 15, 20, 30 min
        CMD_ALARM_FIRST = 33161,      // .. 33168
        CMD_ALARM_OTHER = 33169,
        CMD_MINOFF_RULE = 33386,
        CMD_MINOFF_OTHER = 33159,
        CMD_METHOD_SAME_BAND = 33478,
        CMD_METHOD_QUIT = 33480,
    };
    static const int kMinOffCommands[12];

    CRateWnd();
    ~CRateWnd() override;
    bool Create(QWidget* parent);
    void SetFrameState(std::function<tagRATE_FRAME_STATE()> state) { HOOK_install(m_frameState, std::move(state), &noFrameState); }
    // Tests give a fixed "now"; 0 reads the clock.
    void SetClock(std::function<int64_t()> now) { HOOK_install(m_now, std::move(now), &systemClock); }

    int FitToContent(int notify, int) override;
    void SetFontSize(int size) override;
    void RegisterColors() override;

    void SetHideOdx(bool hide);
    void OnCommand(int command);
    // A command of the window's own menu, as if chosen there; false when the menu does not
    // offer it enabled now.
    bool RunMenuCommand(int command);
    void BuildMenu(QMenu& menu);
    // The off-time dialog's answer for the two "Other..." entries; tests set it. Until the
    // window's context menu first opens (and a test set none) nothing is asked: 0.
    static int noMinutes(int mode, int minutes);
    std::function<int(int mode, int minutes)> askMinutes = noMinutes;

    int LineCount() const;
    int SplitCount() const; // the pairs of split lines between the panes
    bool PaneShown(int command) const;
    const tagRATE_OPTIONS& Options() const { return m_options; }
    int OffTimeAlarm() const;
    // The figures as the last paint computed them.
    const tagRATE_FIGURES& Figures() const { return m_figures; }
    // What the last paint drew anew of the client area (empty: nothing changed).
    const QRegion& LastDrawn() const { return m_picture.LastDrawn(); }

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    // Its lines as parts: a refresh repaints the lines that changed.
    bool DescribeParts(const QRect& client, std::vector<CPicturePart>& parts, QColor& background,
                       std::string& shown) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void readOptions();
    void toggle(const char* key, bool& flag);
    void onTimer();
    void paintOffTimeBar(CPicturePart& p, const QRect& bar, int64_t elapsed, int alarm) const;
    // What of the off-time bar differs between what it shows and the elapsed time given:
    // the columns filled since and the characters of its time that changed; the whole bar
    // when what it shows is not known.
    QRegion offTimeBarChange(int64_t elapsed) const;
    int64_t now() const;
    bool canShowContinents() const;
    bool canShowBandChanges() const;
    bool canShowLastChanges() const;
    bool canShowRatios() const;
    bool canShowDistances() const;

    tagRATE_OPTIONS m_options;
    bool m_instant = true, m_offTimer = true, m_continents = true, m_timeOnOff = true, m_bandChanges = true,
         m_lastChanges = true, m_ratios = true, m_distances = true, m_hideOdx = false;
    tagRATE_FIGURES m_figures;
    QRect m_offTimeBar;
    struct BarDrawn {
        int64_t elapsed;
        int alarm;
    };
    std::optional<BarDrawn> m_barDrawn; // what the off-time bar shows now
    QTimer* m_timer = nullptr;
    CClientPicture m_picture;
    std::string m_fontKey; // of the content font, for the picture
    static tagRATE_FRAME_STATE noFrameState() { return {}; }
    static int64_t systemClock();
    std::function<tagRATE_FRAME_STATE()> m_frameState = noFrameState; // without a main window: nothing
    std::function<int64_t()> m_now = systemClock; // a test may install its own
};

// The "Off-time" dialog: a whole number of minutes, 1 to 120, under the label of its mode.
class COffThresholdDlg : public QDialog {
    Q_OBJECT
public:
    enum : int { MODE_THRESHOLD = 0, MODE_ALARM = 1 };
    explicit COffThresholdDlg(QWidget* parent = nullptr);
    int m_mode = MODE_THRESHOLD;
    int m_minutes = 0;
    QLineEdit* Edit() const { return m_edit; }
    // Checks the edit; false (with a message) when it is not 1 to 120.
    bool Accept();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_edit = nullptr;
    QLabel* m_threshold = nullptr;
    QLabel* m_alarm = nullptr;
};
