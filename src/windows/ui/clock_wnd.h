// The "Clock" information window (index 4): the UTC time with the recording indicator,
// the station's callsign, its locator or the QTCs still to send, today's sunrise and
// sunset with warning colours, and Run or S&P. It is dragged by any point; the time column
// repaints alone on a timer while the window is shown (each second, 250 ms while recording),
// only the characters that changed.
#pragma once
#include "foundation/ui/child_wnd.h"
#include "windows/info/clock_state.h"

#include "platform/hook_default.h"

#include <QRegion>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QMenu;
class QTimer;

class CClockWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int { CMD_CLOSE = 33030, CMD_WIZZ = 33457 };

    CClockWnd();
    ~CClockWnd() override;
    bool Create(QWidget* parent);
    // Tests give a fixed time; unset reads the clock.
    void SetClock(std::function<int64_t()> now) { HOOK_install(m_now, std::move(now), &systemClock); }

    int FitToContent(int notify, int) override;
    void SetFontSize(int size) override;
    void RegisterColors() override;

    void OnCommand(int command);
    void BuildMenu(QMenu& menu);
    void OnTimer();

    bool IsWizz() const { return m_wizz; }
    bool BlinkOn() const { return m_blink.on; }
    int TimeState() const { return m_timeState; }
    const tagCLOCK_SUN_FLAGS& SunFlags() const { return m_sun; }
    const QRect& TimeRect() const { return m_timeRect; }
    tagCLOCK_LAYOUT_INPUT LayoutInput() const;

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int64_t now() const;
    void layout();
    // The column cell: the font's digit width, wider when the sun times' letters need it.
    int cellWidth() const;
    void paintTime(QPainter& p, int64_t utc);
    // What a tick changes of the time column since it was last drawn: the characters of the
    // time that changed and the recording indicator when it blinked; the whole column before
    // its first drawing.
    QRegion timeChange(int64_t utc) const;
    // The colour state of the time at utc (near or at a full hour): CLOCK_TIME_*.
    static int timeStateAt(int64_t utc);
    void updateSun(int64_t utc);

    QRect m_timeRect, m_timeTextRect, m_indicatorRect;
    bool m_wizz = false;
    bool m_sunComputed = false;
    std::string m_sunriseText, m_sunsetText;
    int m_sunriseMinute = -1, m_sunsetMinute = -1;
    tagCLOCK_SUN_FLAGS m_sun;
    int m_timeState = CLOCK_TIME_NORMAL;
    CClockBlink m_blink;
    int64_t m_lastShake = -1;
    QTimer* m_timer = nullptr;
    struct TimeDrawn {
        QString text;
        bool indicator = false;
        int state = CLOCK_TIME_NORMAL; // the colour of the time: CLOCK_TIME_*
    };
    std::optional<TimeDrawn> m_timeDrawn; // what the time column shows now
    std::optional<int64_t> m_paintUtc;    // the time a paint under way draws
    static int64_t systemClock();
    std::function<int64_t()> m_now = systemClock; // a test may install its own
};
