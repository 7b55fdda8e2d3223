// The progress window of long operations that run on the user-interface thread: a status
// text, a bar, an optional Cancel button and the percentage in its caption. The operation
// pumps messages through it and polls Cancelled(). Its position is kept in the settings.
#pragma once
#include <QWidget>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

class CProgressWnd : public QWidget {
    Q_OBJECT
public:
    CProgressWnd();
    ~CProgressWnd() override;

    bool BeginModal(const std::string& title, bool smooth = false, bool withCancel = true);
    bool Create(QWidget* parent, const std::string& title, bool smooth = false, bool withCancel = true);
    void SetRange(int lower, int upper, int step);
    void SetText(const std::string& text);
    int SetPos(int position);
    int Step();
    void PumpMessages(bool escCancels);
    void Layout(int lines, int width);
    void Show();
    void Hide();
    void OnCancel();
    void DestroyWindow();

    bool Cancelled() const { return m_cancelled; }
    bool Exists() const { return m_created; }
    std::string Caption() const;
    int Position() const { return m_position; }
    void SetRememberPosition(bool on) { m_remember = on; }

protected:
    void keyPressEvent(class QKeyEvent* event) override;

private:
    bool m_pumpCancels = false;
    bool m_cancelled = false, m_modal = false, m_remember = true, m_created = false, m_withCancel = false;
    int m_position = 0, m_shownPercent = -1, m_step = 1, m_upper = 100, m_lower = 0, m_lines = 4;
    std::string m_title = "In progress";
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    QWidget* m_disabledMain = nullptr;
};
