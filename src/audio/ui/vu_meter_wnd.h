// The VU meter window (index 5, [VuMeter]): a bar of 18 segments showing the peak level of
// the voice keyer's sound while it records or plays, ten times a second while shown. It
// has no caption: the bar itself drags it. Ctrl+wheel scales it (Scale 0..20), "Rotate"
// stands it upright (Vertical); both are remembered.
#pragma once
#include "foundation/ui/child_wnd.h"

#include "platform/hook_default.h"

#include <QSize>

#include <functional>

class QMenu;
class QTimer;

constexpr int VUMETER_SEGMENTS = 18;
constexpr int VUMETER_MAX_SCALE = 20;

// The client size for a scale and orientation.
QSize VUMETER_clientSize(int scale, bool vertical);
// How many segments a level (0..127) lights.
int VUMETER_litSegments(int level);

class CVuMeterWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int { CMD_CLOSE = 33031, CMD_ROTATE = 33538, TIMER_REFRESH = 2 };

    CVuMeterWnd();
    ~CVuMeterWnd() override;
    bool Create(QWidget* parent);
    void RegisterColors() override;
    int FitToContent(int notify, int) override;

    void OnCommand(int command);
    void BuildMenu(QMenu& menu);
    int Scale() const { return m_scale; }
    bool IsVertical() const { return m_vertical; }
    bool IsTimerRunning() const;
    // Tests: the level painted instead of the voice keyer's.
    void SetLevelSource(std::function<int()> source) { HOOK_install(m_level, std::move(source), &voiceKeyerLevel); }

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setScale(int scale);
    int currentLevel() const;

    int m_scale = 0;
    bool m_vertical = false;
    int m_wheelAccumulator = 0;
    QTimer* m_timer = nullptr;
    static int voiceKeyerLevel();
    std::function<int()> m_level = voiceKeyerLevel; // a test may install its own
    int m_paintedLevel = -1;
    int m_quietTicks = 0; // timer looks in a row at a silent, dark bar
};
