/*
 * Runs the periodic work of the main window in two layers, a fast step for polling and the CQ
 * repeat and a slow step for ageing, clocks and broadcasts. The caller asks Period for the
 * interval and then calls OnTick, which acts on the choice Period stored. The countdown carries
 * the repeat's state: -1 is idle, a positive value is waiting, and 0 is due.
 */
#include "app/frame_ticks.h"

#include "foundation/frame_messages.h"
#include "ports/port_status.h"

CFrameTicks::CFrameTicks(tagFRAME_TICK_HOOKS hooks, std::function<int64_t()> utcNow)
    : m_hooks(std::move(hooks)), m_utcNow(std::move(utcNow))
{
}

void CFrameTicks::OnFastTick()
{
    FastStep();
    // The old value is compared, so the slow step comes on every twelfth tick, 1.2 s at the fast
    // period.
    if (m_slowCounter++ == 11) {
        m_slowCounter = 0;
        SlowStep();
    }
}

int CFrameTicks::Period()
{
    m_slowTicks = !IsCqRepeatRunning() && !m_hooks.tickWork();
    return m_slowTicks ? kSlowPeriodMs : kFastPeriodMs;
}

void CFrameTicks::OnTick()
{
    if (!m_slowTicks) {
        OnFastTick();
        return;
    }
    FastStep();
    // Starting from zero gives a full twelve fast ticks before the next slow step when the fast
    // period returns.
    m_slowCounter = 0;
    SlowStep();
}

void CFrameTicks::FastStep()
{
    // Network and cluster input wait while the archive is being written; the rest of the step goes
    // on.
    if (!m_hooks.archiveBusy()) {
        m_hooks.networkPoll();
        m_hooks.packetOnTimer();
    }
    m_hooks.txStateOnTimer();
    m_hooks.interlockOnTimer();
    m_hooks.skimmerOnTimer();
    // The port threads leave their connection notices for the UI thread to show.
    for (const std::string& text : PORTS_takeStatusTexts())
        m_hooks.showStatus(4, text);
    if (IsCqRepeatRunning())
        CqRepeatStep();
}

void CFrameTicks::CqRepeatStep()
{
    if (m_countdown > 0) {
        // The interval counts from the end of the last transmission.
        if (!m_hooks.transmitting())
            --m_countdown;
        return;
    }
    // The countdown stays at 0 while locked, so every tick tries again and the CQ goes out soon
    // after the lock ends. m_paused limits the message to one per pause.
    if (m_hooks.interlockLocked()) {
        if (!m_paused) {
            m_paused = true;
            m_hooks.interlockMessage(std::string("CQ Repeat paused: another station is transmitting"));
        }
        return;
    }
    m_paused = false;
    // Reloaded before the script and the message run, so a StopCqRepeat made from one of those
    // hooks is not overwritten.
    m_countdown = m_interval;
    const int keyerRadio = m_hooks.keyerTxRadio();
    const int radio = keyerRadio < 0 ? m_repeatRadio : keyerRadio;
    if (m_repeatKey == 0)
        return;
    const int result = m_hooks.runScriptForKey(m_repeatKey, 0);
    if (result < 0)
        return;
    m_hooks.playMessage(m_repeatKey, radio);
    m_hooks.selfSpotTick();
    if (result > 0) {
        // Lets code called during the second run see through IsPostKeyProcess that the message has
        // already been started.
        m_postKey = true;
        m_hooks.runScriptForKey(m_repeatKey, 0);
        m_postKey = false;
    }
}

void CFrameTicks::SlowStep()
{
    m_hooks.syncOnTimer();
    m_hooks.statusOnTimer();
    m_hooks.rotatorsAge();
    const int first = m_hooks.rtty1SlowTick();
    if (first == -1 || first == 3)
        m_hooks.rtty2SlowTick();

    const int64_t now = m_utcNow();
    // The second remainder keeps the result in 0 to 59 for times before 1970 too.
    const int second = int(((now % 60) + 60) % 60);
    const int minute = int(((now / 60) % 60 + 60) % 60);
    if (second == 0) {
        m_hooks.skedUpdateTimeStates();
        m_hooks.repaintWindow(int(QX_WND_CLOCK));
        m_hooks.repaintWindow(int(QX_WND_CHECKCOUNTRY));
        if (minute == 0 && m_hooks.hasHourlyQsyLimit())
            m_hooks.postRefresh(uintptr_t(QX_WND_RATE));
    }
    if (second % 10 == 0)
        m_hooks.postRefresh(uintptr_t(QX_WND_RATE));

    // Equality makes the clearing happen once, on the sixteenth step after a reset; the count then
    // runs on past 15.
    if (m_statusAge++ == 15)
        m_hooks.clearStatusLine2();

    if (m_timeBroadcastCounter++ == 11) {
        m_timeBroadcastCounter = 0;
        if (m_hooks.networked())
            m_hooks.sendTime();
    }
}

bool CFrameTicks::OnMinuteTick()
{
    if (!m_hooks.logLoaded())
        return false;
    // Only the flush waits for the archive; spots and spotters age regardless.
    if (!m_hooks.archiveBusy())
        m_hooks.flushQsos();
    m_hooks.ageSpots();
    m_hooks.ageSpotters();
    m_hooks.postRefresh(uintptr_t(QX_WND_SOLAR));
    return true;
}

void CFrameTicks::OnBackupTick()
{
    if (m_hooks.logLoaded())
        m_hooks.backup();
}

void CFrameTicks::StartCqRepeat(int key, int radio)
{
    // A refused start leaves a repeat that is already running untouched.
    if (m_hooks.interlockLocked())
        return;
    if (!m_hooks.isCqKey(key))
        return;
    if (m_hooks.searchAndPounceIgnoresRepeat(radio))
        return;
    // Nothing is sent here: the first repeat follows after a full interval, and only if
    // SetRepeatActive has turned the repeat on.
    m_countdown = m_interval;
    m_repeatKey = key;
    m_repeatRadio = radio;
    m_hooks.repaintWindow(int(QX_WND_RATE));
    m_hooks.refreshRadioWindows();
    m_hooks.selfSpotTick();
}

void CFrameTicks::StopCqRepeat()
{
    // The key is kept, so RestartCqRepeatCountdown can resume the same message; ResetCqRepeat
    // forgets it.
    m_countdown = -1;
}

void CFrameTicks::ResetCqRepeat()
{
    m_countdown = -1;
    m_repeatKey = 0;
    m_paused = false;
}
