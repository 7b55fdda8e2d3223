// Self-spotting: in contests whose rules allow it, the station spots itself on the DX
// cluster ("DX <own call> <kHz> <comment>") at most once per interval for each radio,
// sooner when that radio moved by 500 Hz or more. The switch, the interval and the
// comment live in the log header; the settings dialog is installed by the windows.
// User-interface thread only.
#pragma once
#include <cstdint>
#include <functional>

struct tagSELF_SPOTTING_SETTINGS;

constexpr int SELFSPOT_DEFAULT_INTERVAL = 10;  // minutes
constexpr int SELFSPOT_MIN_INTERVAL = 10;
constexpr int SELFSPOT_MIN_INTERVAL_PRIVATE = 1; // with the private-features option
constexpr int SELFSPOT_MAX_INTERVAL = 60;
// A frequency move that sends at once, in 100 Hz units (500 Hz).
constexpr uint32_t SELFSPOT_QSY_STEP = 5;
// The status text shown when a self-spot went out.
constexpr unsigned SELFSPOT_SENT_STRING = 59083;

// The block's switch; 0 without a log.
int SELFSPOT_isEnabled();
// Stores the switch and saves the log header.
void SELFSPOT_setEnabled(int flag);
// At log opening: both radios forget their last self-spot, and a switch left on in a
// contest that forbids self-spotting is turned off (and the header saved).
void SELFSPOT_reset();
// The self-spot step (CQ keys, the CQ repeat, scripts): sends when one is due. 1 when a
// line went out.
int SELFSPOT_onTimer();
// The settings dialog on the header's block: OK saves the header, Cancel leaves the block
// as it was.
void SELFSPOT_showSettings();

// What the windows give: the dialog, run on the block itself; true on OK.
using SelfSpotDialogRunner = std::function<bool(tagSELF_SPOTTING_SETTINGS& block)>;
void SELFSPOT_setDialogRunner(SelfSpotDialogRunner runner);
// The UTC clock (seconds since 1970); TOOLS_getUtcTime unless replaced (tests).
void SELFSPOT_setClock(std::function<int64_t()> clock);
// What a radio (0 or 1) remembers of its last self-spot: time 0 when none.
int64_t SELFSPOT_getLastTime(int radio);
uint32_t SELFSPOT_getLastFrequency(int radio);
