// The bodies of the main window's periodic timers and the automatic CQ repeat they drive.
// Toolkit-free: the Qt frame calls the ticks from its QTimers, tests call them directly
// with their own clock. Every call into another subsystem goes through a hook; a hook left
// at its default stands for a subsystem that is not part of the build: it does nothing and
// answers no (false, 0, -1 where that says so).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct tagFRAME_TICK_HOOKS {
    // Other subsystems.
    // The log archive is being written.
    std::function<bool()> archiveBusy = [] { return false; };
    // LAN receive pump.
    std::function<void()> networkPoll = [] {};
    // DX-cluster input.
    std::function<void()> packetOnTimer = [] {};
    std::function<void()> txStateOnTimer = [] {};
    std::function<void()> interlockOnTimer = [] {};
    std::function<void()> skimmerOnTimer = [] {};
    // Another station of the network transmits.
    std::function<bool()> interlockLocked = [] { return false; };
    std::function<void(const std::string&)> interlockMessage = [](const std::string&) {};
    // A transmitter is keyed.
    std::function<bool()> transmitting = [] { return false; };
    // 0 none, <0 ignore, >0 run again after.
    std::function<int(int key, int modifiers)> runScriptForKey = [](int, int) { return 0; };
    // -1: the repeat's own radio.
    std::function<int()> keyerTxRadio = [] { return -1; };
    std::function<void(int key, int radio)> playMessage = [](int, int) {};
    std::function<void()> selfSpotTick = [] {};
    std::function<bool(int key)> isCqKey = [](int) { return false; };
    // S&P radio and the option says skip.
    std::function<bool(int radio)> searchAndPounceIgnoresRepeat = [](int) { return false; };
    std::function<void()> refreshRadioWindows = [] {};
    std::function<void()> syncOnTimer = [] {};
    std::function<void()> statusOnTimer = [] {};
    std::function<void()> rotatorsAge = [] {};
    // -1 when the first RTTY window does not exist.
    std::function<int()> rtty1SlowTick = [] { return -1; };
    std::function<void()> rtty2SlowTick = [] {};
    std::function<void()> skedUpdateTimeStates = [] {};
    std::function<bool()> hasHourlyQsyLimit = [] { return false; };
    // The log header marks this station as networked.
    std::function<bool()> networked = [] { return false; };
    std::function<void()> sendTime = [] {};
    std::function<bool()> logLoaded = [] { return false; };
    std::function<void()> flushQsos = [] {};
    std::function<void()> ageSpots = [] {};
    std::function<void()> ageSpotters = [] {};
    // File > Backup contest.
    std::function<void()> backup = [] {};
    // Some subsystem reads or sends on every 100 ms tick: the LAN, a cluster's input,
    // skimmer clients.
    std::function<bool()> tickWork = [] { return false; };
    // The frame itself.
    std::function<void(int index)> repaintWindow = [](int) {};
    // WM_APP with a refresh code.
    std::function<void(uintptr_t code)> postRefresh = [](uintptr_t) {};
    // Clear entry status line 2 and repaint.
    std::function<void()> clearStatusLine2 = [] {};
    // Status text, colour kind 0, repaint.
    std::function<void(int slot, const std::string& text)> showStatus = [](int, const std::string&) {};
};

class CFrameTicks {
public:
    // utcNow gives seconds since 1970 UTC.
    CFrameTicks(tagFRAME_TICK_HOOKS hooks, std::function<int64_t()> utcNow);

    tagFRAME_TICK_HOOKS& Hooks() { return m_hooks; }

    void OnFastTick();         // timer 4, every 100 ms
    // Timer 4 runs every 100 ms only while there is work for each tick (tickWork, or the
    // CQ repeat counting down); otherwise once per slow step, and each tick is then a whole
    // slow step: an idle program is not woken ten times a second for nothing. OnTick does
    // the tick of the period last returned by Period, which says the period wanted now.
    static constexpr int kFastPeriodMs = 100;
    static constexpr int kSlowPeriodMs = 12 * kFastPeriodMs;
    int Period();
    void OnTick();
    bool OnMinuteTick();       // timer 7; false when the timer is to be killed (no log)
    void OnBackupTick();       // timer 3

    // Status line 2 was set (or a log started): it ages out 16 slow steps later.
    void ResetStatusAge() { m_statusAge = 0; }

    // CQ repeat.
    void SetRepeatActive(bool on) { m_repeatActive = on; }
    bool IsRepeatActive() const { return m_repeatActive; }
    void SetRepeatInterval(int ticks) { m_interval = ticks; }
    int GetRepeatInterval() const { return m_interval; }
    int GetCountdown() const { return m_countdown; }
    int GetRepeatKey() const { return m_repeatKey; }
    bool IsCqRepeatRunning() const { return m_repeatActive && m_countdown >= 0; }
    bool IsPostKeyProcess() const { return m_postKey; }
    void StartCqRepeat(int key, int radio);
    void StopCqRepeat();      // countdown idle; the caller repaints the rate window
    void ResetCqRepeat();     // log start: idle, no key, not paused
    // A message asked for a fresh pause: with the repeat on, the countdown starts again.
    void RestartCqRepeatCountdown()
    {
        if (m_repeatActive)
            m_countdown = m_interval;
    }

private:
    void FastStep();
    void SlowStep();
    void CqRepeatStep();

    tagFRAME_TICK_HOOKS m_hooks;
    std::function<int64_t()> m_utcNow;
    int m_slowCounter = 0;
    bool m_slowTicks = false;
    int m_timeBroadcastCounter = 0;
    int m_statusAge = 0;
    bool m_repeatActive = false;
    int m_interval = 30;
    int m_countdown = -1;
    int m_repeatKey = 0;
    int m_repeatRadio = 0;
    bool m_paused = false;
    bool m_postKey = false;
};
