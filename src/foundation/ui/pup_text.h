// A borderless tip window that sizes itself to its text and can appear after a delay
// (the menu tips use it).
#pragma once
#include <QWidget>
#include <string>

class QTimer;

class CPupText : public QWidget {
    Q_OBJECT
public:
    CPupText();
    bool Create(int x, int y, QWidget* parent);
    void SetText(const std::string& text);
    void ShowDelayed(int milliseconds);
    void Cancel();
    std::string Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::string m_text;
    int m_marginX = 4, m_marginY = 4;
    QTimer* m_timer;
};
