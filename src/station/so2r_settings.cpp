/*
 * Holds the SO2R settings in memory so that they can be read from several threads, and writes most
 * changes straight through to the settings store. Single values are atomics, each consistent by
 * itself but not as a group; the scenario texts are strings and sit behind scenarioLock.
 * SO2R_readSettings fills the whole state, and the setters then change memory and store together.
 * The bindings, the operating mode and the scenario texts pass through small checks that keep
 * radio, mode and scenario numbers inside their tables.
 */
#include "station/so2r_settings.h"

#include "foundation/settings_store.h"
#include "log/store/qso_record.h"
#include "platform/ini_store.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

constexpr int kSo2rDefaultThreshold = 3; // 100 Hz units
// In the same units, so the accepted range is 100 to 2000 Hz.
constexpr int kSo2rThresholdMin = 1, kSo2rThresholdMax = 20;
// Indexed by scenario mode and used to build the section names in the scenario file; changing a
// word or the order would make stored scenarios load elsewhere or not at all.
constexpr const char* kSo2rScenarioModes[SO2R_SCENARIO_MODES] = {"CW", "SSB", "RTTY"};
// The position in this array is the key index that SO2R_getScenarioString takes, so both key
// arrays must list their keys in the same order.
constexpr unsigned kSo2rPrimaryKeys[SO2R_SCENARIO_KEYS] = {
    KEY_SCENARII_PrimaryF1, KEY_SCENARII_PrimaryF2, KEY_SCENARII_PrimaryF3,
    KEY_SCENARII_PrimaryF4, KEY_SCENARII_PrimaryF5, KEY_SCENARII_PrimaryF6,
    KEY_SCENARII_PrimaryF7, KEY_SCENARII_PrimaryInsert, KEY_SCENARII_PrimaryPlus};
constexpr unsigned kSo2rSecondaryKeys[SO2R_SCENARIO_KEYS] = {
    KEY_SCENARII_SecondaryF1, KEY_SCENARII_SecondaryF2, KEY_SCENARII_SecondaryF3,
    KEY_SCENARII_SecondaryF4, KEY_SCENARII_SecondaryF5, KEY_SCENARII_SecondaryF6,
    KEY_SCENARII_SecondaryF7, KEY_SCENARII_SecondaryInsert, KEY_SCENARII_SecondaryPlus};

struct Scenario {
    std::string name;
    std::array<std::array<std::string, SO2R_SCENARIO_KEYS>, 2> texts; // primary, secondary
};

struct So2rState {
    std::atomic<int> technique{0}, shiftBind{0}, footBind{0}, capsBind{0};
    std::atomic<int> autoWipe{0}, autoPopulate{0}, autoPopulateCheck{1}, threshold{kSo2rDefaultThreshold};
    // loaded is a one-time signal, raised by SO2R_readSettings and cleared by
    // SO2R_takeModesLoaded. For spOption only 0 has an effect here; the initial -1 leaves the
    // stored modes in charge.
    std::atomic<int> esm{0}, scenario{0}, suspended{0}, loaded{0}, spOption{-1};
    std::array<std::atomic<int>, 2> mode{};
    std::array<std::atomic<int64_t>, 2> remembered{};
    std::mutex scenarioLock;
    Scenario scenarios[SO2R_SCENARIO_MODES][SO2R_SCENARIO_COUNT];

    So2rState()
    {
        // The braces above start the frequencies at 0; -1 is the value SO2R_readSettings also puts
        // back.
        for (auto& r : remembered)
            r.store(-1);
    }
};

So2rState& so2r()
{
    static So2rState* state = new So2rState; // read by keyer threads until the very end
    return *state;
}

// Any radio other than 1 uses slot 0, so -1 or 2 cannot index past the two-element arrays.
int so2rSlot(int radio) { return radio == 1 ? 1 : 0; }

int so2rReadBool(unsigned key, int fallback, unsigned section = SECTION_Operating)
{
    // Starting from the fallback keeps the result defined even if the store leaves v untouched.
    int v = fallback;
    QxSettings().GetSettingBool(section, key, fallback, v);
    return v ? 1 : 0;
}

int so2rReadInt(unsigned key, int fallback)
{
    int v = fallback;
    QxSettings().GetSettingInt(SECTION_Operating, key, fallback, v);
    return v;
}

void so2rWriteBool(unsigned key, int on, unsigned section = SECTION_Operating)
{
    QxSettings().WriteSettingBool(section, key, on ? 1 : 0);
}

int so2rTechnique(int t) { return t >= SO2R_TECHNIQUE_SO1R && t <= SO2R_TECHNIQUE_ADVANCED ? t : 0; }
// A value out of range is replaced by the default, not moved to the nearest limit: 25 becomes 3,
// which is 300 Hz.
int so2rThreshold(int t) { return t >= kSo2rThresholdMin && t <= kSo2rThresholdMax ? t : kSo2rDefaultThreshold; }
int so2rScenarioMode(int mode) { return mode >= 0 && mode < SO2R_SCENARIO_MODES ? mode : 0; }

} // namespace

int SO2R_getTechnique() { return so2r().technique.load(); }

int SO2R_isShiftBoundToSecondary()
{
    So2rState& s = so2r();
    // Suspension hides the binding without changing it, so resuming brings back whatever was set.
    return !s.suspended.load() && s.technique.load() == SO2R_TECHNIQUE_ADVANCED && s.shiftBind.load() ? 1 : 0;
}

int SO2R_isCapsLockBoundToSecondary()
{
    So2rState& s = so2r();
    return !s.suspended.load() && s.technique.load() == SO2R_TECHNIQUE_ADVANCED && s.capsBind.load() ? 1 : 0;
}

int SO2R_isFootSwitchBoundToSecondary()
{
    So2rState& s = so2r();
    return !s.suspended.load() && s.footBind.load() ? 1 : 0;
}

int SO2R_getOperatingMode(int radio)
{
    So2rState& s = so2r();
    // Option 0 makes both radios report Run; the mode array is untouched, and
    // SO2R_getStoredOperatingMode still shows it.
    if (s.spOption.load() == 0)
        return SO2R_MODE_RUN;
    return s.mode[size_t(so2rSlot(radio))].load();
}

int SO2R_getScenario() { return so2r().scenario.load(); }
// Read from the settings store, not from memory: after SO2R_readSettings the current scenario is 0
// while this still gives the saved number.
int SO2R_getDefaultScenario() { return so2rReadInt(KEY_Operating_DefaultScenario, 0); }

std::string SO2R_getScenarioName(int scenario, int mode)
{
    // A scenario out of range gives an empty name, whereas a mode out of range is read as mode 0.
    if (scenario < 0 || scenario >= SO2R_SCENARIO_COUNT)
        return {};
    So2rState& s = so2r();
    std::lock_guard lock(s.scenarioLock);
    return s.scenarios[so2rScenarioMode(mode)][scenario].name;
}

std::string SO2R_getScenarioString(int key, int scenario, int mode, int secondary)
{
    if (key < 0 || key >= SO2R_SCENARIO_KEYS || scenario < 0 || scenario >= SO2R_SCENARIO_COUNT)
        return {};
    So2rState& s = so2r();
    std::lock_guard lock(s.scenarioLock);
    // The string is copied while the lock is held, so the caller's text stays valid if the
    // scenarios are read again.
    return s.scenarios[so2rScenarioMode(mode)][scenario].texts[secondary ? 1 : 0][size_t(key)];
}

int SO2R_getAutoWipeQso() { return so2r().autoWipe.load(); }
int SO2R_getAutoPopulateBandMap() { return so2r().autoPopulate.load(); }
int SO2R_getAutoPopulateBandMapCheckCall() { return so2r().autoPopulateCheck.load(); }
int SO2R_getEsmMode() { return so2r().esm.load(); }
// Units become Hz here: 3 gives 300.
int SO2R_getFrequencyChangeThreshold() { return so2r().threshold.load() * 100; }
int64_t SO2R_getRememberedFrequency(int radio) { return so2r().remembered[size_t(so2rSlot(radio))].load(); }

void SO2R_setTechnique(int technique)
{
    so2r().technique.store(so2rTechnique(technique));
    QxSettings().WriteSettingInt(SECTION_Operating, KEY_Operating_Technique, technique);
}

void SO2R_setShiftBinding(int on)
{
    so2r().shiftBind.store(on ? 1 : 0);
    so2rWriteBool(KEY_Operating_ShiftBindToSecondaryRadio, on);
}

void SO2R_setCapsLockBinding(int on)
{
    so2r().capsBind.store(on ? 1 : 0);
    so2rWriteBool(KEY_Operating_CapsLockBindToSecondaryRadio, on);
}

void SO2R_setFootSwitchBinding(int on)
{
    so2r().footBind.store(on ? 1 : 0);
    so2rWriteBool(KEY_Operating_SecondFootSwitchBindToSecondaryRadio, on);
}

void SO2R_setScenario(int scenario)
{
    // A scenario outside the table would index past it on every message key.
    if (scenario < 0 || scenario >= SO2R_SCENARIO_COUNT)
        return;
    so2r().scenario.store(scenario);
    QxSettings().WriteSettingInt(SECTION_Operating, KEY_Operating_DefaultScenario, scenario);
}

void SO2R_setEsmMode(int on, int noSave)
{
    // With noSave set, the change lasts only until the settings are next read.
    so2r().esm.store(on ? 1 : 0);
    if (!noSave)
        so2rWriteBool(KEY_Options_EsmMode, on, SECTION_Options);
}

void SO2R_setAutoWipeQso(int on)
{
    so2r().autoWipe.store(on ? 1 : 0);
    so2rWriteBool(KEY_Operating_AutoWipeQso, on);
}

void SO2R_setAutoPopulateBandMap(int on)
{
    so2r().autoPopulate.store(on ? 1 : 0);
    so2rWriteBool(KEY_Operating_AutoPopulateBandMap, on);
}

void SO2R_setAutoPopulateBandMapCheckCall(int on)
{
    so2r().autoPopulateCheck.store(on ? 1 : 0);
    so2rWriteBool(KEY_Operating_AutoPopulateBandMapCheckCall, on);
}

void SO2R_setFrequencyChangeThreshold(int hz)
{
    // Integer division drops the remainder: 250 Hz is kept as 2 units and reported as 200 Hz.
    const int units = hz / 100;
    so2r().threshold.store(units);
    QxSettings().WriteSettingInt(SECTION_Operating, KEY_Operating_FrequencyChangeThreshold, units);
}

void SO2R_setOperatingMode(tagQSO_v4* entry, int mode)
{
    if (!entry)
        return;
    // The entry's own radio picks the slot. The mode is not written to the settings, so the next
    // SO2R_readSettings replaces it with the saved one.
    so2r().mode[size_t(so2rSlot(entry->byRadio))].store(mode);
    // The entry's flag follows the mode just stored, and the other bits of byEntryFlags are kept.
    if (mode == SO2R_MODE_SP)
        entry->byEntryFlags |= QSO_ENTRY_SEARCH_AND_POUNCE;
    else
        entry->byEntryFlags &= uint8_t(~QSO_ENTRY_SEARCH_AND_POUNCE);
}

void SO2R_readSettings()
{
    So2rState& s = so2r();
    s.technique.store(so2rTechnique(so2rReadInt(KEY_Operating_Technique, 0)));
    s.shiftBind.store(so2rReadBool(KEY_Operating_ShiftBindToSecondaryRadio, 0));
    s.footBind.store(so2rReadBool(KEY_Operating_SecondFootSwitchBindToSecondaryRadio, 0));
    s.capsBind.store(so2rReadBool(KEY_Operating_CapsLockBindToSecondaryRadio, 0));
    s.mode[0].store(so2rReadInt(KEY_Operating_OperatingModePrimaryRadio, 0));
    s.mode[1].store(so2rReadInt(KEY_Operating_OperatingModeSecondaryRadio, 0));
    s.autoWipe.store(so2rReadBool(KEY_Operating_AutoWipeQso, 0));
    s.autoPopulate.store(so2rReadBool(KEY_Operating_AutoPopulateBandMap, 0));
    s.autoPopulateCheck.store(so2rReadBool(KEY_Operating_AutoPopulateBandMapCheckCall, 1));
    s.threshold.store(so2rThreshold(so2rReadInt(KEY_Operating_FrequencyChangeThreshold, kSo2rDefaultThreshold)));
    s.esm.store(so2rReadBool(KEY_Options_EsmMode, 0, SECTION_Options));
    SO2R_readAdvancedScenarios();
    // Raised after both modes are stored, so whoever takes the signal finds the new modes in
    // place.
    s.loaded.store(1);
    s.suspended.store(0);
    // Each load starts at scenario 0; the saved default is left for SO2R_getDefaultScenario.
    s.scenario.store(0);
    for (auto& r : s.remembered)
        r.store(-1);
}

void SO2R_readAdvancedScenarios()
{
    // The two parts are joined with no separator added between them.
    const std::string path = QxSettings().GetCfgPath() + SO2R_SCENARIO_FILE;
    auto read = [&path](const std::string& section, unsigned key) {
        char buffer[SO2R_SCENARIO_TEXT_MAX + 1];
        platform::getProfileString(section.c_str(), SETTINGS_getName(key), "", buffer, sizeof buffer, path);
        return std::string(buffer);
    };
    So2rState& s = so2r();
    // Held for the whole reload, so no reader sees a mix of old and new texts. The mutex is not
    // recursive: calling SO2R_getScenarioName or SO2R_getScenarioString inside this loop would
    // deadlock.
    std::lock_guard lock(s.scenarioLock);
    for (int mode = 0; mode < SO2R_SCENARIO_MODES; ++mode)
        for (int n = 0; n < SO2R_SCENARIO_COUNT; ++n) {
            const std::string section = SO2R_scenarioSection(mode, n);
            Scenario& scenario = s.scenarios[mode][n];
            scenario.name = read(section, KEY_SCENARII_Name);
            for (int k = 0; k < SO2R_SCENARIO_KEYS; ++k)
                scenario.texts[0][size_t(k)] = read(section, kSo2rPrimaryKeys[k]);
            for (int k = 0; k < SO2R_SCENARIO_KEYS; ++k)
                scenario.texts[1][size_t(k)] = read(section, kSo2rSecondaryKeys[k]);
        }
}

std::string SO2R_scenarioSection(int mode, int scenario)
{
    char section[32];
    // Numbers in the file start at 1: mode 1 with scenario 0 gives "SSB Scenario 1". The mode is
    // not checked, so it must already be a valid index.
    std::snprintf(section, sizeof section, "%s Scenario %d", kSo2rScenarioModes[mode], scenario + 1);
    return section;
}

unsigned SO2R_scenarioKeyId(int secondary, int key)
{
    // There is no range check: key must be from 0 to SO2R_SCENARIO_KEYS - 1.
    return secondary ? kSo2rSecondaryKeys[key] : kSo2rPrimaryKeys[key];
}

void SO2R_suspendBindings() { so2r().suspended.store(1); }
void SO2R_resumeBindings() { so2r().suspended.store(0); }
// Kept in memory only, and SO2R_readSettings does not reset it.
void SO2R_setSearchAndPounceOption(int state) { so2r().spOption.store(state); }

int SO2R_getStoredOperatingMode(int radio) { return so2r().mode[size_t(so2rSlot(radio))].load(); }
// Reading and clearing are one atomic step, so a single caller gets the 1 after each load, even if
// two threads ask at once.
int SO2R_takeModesLoaded() { return so2r().loaded.exchange(0); }
void SO2R_setRememberedFrequency(int radio, int64_t frequency) { so2r().remembered[size_t(so2rSlot(radio))].store(frequency); }
