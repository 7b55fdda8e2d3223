// "Countdown timer": counts down a waiting time from the last QSO of the log (or from now
// when the log is empty) and shows the end time in UTC and in local time. The clock is
// injectable so the countdown can be driven without waiting.
#pragma once
#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class CCountdownTimerDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCountdownTimerDlg(QWidget* parent = nullptr);

    int m_hours = 1;        // 0..48
    int m_minutes = 0;      // 0..59
    bool m_autoStart = false;
    int64_t m_baseTime = 0; // the last QSO cut to the minute; 0 for an empty log
    bool m_closeAutomatically = false;

    // The UTC seconds the dialog reads; TOOLS_getUtcTime unless a test sets it.
    static std::function<int64_t()>& Clock();

    void OnStart();
    void OnStop();
    void OnTick();
    bool IsRunning() const { return m_running; }
    int64_t EndTime() const { return m_end; }
    QString RemainingText() const;
    QString EndTimeText() const;
    // Escape and the close box: a running countdown asks before the dialog goes.
    void reject() override;
    QLineEdit* HoursEdit() const { return m_hoursEdit; }
    QLineEdit* MinutesEdit() const { return m_minutesEdit; }
    QCheckBox* CloseBox() const { return m_closeBox; }
    QPushButton* StartButton() const { return m_start; }
    QPushButton* StopButton() const { return m_stop; }

    // "%02d:%02d:%02d" of a remaining time taken as a UTC time of day (hours modulo 24).
    static std::string FormatRemaining(int64_t seconds);
    // "End time UTC: ... - End time local (PC): ...", weekday names in the user's locale.
    static std::string EndTimeLine(int64_t end, int64_t now);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool readControls();
    void applyState(bool moveFocus);
    bool confirmStop();
    void showRemaining(int64_t remaining);

    QLineEdit* m_hoursEdit = nullptr;
    QLineEdit* m_minutesEdit = nullptr;
    QCheckBox* m_closeBox = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QLabel* m_remaining = nullptr;
    QLabel* m_endLine = nullptr;
    QTimer* m_timer = nullptr;
    bool m_running = false;
    bool m_initialised = false;
    int64_t m_end = 0;
};
