// Three small static controls: a web link (underlined, hand cursor, its colour changing
// while the pointer is over it and after a visit, its address opened by the desktop on a
// click), a text that repaints through an off-screen picture and only when it changes,
// and a check box drawn as one of four bitmaps, whose owner paints the cell behind it.
#pragma once
#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <cstdint>
#include <string>

class CMyHyperLink : public QLabel {
    Q_OBJECT
public:
    explicit CMyHyperLink(QWidget* parent = nullptr);

    void SetUrl(const std::string& address) { m_url = address; }
    void SetLinkColor(uint32_t color) { m_linkColor = color; }
    void SetHoverColor(uint32_t color) { m_hoverColor = color; }
    void SetVisitedColor(uint32_t color) { m_visitedColor = color; }
    bool IsHovering() const { return m_hover; }
    bool IsVisited() const { return m_visited; }
    // COLORREF the text is drawn in now.
    uint32_t CurrentColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::string m_url;
    bool m_hover = false, m_visited = false;
    uint32_t m_hoverColor = 0x0000FF, m_linkColor = 0xFF0000, m_visitedColor = 0x8F2205;
};

class CStaticFlickerFree : public QWidget {
    Q_OBJECT
public:
    // Alignment as the static styles give it: 0 left, 1 centred, 2 right.
    enum { SS_LEFT = 0, SS_CENTER = 1, SS_RIGHT = 2 };
    explicit CStaticFlickerFree(QWidget* parent = nullptr, int style = SS_LEFT);

    // Shows the text, repainting at once, and only when it differs from the text shown;
    // returns 1. A null text is refused (std::invalid_argument).
    int SetTextNoFlicker(const char* text);
    const std::string& GetText() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_text;
    int m_style;
};

class CBitmapCheckStatic : public QLabel {
    Q_OBJECT
public:
    explicit CBitmapCheckStatic(QWidget* parent = nullptr);

    // The four pictures: enabled unchecked and checked, disabled unchecked and checked.
    void SetBitmaps(const QPixmap& enabledUnchecked, const QPixmap& enabledChecked,
                    const QPixmap& disabledUnchecked, const QPixmap& disabledChecked);
    int GetCheck() const { return m_check; }
    void SetCheck(int state);
    void SetEnabled(int enabled);
    int IsEnabled() const { return m_enabled; }
    void SetBkColor(uint32_t color) { m_background = color; }
    // COLORREF the owner paints the cell with: white when enabled, button face when not.
    uint32_t GetBkColor() const { return m_background; }
    // 0..3 in the order SetBitmaps takes them: the picture shown now.
    int ShownBitmap() const;

private:
    void showBitmap();

    int m_check = 0;
    int m_enabled = 1;
    uint32_t m_background = 0xFFFFFF;
    QPixmap m_bitmaps[4];
};
