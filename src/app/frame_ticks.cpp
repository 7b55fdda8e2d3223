#include "app/frame_ticks.h"

#include "foundation/frame_messages.h"
#include "ports/port_status.h"

namespace {
template <typename F, typename... A>
void call(const F& f, A... args)
{
    if (f)
        f(args...);
}

template <typename F>
bool ask(const F& f)
{
    return f && f();
}
} // namespace

CFrameTicks::CFrameTicks(tagFRAME_TICK_HOOKS hooks, std::function<int64_t()> utcNow)
    : m_hooks(std::move(hooks)), m_utcNow(std::move(utcNow))
{
}

void CFrameTicks::OnFastTick()
{
    FastStep();
    if (m_slowCounter++ == 11) {
        m_slowCounter = 0;
        SlowStep();
    }
}

int CFrameTicks::Period()
{
    m_slowTicks = !IsCqRepeatRunning() && !ask(m_hooks.tickWork);
    return m_slowTicks ? kSlowPeriodMs : kFastPeriodMs;
}

void CFrameTicks::OnTick()
{
    if (!m_slowTicks) {
        OnFastTick();
        return;
    }
    FastStep();
    m_slowCounter = 0;
    SlowStep();
}

void CFrameTicks::FastStep()
{
    if (!ask(m_hooks.archiveBusy)) {
        call(m_hooks.networkPoll);
        call(m_hooks.packetOnTimer);
    }
    call(m_hooks.txStateOnTimer);
    call(m_hooks.interlockOnTimer);
    call(m_hooks.skimmerOnTimer);
    // The port threads leave their connection notices for the UI thread to show.
    for (const std::string& text : PORTS_takeStatusTexts())
        call(m_hooks.showStatus, 4, text);
    if (IsCqRepeatRunning())
        CqRepeatStep();
}

void CFrameTicks::CqRepeatStep()
{
    if (m_countdown > 0) {
        // The interval counts from the end of the last transmission.
        if (!ask(m_hooks.transmitting))
            --m_countdown;
        return;
    }
    if (ask(m_hooks.interlockLocked)) {
        if (!m_paused) {
            m_paused = true;
            call(m_hooks.interlockMessage, std::string("CQ Repeat paused: another station is transmitting"));
        }
        return;
    }
    m_paused = false;
    m_countdown = m_interval;
    const int radio = m_hooks.keyerTxRadio ? m_hooks.keyerTxRadio() : m_repeatRadio;
    if (m_repeatKey == 0)
        return;
    const int result = m_hooks.runScriptForKey ? m_hooks.runScriptForKey(m_repeatKey, 0) : 0;
    if (result < 0)
        return;
    call(m_hooks.playMessage, m_repeatKey, radio);
    call(m_hooks.selfSpotTick);
    if (result > 0 && m_hooks.runScriptForKey) {
        m_postKey = true;
        m_hooks.runScriptForKey(m_repeatKey, 0);
        m_postKey = false;
    }
}

void CFrameTicks::SlowStep()
{
    call(m_hooks.syncOnTimer);
    call(m_hooks.statusOnTimer);
    call(m_hooks.rotatorsAge);
    const int first = m_hooks.rtty1SlowTick ? m_hooks.rtty1SlowTick() : -1;
    if (first == -1 || first == 3)
        call(m_hooks.rtty2SlowTick);

    const int64_t now = m_utcNow();
    const int second = int(((now % 60) + 60) % 60);
    const int minute = int(((now / 60) % 60 + 60) % 60);
    if (second == 0) {
        call(m_hooks.skedUpdateTimeStates);
        call(m_hooks.repaintWindow, int(QX_WND_CLOCK));
        call(m_hooks.repaintWindow, int(QX_WND_CHECKCOUNTRY));
        if (minute == 0 && ask(m_hooks.hasHourlyQsyLimit))
            call(m_hooks.postRefresh, uintptr_t(QX_WND_RATE));
    }
    if (second % 10 == 0)
        call(m_hooks.postRefresh, uintptr_t(QX_WND_RATE));

    if (m_statusAge++ == 15)
        call(m_hooks.clearStatusLine2);

    if (m_timeBroadcastCounter++ == 11) {
        m_timeBroadcastCounter = 0;
        if (ask(m_hooks.networked))
            call(m_hooks.sendTime);
    }
}

bool CFrameTicks::OnMinuteTick()
{
    if (!ask(m_hooks.logLoaded))
        return false;
    if (!ask(m_hooks.archiveBusy))
        call(m_hooks.flushQsos);
    call(m_hooks.ageSpots);
    call(m_hooks.ageSpotters);
    call(m_hooks.postRefresh, uintptr_t(QX_WND_SOLAR));
    return true;
}

void CFrameTicks::OnBackupTick()
{
    if (ask(m_hooks.logLoaded))
        call(m_hooks.backup);
}

void CFrameTicks::StartCqRepeat(int key, int radio)
{
    if (ask(m_hooks.interlockLocked))
        return;
    if (!m_hooks.isCqKey || !m_hooks.isCqKey(key))
        return;
    if (m_hooks.searchAndPounceIgnoresRepeat && m_hooks.searchAndPounceIgnoresRepeat(radio))
        return;
    m_countdown = m_interval;
    m_repeatKey = key;
    m_repeatRadio = radio;
    call(m_hooks.repaintWindow, int(QX_WND_RATE));
    call(m_hooks.refreshRadioWindows);
    call(m_hooks.selfSpotTick);
}

void CFrameTicks::StopCqRepeat()
{
    m_countdown = -1;
}

void CFrameTicks::ResetCqRepeat()
{
    m_countdown = -1;
    m_repeatKey = 0;
    m_paused = false;
}
