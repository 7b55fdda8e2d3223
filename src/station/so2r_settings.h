// SO2R_: how the operator works the station, as settings. The operating technique (one
// radio or multi-operator, SO2R, Advanced SO2R), Run or S&P per radio, which keys move the
// keyboard to the secondary radio, the Advanced SO2R scenarios binding the message keys of
// both radios to texts (file "SO2R_Advanced.ini" in the configuration folder), the S&P
// frequency watch's threshold and remembered frequencies, and ESM. Settings live in
// section "Operating" (ESM in "Options"). What acts on them (toggling a radio's mode, the
// frequency watch, message actions) is control/so2r/so2r_operating.h.
//
// The readers run on every key and on the keyer threads: each value is an atomic, read
// without a lock; only the scenario texts sit behind a mutex. Everything is read again at
// each log open (SO2R_readSettings), after SO2R_saveOperatingModes kept the modes of the
// log being left.
#pragma once
#include <cstdint>
#include <string>

struct tagQSO_v4;

enum : int { SO2R_TECHNIQUE_SO1R = 0, SO2R_TECHNIQUE_SO2R = 1, SO2R_TECHNIQUE_ADVANCED = 2 };
enum : int { SO2R_MODE_RUN = 0, SO2R_MODE_SP = 1 };
constexpr int SO2R_SCENARIO_COUNT = 8;
constexpr int SO2R_SCENARIO_MODES = 3; // CW, SSB, RTTY
constexpr int SO2R_SCENARIO_KEYS = 9;  // F1..F7, Insert, Plus
constexpr int SO2R_SCENARIO_TEXT_MAX = 1023;
inline constexpr const char* SO2R_SCENARIO_FILE = "SO2R_Advanced.ini";

// Readers.
int SO2R_getTechnique();
int SO2R_isShiftBoundToSecondary();
int SO2R_isCapsLockBoundToSecondary();
int SO2R_isFootSwitchBoundToSecondary();
// The mode of radio slot r; Run while the main window's S&P option is off.
int SO2R_getOperatingMode(int radio);
int SO2R_getScenario();
int SO2R_getDefaultScenario(); // read from the settings at each call
std::string SO2R_getScenarioName(int scenario, int mode);
// The text of message key `key` (0..8) for the secondary role when `secondary` is set.
std::string SO2R_getScenarioString(int key, int scenario, int mode, int secondary);
int SO2R_getAutoWipeQso();
int SO2R_getAutoPopulateBandMap();
int SO2R_getAutoPopulateBandMapCheckCall();
int SO2R_getEsmMode();
int SO2R_getFrequencyChangeThreshold(); // Hz
int64_t SO2R_getRememberedFrequency(int radio); // 100 Hz units, -1 when none

// Writers: each stores its value and writes its key at once unless said otherwise.
void SO2R_setTechnique(int technique);
void SO2R_setShiftBinding(int on);
void SO2R_setCapsLockBinding(int on);
void SO2R_setFootSwitchBinding(int on);
void SO2R_setScenario(int scenario);
void SO2R_setEsmMode(int on, int noSave);
void SO2R_setAutoWipeQso(int on);
void SO2R_setAutoPopulateBandMap(int on);
void SO2R_setAutoPopulateBandMapCheckCall(int on);
void SO2R_setFrequencyChangeThreshold(int hz);
// The mode of the record's radio slot and the record's S&P flag bit.
void SO2R_setOperatingMode(tagQSO_v4* entry, int mode);
void SO2R_readSettings();
void SO2R_readAdvancedScenarios();
// The file's names: the section of a scenario (0..7) of a mode (0 CW, 1 SSB, 2 RTTY) and
// the settings id of a text key (0..8, primary or secondary role).
std::string SO2R_scenarioSection(int mode, int scenario);
unsigned SO2R_scenarioKeyId(int secondary, int key);
void SO2R_suspendBindings();
void SO2R_resumeBindings();

// The main window's S&P option (Options/SearchAndPounceEnabled): 1 on, 0 off, -1 while no
// main window exists (the stored modes are read as they are).
void SO2R_setSearchAndPounceOption(int state);

// For the owner of the modes and the frequency watch: the stored mode of radio slot r
// whatever the S&P option; once after each SO2R_readSettings, 1 (then 0) so the modes of a
// log are kept only when they were read; a radio's remembered frequency (-1: none).
int SO2R_getStoredOperatingMode(int radio);
int SO2R_takeModesLoaded();
void SO2R_setRememberedFrequency(int radio, int64_t frequency);
