// The colour picker: a push button showing a colour swatch and a drop-down arrow whose
// click opens a pop-up palette of 40 named colours, with an optional default-colour box
// above and an optional custom box below that opens the colour dialog. The button tells
// its parent what happens through its signals, each carrying the colour (COLORREF) and the
// button's control id: dropDown on opening, selChange while the user moves over the
// palette, then closeUp followed by selEndOk or selEndCancel, and after an accepted choice
// that changed the colour a last selChange.
#pragma once
#include "foundation/color_popup_rules.h"

#include <QColor>
#include <QPointer>
#include <QPushButton>
#include <cstdint>
#include <string>

QColor COLOR_toQColor(uint32_t colorref);
uint32_t COLOR_fromQColor(const QColor& color);

class CColorPopup;

class CColorPickerButton : public QPushButton {
    Q_OBJECT
public:
    explicit CColorPickerButton(QWidget* parent = nullptr, int controlId = 0);

    void SetColor(uint32_t color);
    uint32_t GetColor() const { return m_color; }
    void SetDefaultColor(uint32_t color);
    uint32_t GetDefaultColor() const { return m_defaultColor; }
    void SetDefaultText(const char* text);
    void SetCustomText(const char* text);
    int ControlId() const { return m_controlId; }
    bool IsPopupOpen() const { return m_popupOpen; }
    // The open pop-up, null when none is.
    CColorPopup* Popup() const { return m_popup; }

    // What the pop-up reports.
    void OnPopupSelChange(uint32_t color);
    void OnPopupSelEndOk(uint32_t color);
    void OnPopupSelEndCancel(uint32_t color);

signals:
    void selChange(uint32_t color, int controlId);
    void dropDown(uint32_t color, int controlId);
    void closeUp(uint32_t color, int controlId);
    void selEndOk(uint32_t color, int controlId);
    void selEndCancel(uint32_t color, int controlId);

protected:
    void paintEvent(QPaintEvent*) override;
    QSize sizeHint() const override;

private:
    void onClicked();

    uint32_t m_color = 0xFF000000u;
    uint32_t m_defaultColor;
    std::string m_defaultText, m_customText;
    bool m_popupOpen = false;
    int m_controlId;
    QPointer<CColorPopup> m_popup;
};

class CColorPopup : public QWidget {
    Q_OBJECT
public:
    // Opens at the point (screen coordinates) and shows itself; it deletes itself when done.
    CColorPopup(const QPoint& at, uint32_t color, uint32_t defaultColor, CColorPickerButton* button,
                const std::string& defaultText, const std::string& customText);
    ~CColorPopup() override;

    int HotCell() const { return m_hot; }
    int ChosenCell() const { return m_chosen; }
    uint32_t CurrentColor() const { return m_current; }
    const colorpopup::Layout& GetLayout() const { return m_layout; }
    // A cell's or box's rectangle in the pop-up's own coordinates.
    QRect CellRect(int index) const;
    void SetHotCell(int index);

    enum class Ending { Ok, Cancel };

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void hideEvent(QHideEvent*) override;
    bool event(QEvent*) override;

private:
    void finish(Ending ending);
    void paintCell(QPainter& p, int index);
    void paintBox(QPainter& p, int index);

    CColorPickerButton* m_button;
    std::string m_defaultText, m_customText;
    uint32_t m_initial, m_current, m_defaultColor;
    int m_hot = colorpopup::CELL_NONE;
    int m_chosen = colorpopup::CELL_NONE;
    colorpopup::Layout m_layout;
    bool m_dialogOpen = false;
    bool m_finished = false;
};
