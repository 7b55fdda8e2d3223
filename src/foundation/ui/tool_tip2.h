// The information windows' tooltip: a box drawn by the program beside a point of its
// owner, in one of four directions, kept inside the screen's work area.
#pragma once
#include <QWidget>
#include <string>

class CToolTip2 : public QWidget {
    Q_OBJECT
public:
    CToolTip2();
    bool Create(QWidget* owner);
    void SetText(const std::string& text);
    // placement: 0 below right, 1 above right, 3 below left, 4 above left.
    bool ShowAt(int x, int y, int placement);
    void Hide();
    bool IsShown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void place();
    std::string m_text;
    QWidget* m_owner = nullptr;
    bool m_shown = false;
    int m_x = 0, m_y = 0, m_placement = 0;
};
