// A modal message that closes itself after a time-out, with a count-down bar and an
// optional "Abort" button.
#pragma once
#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class CTimeoutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTimeoutDlg(QWidget* parent = nullptr);

    void SetText(const std::string& text);
    void SetTimeout(int64_t milliseconds) { m_timeout = milliseconds; }
    void SetAbortAllowed(bool on) { m_abort = on; }
    int DoModal(); // 1 when timed out or aborted, 2 on Escape
    QProgressBar* Bar() const { return m_bar; }
    void Tick();   // one 20 ms count-down step

protected:
    void showEvent(QShowEvent* event) override;

private:
    int64_t m_timeout = 0;
    bool m_abort = false;
    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_button;
    QTimer* m_timer;
};
