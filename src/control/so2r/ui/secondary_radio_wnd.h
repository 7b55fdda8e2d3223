// The "Secondary radio" information window (two-radio operation): the entry line of the
// radio that is not current with its captions and a blinking caret, an LCD-like panel with
// the transmit and receive lamps of both radios, and buttons for the receive audio, Run or
// S&P on the secondary radio and the eight Advanced SO2R scenarios. The buttons only post
// requests to the main window; every state they show is read from its owner at each paint.
#pragma once
#include "foundation/ui/child_wnd.h"
#include "control/so2r/ui/secondary_radio_state.h"

#include <array>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QRadioButton;
class QTimer;

class CSecondaryRadioWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int {
        COL_BACKGROUND, COL_TEXT, COL_CURSOR, COL_BUTTON_LABEL, COL_BUTTON_LABEL_SELECTED, COL_LCD_BACKGROUND,
        COL_LCD_TEXT_ON, COL_LCD_OFF, COL_LCD_ON, COL_QSO_BACKGROUND, COL_QSO_BACKGROUND_FOCUSED, COL_WARNING,
        COL_3D_TOP_LEFT, COL_3D_BOTTOM_RIGHT, COL_HEADER, COL_COUNT
    };
    enum : int { BLINK_TIMER = 32787, BLINK_MS = 500, LAMP_MS = 100 };

    bool Create(QWidget* parent);
    bool CanShow() const override;
    void SetFontSize(int size) override;
    void RegisterColors() override;

    // Names and enables the scenario buttons from the technique and the scenario names.
    void UpdateScenarioButtons();
    // Checks scenario button i and asks for scenario i, when scenario i has a name.
    void SelectScenarioButton(int index);
    // The status line says why scenario i cannot be chosen (no scenario file, or no such scenario).
    void SayScenarioMissing(int index);
    // Message 0x8020: whether the secondary entry line has the keyboard.
    void SetKeyboardFocus(bool on);
    bool HasKeyboardFocus() const { return m_focus; }
    // The main window's refresh request for this window.
    void RefreshStatus();

    QRadioButton* ScenarioButton(int i) const { return m_scenarios[size_t(i)]; }
    QRadioButton* ListenButton(int i) const { return m_listen[size_t(i)]; }
    QCheckBox* LatchButton() const { return m_latch; }
    QRadioButton* RunButton() const { return m_run; }
    QRadioButton* SpButton() const { return m_sp; }
    // The areas of the last layout, client coordinates of the widget.
    QRect PanelRect() const { return m_panel; }
    QRect QsoRect() const { return m_qso; }
    int CaretX() const { return m_caretX; }
    // The lamps as the last paint showed them.
    const tagSO2R_LAMPS& PaintedLamps() const { return m_paintedLamps; }

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createButtons();
    void syncButtons();
    void layoutWindow();
    void paintPanel(QPainter& p);
    void paintQso(QPainter& p);
    void paintCaret(QPainter& p);
    void blink();
    // The lamps follow the transmit state, which changes under the keyer and the PTT
    // without a message: the panel is repainted when they no longer show it.
    void watchLamps();
    QColor color(int index) const;
    void frame3d(QPainter& p, const QRect& r) const;

    QFont m_buttonFont;
    int m_cw = 8, m_lh = 14, m_gap = 4;
    std::array<QRadioButton*, 3> m_listen{};
    QCheckBox* m_latch = nullptr;
    QRadioButton* m_run = nullptr;
    QRadioButton* m_sp = nullptr;
    std::array<QRadioButton*, 8> m_scenarios{};
    QButtonGroup *m_listenGroup = nullptr, *m_modeGroup = nullptr, *m_scenarioGroup = nullptr;
    QTimer* m_timer = nullptr;
    QTimer* m_lampTimer = nullptr;
    tagSO2R_LAMPS m_paintedLamps;
    QRect m_panel, m_qso;
    int m_caretX = -1, m_paintedCaretX = -1;
    bool m_phase = true;
    bool m_focus = false;
    bool m_blinkOnly = false;
};
