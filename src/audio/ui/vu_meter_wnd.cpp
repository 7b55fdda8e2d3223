/*
 * Draws the level as a bar and polls for changes with a timer that sleeps during silence. Each
 * tick compares the current level with the one last painted and asks for a repaint if they differ;
 * PaintClient records what it draws and wakes a stopped timer when there is sound. Rotating or
 * scaling stores the setting, resizes the window to the new bar and repaints.
 */
#include "audio/ui/vu_meter_wnd.h"

#include "foundation/settings_by_name.h"
#include "app/window_table.h"
#include "keying/voice/voice_keyer.h"
#include "foundation/frame_messages.h"
#include "foundation/string_table.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <array>

namespace {

// Lowest level that lights each segment; the values must ascend, because the count stops at the
// first one not reached.
constexpr std::array<int, VUMETER_SEGMENTS> kVuThresholds = {9,  14, 20, 28, 40,  51,  57,  64,  71,
                                                             80, 85, 90, 95, 101, 107, 113, 120, 127};
enum : int { VU_COLOR_BACKGROUND = 0, VU_COLOR_LOW, VU_COLOR_MEDIUM, VU_COLOR_HIGH };
constexpr int kVuWheelStep = 120;
constexpr int kVuRefreshMs = 100;
constexpr int kVuQuietTicks = 10;
constexpr const char* kVuSection = "VuMeter";

// Segments 0 to 9 are low, 10 to 14 medium and 15 to 17 high.
int vuGroup(int segment) { return segment < 10 ? VU_COLOR_LOW : segment < 15 ? VU_COLOR_MEDIUM : VU_COLOR_HIGH; }

QColor vuColor(const CChildWnd& w, int slot, bool lit)
{
    // Colors are packed with red in the lowest byte; a slot with no color yet gives black. Unlit
    // segments use half of each component, so 255 becomes 127 and the dark bar stays visible.
    const uint32_t c = w.Colors().size() > size_t(slot) ? w.Colors()[size_t(slot)] : 0;
    const int r = int(c & 0xFF), g = int((c >> 8) & 0xFF), b = int((c >> 16) & 0xFF);
    return lit ? QColor(r, g, b) : QColor(r / 2, g / 2, b / 2);
}

// One segment's size.
QSize vuSegment(int scale, bool vertical)
{
    const int s = 2 * scale;
    return vertical ? QSize(s + 6, s + 2) : QSize(s + 2, s + 6);
}

} // namespace

QSize VUMETER_clientSize(int scale, bool vertical)
{
    const int s = 2 * std::clamp(scale, 0, VUMETER_MAX_SCALE);
    // 18 segments of s + 2 pixels need 19 one-pixel gaps, counting both ends; across the bar, s +
    // 8 is a segment's s + 6 plus a pixel on each side. Scale 0 gives 55 by 8. This must agree
    // with vuSegment and the positions in PaintClient.
    const int length = (s + 2) * VUMETER_SEGMENTS + 19;
    return vertical ? QSize(s + 8, length) : QSize(length, s + 8);
}

// Level 30 passes 9, 14, 20 and 28 but not 40, so it lights four segments; below 9 none light. The
// bound is tested first so that 127 does not index past the table.
int VUMETER_litSegments(int level)
{
    int lit = 0;
    while (lit < VUMETER_SEGMENTS && level >= kVuThresholds[size_t(lit)])
        ++lit;
    return lit;
}

CVuMeterWnd::CVuMeterWnd() = default;
CVuMeterWnd::~CVuMeterWnd() = default;

bool CVuMeterWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_VUMETER);
    setSettingsSection(kVuSection);
    setClientAreaMoves(true); // the bar is its caption
    m_scale = std::clamp(APP_readSettingInt(kVuSection, "Scale", 0), 0, VUMETER_MAX_SCALE);
    m_vertical = APP_readSettingInt(kVuSection, "Vertical", 0) != 0;
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_VUMETER, e->titleBar, e->resizable,
                          e->vScroll, e->hScroll))
        return false;
    m_timer = new QTimer(this);
    m_timer->setInterval(kVuRefreshMs);
    // Ten looks a second while there is sound; a repaint only when the level moved. After a
    // second of silence the looks stop, so an idle program is not woken for a dark bar: a
    // message that starts playing or recording repaints the meter, and a paint looks again.
    // A meter not painted yet (covered by other windows) counts as dark: its first paint
    // draws the level of that moment, and looks again if it is not silence.
    connect(m_timer, &QTimer::timeout, this, [this] {
        const int level = currentLevel();
        if (level != m_paintedLevel)
            update();
        // A tick is quiet only if the bar was also last painted dark; otherwise the count
        // restarts, so the timer cannot stop before the repaint that clears the lit segments. The
        // initial -1 counts as dark.
        m_quietTicks = level == 0 && m_paintedLevel <= 0 ? m_quietTicks + 1 : 0;
        if (m_quietTicks >= kVuQuietTicks)
            m_timer->stop();
    });
    FitToContent(0, 0);
    return true;
}

void CVuMeterWnd::RegisterColors()
{
    RegisterColor(VU_COLOR_BACKGROUND, childwnd::rgb(0, 0, 0), 58267, "Background");
    RegisterColor(VU_COLOR_LOW, childwnd::rgb(0, 255, 0), 58379, "Low volume");
    RegisterColor(VU_COLOR_MEDIUM, childwnd::rgb(255, 255, 0), 58380, "Medium volume");
    RegisterColor(VU_COLOR_HIGH, childwnd::rgb(255, 0, 0), 58381, "High volume");
    // The slots must be registered before their colors are loaded.
    LoadColors();
}

int CVuMeterWnd::FitToContent(int, int)
{
    const QSize size = VUMETER_clientSize(m_scale, m_vertical);
    SetClientSize(size.width(), size.height());
    return 0;
}

int CVuMeterWnd::voiceKeyerLevel() { return VOICE_getLevel(); }

int CVuMeterWnd::currentLevel() const { return m_level(); }

bool CVuMeterWnd::IsTimerRunning() const { return m_timer && m_timer->isActive(); }

void CVuMeterWnd::showEvent(QShowEvent* event)
{
    CChildWnd::showEvent(event);
    // The timer is null until Create has made it. Clearing the count gives a newly shown meter a
    // full run of looks before silence stops them.
    if (m_timer) {
        m_quietTicks = 0;
        m_timer->start();
    }
}

void CVuMeterWnd::hideEvent(QHideEvent* event)
{
    // A hidden meter does not poll the level; showEvent starts the timer again.
    if (m_timer)
        m_timer->stop();
    CChildWnd::hideEvent(event);
}

void CVuMeterWnd::PaintClient(QPainter& p, const QRect& client)
{
    p.fillRect(client, vuColor(*this, VU_COLOR_BACKGROUND, true));
    const QSize seg = vuSegment(m_scale, m_vertical);
    // Read once and kept, so that the whole bar shows one level and the next tick compares with
    // what is on screen.
    m_paintedLevel = currentLevel();
    // This wakes the timer after silence stopped it. The visibility test keeps a paint of a hidden
    // meter, such as a render into an image, from starting the timer that hideEvent stopped.
    if (m_paintedLevel != 0 && m_timer && !m_timer->isActive() && isVisible()) {
        m_quietTicks = 0;
        m_timer->start();
    }
    const int lit = VUMETER_litSegments(m_paintedLevel);
    for (int i = 0; i < VUMETER_SEGMENTS; ++i) {
        QRect r;
        // Upright, segment 0 lies at the bottom so the bar grows upwards: at scale 0 the step is 3
        // pixels, putting segment 0 at 52 and segment 17 at 1 below the client top.
        if (m_vertical)
            r = QRect(client.left() + 1, client.top() + 1 + (VUMETER_SEGMENTS - 1 - i) * (seg.height() + 1), seg.width(),
                      seg.height());
        else
            r = QRect(client.left() + 1 + i * (seg.width() + 1), client.top() + 1, seg.width(), seg.height());
        p.fillRect(r, vuColor(*this, vuGroup(i), i < lit));
    }
}

void CVuMeterWnd::setScale(int scale)
{
    scale = std::clamp(scale, 0, VUMETER_MAX_SCALE);
    // Wheeling on at either end of the range clamps to the same scale and neither writes the
    // setting nor resizes.
    if (scale == m_scale)
        return;
    m_scale = scale;
    APP_writeSetting(kVuSection, "Scale", std::to_string(m_scale).c_str());
    FitToContent(0, 0);
    update();
}

void CVuMeterWnd::wheelEvent(QWheelEvent* event)
{
    // Accepted even without Ctrl, so the wheel movement is not passed on to the parent widget.
    event->accept();
    if (!(event->modifiers() & Qt::ControlModifier))
        return;
    // Fine-grained wheels send less than a full notch at a time, so the remainder is carried over:
    // three events of 40 make one step, and 300 makes two steps and leaves 60.
    m_wheelAccumulator += event->angleDelta().y();
    int steps = 0;
    while (m_wheelAccumulator >= kVuWheelStep) {
        m_wheelAccumulator -= kVuWheelStep;
        --steps; // forward makes it smaller
    }
    while (m_wheelAccumulator <= -kVuWheelStep) {
        m_wheelAccumulator += kVuWheelStep;
        ++steps;
    }
    if (steps)
        setScale(m_scale + steps);
}

void CVuMeterWnd::OnCommand(int command)
{
    if (command == CMD_CLOSE) {
        // Closing only hides the window; hideEvent then stops the timer.
        ShowInfoWindow(SW_HIDE);
    } else if (command == CMD_ROTATE) {
        m_vertical = !m_vertical;
        APP_writeSetting(kVuSection, "Vertical", m_vertical ? "1" : "0");
        FitToContent(0, 0);
        update();
    }
}

void CVuMeterWnd::BuildMenu(QMenu& menu)
{
    // Each action also carries its command number as data, so it can be identified without its
    // text.
    menu.addAction(QStringLiteral("Close"), this, [this] { OnCommand(CMD_CLOSE); })->setData(int(CMD_CLOSE));
    menu.addAction(QStringLiteral("Rotate"), this, [this] { OnCommand(CMD_ROTATE); })->setData(int(CMD_ROTATE));
}

void CVuMeterWnd::contextMenuEvent(QContextMenuEvent* event)
{
    TrackOwnContextMenu(event, [this](QMenu& menu) { BuildMenu(menu); });
}
