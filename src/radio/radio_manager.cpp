/*
 * Owns one driver slot for each of the two radios and routes the program's radio calls to them.
 * RADIO_openAll reads the port configuration, builds the drivers, gives radios without a port a
 * fallback driver and selects the current radio; RADIO_closeAll undoes this. Getters and setters
 * find their driver through radioSlot, where -1 means the current radio, and the setters then
 * announce the radio's state through the hooks. RADIO_pollAll lets the drivers read their lines.
 * The shared state has no lock, so the calls belong on one thread.
 */
#include "radio/radio_manager.h"

#include "foundation/band_utils.h"
#include "foundation/settings_store.h"
#include "log/file/log_accessors.h"
#include "ports/port_status.h"
#include "ports/ports_config.h"
#include "control/transmit/transmit_lines.h"
#include "ports/radio_model_traits.h"
#include "radio/drivers/radio_drivers.h"
#include "radio/frequency_offsets.h"
#include "radio/radio_generic.h"
#include "radio/radio_station_services.h"
#include "radio/radio_up_hooks.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {
// Raw on purpose: a program that ends with the radios open must not run driver destructors
// (which write the settings) after the settings store is gone.
struct RadioSlots {
    CRadioGeneric* driver[2] = {nullptr, nullptr};
    // Does not check the index; outside callers go through radioSlot or a mask to 0 or 1.
    CRadioGeneric*& operator[](int radio) { return driver[radio]; }
};
RadioSlots s_radios;

// Takes ownership of the driver and deletes the one it replaces. The slot changes before the
// delete, so code reached from the old driver's destructor cannot find a half-destroyed object
// there. Passing the driver already in the slot would leave a dangling pointer.
void setSlot(int radio, CRadioGeneric* driver)
{
    CRadioGeneric* old = s_radios[radio];
    s_radios[radio] = driver;
    delete old;
}
int s_isOpen = 0;
int s_currentRadio = 0;
// Copies of the configuration, kept here so polling can be decided without asking the driver.
int s_dontPoll[2] = {0, 0};
int s_civTransceive[2] = {0, 0};
// The radio whose lines were last keyed. Releasing uses this and not the current radio, which may
// have changed in the meantime.
int s_pttRadio = 0;
// The link state each radio window last heard of: a change repaints it.
int s_linkDown[2] = {0, 0};
// Port slots (index = port number less 1) on which a driver was registered.
std::vector<int> s_registeredPorts;

// Indexes other than -1, 0 and 1 give null rather than being masked, so the getters answer as for
// an absent radio.
CRadioGeneric* radioSlot(int radio)
{
    if (radio == -1)
        radio = s_currentRadio;
    return radio == 0 || radio == 1 ? s_radios[radio] : nullptr;
}

// Gives the hooks a real index in place of -1; other values pass through unchecked.
int radioIndexOf(int radio) { return radio == -1 ? s_currentRadio : radio; }

// Walks the model table by position until a null or empty name ends it.
bool isTableModel(int id)
{
    for (int i = 0;; ++i) {
        const char* name = PORTS_getRadioModelName(i);
        if (!name || !*name)
            return false;
        if (PORTS_getRadioModelId(i) == id)
            return true;
    }
}

// The CI-V address of an "IC-Generic" radio: the newer per-radio-number key, filled from
// the older per-index key the first time.
int icomGenericAddress(int radio)
{
    // The old key counts radios from 0 and the new one from 1: the first radio has
    // IcomGenericAddr0 and IcomGenericRadio1.
    char oldKey[32], newKey[32];
    std::snprintf(oldKey, sizeof oldKey, "IcomGenericAddr%d", radio);
    std::snprintf(newKey, sizeof newKey, "IcomGenericRadio%d", radio + 1);
    std::string text;
    QxSettings().GetSettingStringByName("Interfaces", oldKey, "00h", text);
    unsigned address = 0;
    // The scan stops at the trailing h, so "5Eh" reads as 0x5E, which is 94.
    std::sscanf(text.c_str(), "%x", &address);
    QxSettings().GetSettingStringByName("Interfaces", newKey, "none", text);
    std::string lower;
    // Lower-cased so that "None" in any spelling counts as not yet set.
    for (char c : text)
        lower += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower == "none") {
        char moved[16];
        std::snprintf(moved, sizeof moved, "%02xh", address & 0xFFu);
        QxSettings().WriteSettingStringByName("Interfaces", newKey, moved);
    } else {
        // Reset first, so an unreadable new key gives 0 and not the older key's address.
        address = 0;
        std::sscanf(text.c_str(), "%x", &address);
    }
    return int(address);
}

void restoreInitBand(int radio)
{
    char section[16];
    std::snprintf(section, sizeof section, "RADIO%d", radio + 1);
    std::string text;
    QxSettings().GetSettingStringByName(section, "Init", "-1 -1", text);
    int bandA = -1, bandB = -1;
    // Both numbers must be readable, but just the first band is used, for both VFOs and in the
    // log's current mode. The default "-1 -1" restores nothing.
    if (std::sscanf(text.c_str(), "%d %d", &bandA, &bandB) == 2 && bandA >= 0)
        RADIO_restoreBandMode(bandA, LOG_getCurrentModeId(), radio);
}

// The model number set for a radio that is reached through an EZMaster; a missing or unreadable
// value gives 0.
int interfacesModel(int radio)
{
    char key[16];
    std::snprintf(key, sizeof key, "RADIO%d", radio + 1);
    std::string text;
    QxSettings().GetSettingStringByName("Interfaces", key, "0", text);
    int model = 0;
    return std::sscanf(text.c_str(), "%d", &model) == 1 ? model : 0;
}

// Builds and opens the driver of radio r on port slot i; false when nothing was built.
void buildOnPort(const tagINTERFACES_CONFIG& config, int i, int r, int model, int portCode, bool viaEzMaster)
{
    if (s_radios[r])
        return; // a radio has one CAT line
    // For an unknown model RADIO_create still leaves a plain driver in the slot, so later ports
    // and the fallback in RADIO_openAll treat this radio as taken.
    if (!RADIO_create(r, model))
        return;
    tagSERIAL_CONFIG settings = PORTS_makeSerialConfig(config, i + 1, r == 0 ? DEVICE_KIND_RADIO1 : DEVICE_KIND_RADIO2);
    // Replaces the port number for an EZMaster channel with 200 or 201; for a serial port the
    // value is the same i + 1.
    settings.port = portCode;
    CRadioGeneric* driver = s_radios[r];
    // RADIO_create returns 1 for any table model, even if no driver object came back, so the slot
    // is checked as well.
    if (!driver)
        return;
    const int opened = driver->Open(&settings, r);
    // An EZMaster's port slot is left alone, because the driver does not own that port.
    if (!viaEzMaster) {
        PORTS_setPortObject(i, opened ? driver->GetOpenSerial() : nullptr);
        s_registeredPorts.push_back(i);
    }
    if (!opened) {
        // Deleted after the port slot was set to null, so the slot does not keep a pointer to the
        // driver's serial object.
        setSlot(r, nullptr);
        return;
    }
    // Must follow Open, which loads the band memories that the restore copies from.
    restoreInitBand(r);
}

// Why the Multi-Keyer on a port (1..42) cannot key: a network port has no modem-control
// lines, a serial port that did not open has no handle.
std::string multiKeyerRefusal(int port)
{
    char name[16];
    PORTS_formatPortName(name, port);
    return PORTS_isNetworkPort(port)
               ? std::string("Multi-Keyer: ") + name + " is a network port; the keyer needs the RTS, DTR, CTS and DSR lines of a serial port"
               : std::string("Multi-Keyer: ") + name + " is not open; nothing is keyed";
}
} // namespace

int RADIO_isOpen() { return s_isOpen; }
CRadioGeneric* RADIO_getDriver(int radio) { return radioSlot(radio); }

int RADIO_create(int radio, int modelId)
{
    radio &= 1;
    if (!isTableModel(modelId)) {
        // An unknown model keeps a plain driver that is never opened and reports nothing.
        setSlot(radio, new (std::nothrow) CRadioGeneric);
        return 0;
    }
    setSlot(radio, RADIO_makeDriver(modelId));
    // The address is set before the driver is opened, so it is already in place when Open runs.
    if ((PORTS_getRadioModelTraits(modelId) & RADIO_TRAIT_SET_ADDRESS) && s_radios[radio])
        s_radios[radio]->SetCivAddress(icomGenericAddress(radio));
    return 1;
}

void RADIO_openAll()
{
    s_isOpen = 1;
    // Loaded before any driver opens, so the first frequency converted already has its offset.
    FREQOFFSET_load();
    // The old drivers go first: their destructors save settings that the new ones read, and close
    // ports that the new ones may need.
    setSlot(0, nullptr);
    setSlot(1, nullptr);
    s_registeredPorts.clear();
    tagINTERFACES_CONFIG config{};
    PORTS_readConfig(&config);

    int multiKeyerRadio = -1, multiKeyerPort = 0;
    bool ezMasterSeen = false;
    for (int i = 0; i < PORT_COUNT; ++i) {
        const int kind = config.kind[i];
        if (kind == DEVICE_KIND_RADIO1 || kind == DEVICE_KIND_RADIO2) {
            const int r = kind == DEVICE_KIND_RADIO1 ? 0 : 1;
            // The first port configured for a radio gets it; later ports for the same radio are
            // passed over.
            if (!s_radios[r])
                buildOnPort(config, i, r, config.radioModel[r], i + 1, false);
        } else if (kind == DEVICE_KIND_EZMASTER) {
            if (ezMasterSeen)
                continue; // a further EZMaster carries no radio
            ezMasterSeen = true;
            tagEZMASTER_CONFIG ez;
            EZMASTER_readSettings(&ez);
            if (ez.enableCatRadio1)
                buildOnPort(config, i, 0, interfacesModel(0), CRadioGeneric::kEzMasterRadio1, true);
            if (ez.enableCatRadio2)
                buildOnPort(config, i, 1, interfacesModel(1), CRadioGeneric::kEzMasterRadio2, true);
        } else if (kind == DEVICE_KIND_MULTIKEYER) {
            int r = -1;
            // The keyer takes the radio that has no port of its own: if the first radio port found
            // is for radio 1, the keyer gets index 1, the second radio.
            for (int j = 0; j < PORT_COUNT && r < 0; ++j) {
                if (config.kind[j] == DEVICE_KIND_RADIO1)
                    r = 1;
                else if (config.kind[j] == DEVICE_KIND_RADIO2)
                    r = 0;
            }
            // With no radio port at all, the second radio is taken if it has a model, otherwise
            // the first.
            if (r < 0)
                r = config.radioModel[1] != 0 ? 1 : 0;
            multiKeyerRadio = r;
            multiKeyerPort = i + 1;
            // The keyer's port can carry CAT for that radio as well, if a model is set.
            if (config.radioModel[r] != 0)
                buildOnPort(config, i, r, config.radioModel[r], i + 1, false);
        }
    }

    for (int r = 0; r < 2; ++r) {
        if (s_radios[r])
            continue;
        // A radio still without a driver keeps its configured model if that has the rigctld trait;
        // otherwise it is created as model 0. The & binds tighter than the conditional, so the
        // test is on the trait bit.
        RADIO_create(r, PORTS_getRadioModelTraits(config.radioModel[r]) & RADIO_TRAIT_RIGCTLD ? config.radioModel[r] : 0);
        if (!s_radios[r])
            continue;
        // The zeroed settings carry port 0, with which the base Open loads memories and settings
        // but opens no port and shows no error dialog.
        tagSERIAL_CONFIG none{};
        if (!s_radios[r]->Open(&none, r))
            setSlot(r, nullptr);
    }

    // Starts on the second radio just when it alone has a driver. It runs after all slots are
    // filled, because the choice depends on both.
    RADIO_selectRadio(!s_radios[0] && s_radios[1] ? 1 : 0, 1);
    s_pttRadio = 0;
    if (multiKeyerRadio >= 0) {
        CSerial* port = s_radios[multiKeyerRadio] ? s_radios[multiKeyerRadio]->GetOpenSerial() : nullptr;
        // The keyer is clocked through a serial port's modem-control lines: without a
        // local port there is nothing to key, and the operator is told why. A device of the
        // port that is not plugged in yet is keyed once it comes.
        const tagRADIO_UP_HOOKS& hooks = RADIO_upHooks();
        // Called with null too when there is no open port; the hook is then asked whether the
        // keyer came up.
        hooks.openMultiKeyer(port);
        if (!hooks.isMultiKeyerActive())
            PORTS_postStatusText(multiKeyerRefusal(multiKeyerPort));
    }
    for (int r = 0; r < 2; ++r) {
        s_dontPoll[r] = config.dontPoll[r];
        s_civTransceive[r] = config.useCivTransceive[r];
        if (s_radios[r]) {
            s_radios[r]->SetDontPoll(s_dontPoll[r]);
            // Done after opening, since this also calls ApplyCivTransceive, which a driver may
            // override to act on its open line.
            s_radios[r]->SetCivTransceive(s_civTransceive[r]);
        }
    }
}

void RADIO_closeAll()
{
    // Makes a second close harmless.
    if (!s_isOpen)
        return;
    s_isOpen = 0;
    // The keyer was handed a pointer to a serial object inside a driver, so it has to stop before
    // the drivers are deleted.
    RADIO_upHooks().stopMultiKeyer();
    // The port slots must not point at a port the driver is about to close.
    for (int i : s_registeredPorts)
        PORTS_setPortObject(i, nullptr);
    s_registeredPorts.clear();
    setSlot(0, nullptr);
    setSlot(1, nullptr);
}

// Uses the base recall, so no CAT command goes out, and unlike RADIO_recallBandMemory it does not
// call the sendRadioInfo hook.
void RADIO_restoreBandMode(int band, int mode, int radio)
{
    if (CRadioGeneric* driver = radioSlot(radio))
        driver->RestoreBandMemory(band, mode);
}

void RADIO_pollAll()
{
    for (int r = 0; r < 2; ++r) {
        CRadioGeneric* driver = s_radios[r];
        if (!driver)
            continue;
        // Checked before the conditions that skip polling, so the window of a radio that is not
        // polled still shows a lost or restored link.
        if (const int down = driver->IsLinkDown() ? 1 : 0; down != s_linkDown[r]) {
            s_linkDown[r] = down;
            driver->RefreshRadioWindow();
        }
        const int code = driver->GetPortCode();
        if ((code == CRadioGeneric::kEzMasterRadio1 || code == CRadioGeneric::kEzMasterRadio2) &&
            EZMASTER_isPollBlocked(r))
            continue;
        // With CI-V transceive on, the rig sends changes unasked, so its line must be read even
        // when polling is switched off.
        if (s_dontPoll[r] && !s_civTransceive[r])
            continue;
        driver->Poll();
    }
}

// Applies the same polling condition as RADIO_pollAll, so a caller can leave out the poll when no
// radio has a line to read.
int RADIO_needsPoll()
{
    for (int r = 0; r < 2; ++r)
        if (s_radios[r] && s_radios[r]->HasLine() && !(s_dontPoll[r] && !s_civTransceive[r]))
            return 1;
    return 0;
}

// -1 switches to the other radio, and other values are masked to 0 or 1. The outputs are told even
// when the radio stays the same, so a repeated call can bring them up to date.
void RADIO_selectRadio(int radio, int updateOutputs)
{
    bool changed;
    if (radio == -1) {
        radio = 1 - s_currentRadio;
        s_currentRadio = radio;
        changed = true;
        // Selecting the VFO it already has makes the base driver post its frequency again for the
        // radio just switched to.
        if (CRadioGeneric* driver = s_radios[radio]; driver && driver->GetProtocol() != 1)
            RADIO_selectVfo(radio, driver->GetVfo());
    } else {
        radio &= 1;
        changed = radio != s_currentRadio;
        s_currentRadio = radio;
    }
    // The modes are swapped on a real change alone; selecting the current radio again would
    // otherwise swap them back.
    if (changed) {
        RADIO_upHooks().selectEntryRadio(radio);
        SO2R_swapOperatingModes();
    }
    if (updateOutputs) {
        PORTS_setActiveRadio(s_currentRadio);
        PORTS_setHeadphonesControl(s_currentRadio);
    }
    RADIO_upHooks().setMultiKeyerTxRadio(s_currentRadio, updateOutputs);
    EZMASTER_selectRadio(s_currentRadio, updateOutputs);
    MICROHAM_setTxRadio(s_currentRadio, updateOutputs);
    OTRSP_setTxRadio(s_currentRadio, updateOutputs);
    RADIO_upHooks().sendRadioInfo(radio, 1);
}

int RADIO_getCurrentRadio() { return s_currentRadio; }
int RADIO_isRadio1Current() { return s_currentRadio == 0; }
int RADIO_isCurrent(int radio) { return radio == s_currentRadio; }

void RADIO_pttOn(int radio)
{
    // While PTT is on, s_pttRadio must keep naming the radio whose lines are raised, or
    // RADIO_pttOff would drop the wrong ones.
    if (PTT_isPttOn())
        return;
    s_pttRadio = radio & 1;
    PTT_setPttLines(s_pttRadio, 1);
}
void RADIO_pttOff() { PTT_setPttLines(s_pttRadio, 0); }
// Keys the radio of the last PTT, which is radio 0 after opening until RADIO_pttOn picks another.
void RADIO_cwLinesOn() { PTT_setCwLines(s_pttRadio, 1); }
void RADIO_cwLinesOff() { PTT_setCwLines(s_pttRadio, 0); }
int RADIO_getPttRadio() { return s_pttRadio; }

// Getters: an empty slot answers as a radio that is not there.
uint32_t RADIO_getFrequency(int radio)
{
    CRadioGeneric* d = radioSlot(radio);
    return d ? d->GetFrequency() : 0;
}
uint32_t RADIO_getCurrentVfoFrequency(int radio)
{
    CRadioGeneric* d = radioSlot(radio);
    // Reads the stored value directly, whereas RADIO_getFrequency calls a virtual method that a
    // driver may override.
    return d ? d->GetVfoFrequency(d->GetVfo()) : 0;
}
uint32_t RADIO_getVfoFrequency(int radio, int vfo)
{
    CRadioGeneric* d = radioSlot(radio);
    return d ? d->GetVfoFrequency(vfo) : 0;
}
uint64_t RADIO_getFrequencyHz(int radio, int vfo)
{
    CRadioGeneric* d = radioSlot(radio);
    return d ? d->GetFrequencyHz(vfo & 1) : 0;
}
uint32_t RADIO_getRxFrequency(int radio)
{
    CRadioGeneric* d = radioSlot(radio);
    return d ? d->GetRxFrequency() : 0;
}
uint32_t RADIO_getTxFrequency(int radio)
{
    CRadioGeneric* d = radioSlot(radio);
    return d ? d->GetTxFrequency() : 0;
}
int RADIO_getBand(int radio)
{
    CRadioGeneric* d = radioSlot(radio);
    // An empty slot gives 0, which is also a valid band index.
    return d ? TOOLS_getBandFromFrequency(d->GetFrequency()) : 0;
}
int RADIO_getVfo(int radio)
{
    CRadioGeneric* d = radioSlot(radio);
    return d ? d->GetVfo() : 0;
}
int RADIO_getMode(int radio)
{
    CRadioGeneric* d = radioSlot(radio);
    return d ? d->GetMode() : 0;
}
int RADIO_isSplit(int radio)
{
    CRadioGeneric* d = radioSlot(radio);
    return d ? d->IsSplit() : 0;
}
int RADIO_getRitOffset(int radio)
{
    CRadioGeneric* d = radioSlot(radio);
    return d ? d->GetRitOffset() : 0;
}
int RADIO_isRitOn(int radio)
{
    CRadioGeneric* d = radioSlot(radio);
    return d ? d->IsRitOn() : 0;
}
int RADIO_hasRit(int radio)
{
    CRadioGeneric* d = radioSlot(radio);
    return d ? d->HasRit() : 0;
}
int RADIO_hasVfoB(int radio)
{
    CRadioGeneric* d = radioSlot(radio);
    return d ? d->HasVfoB() : 0;
}
int RADIO_hasCat(int radio)
{
    CRadioGeneric* d = radioSlot(radio);
    return d ? d->HasCat() : 0;
}
int RADIO_getProtocol(int radio)
{
    CRadioGeneric* d = radioSlot(radio);
    return d ? d->GetProtocol() : 0;
}
int RADIO_getModel(int radio)
{
    CRadioGeneric* d = radioSlot(radio);
    // An empty slot gives -1, the same answer as a plain driver without a model.
    return d ? d->GetModel() : -1;
}
int RADIO_isLinkDown(int radio)
{
    CRadioGeneric* d = radioSlot(radio);
    return d ? d->IsLinkDown() : 0;
}

int RADIO_isVfoUnavailable(int radio, int vfo)
{
    CRadioGeneric* d = radioSlot(radio);
    // Without a driver, VFO A counts as available and VFO B does not.
    return d ? d->IsVfoUnavailable(vfo) : vfo == 1;
}

// Setters: the driver's order, then the radio's state for the outside listeners.
void RADIO_setFrequency(uint32_t frequency, int radio)
{
    if (CRadioGeneric* d = radioSlot(radio))
        d->SetFrequency(frequency);
    // Sent even when the slot is empty, as in the other setters up to RADIO_selectVfo.
    RADIO_upHooks().sendRadioInfo(radioIndexOf(radio), 1);
}
void RADIO_setFrequencyAndMode(uint32_t frequency, int mode, int radio)
{
    if (CRadioGeneric* d = radioSlot(radio))
        d->SetFrequencyAndMode(frequency, mode);
    RADIO_upHooks().sendRadioInfo(radioIndexOf(radio), 1);
}
void RADIO_setFrequencyAndSplit(uint32_t frequency, uint32_t transmitFrequency, int splitOn, int radio)
{
    if (CRadioGeneric* d = radioSlot(radio))
        d->SetFrequencyAndSplit(frequency, transmitFrequency, splitOn);
    RADIO_upHooks().sendRadioInfo(radioIndexOf(radio), 1);
}
void RADIO_setMode(int mode, int band, int radio)
{
    if (CRadioGeneric* d = radioSlot(radio))
        d->SetMode(mode, band);
    RADIO_upHooks().sendRadioInfo(radioIndexOf(radio), 1);
}
void RADIO_recallBandMemory(int band, int mode, int radio)
{
    // Goes through the virtual recall, so a driver can add its own CAT commands.
    if (CRadioGeneric* d = radioSlot(radio))
        d->RecallBandMemory(band, mode);
    RADIO_upHooks().sendRadioInfo(radioIndexOf(radio), 1);
}
void RADIO_setSplit(uint32_t transmitFrequency, int radio)
{
    if (CRadioGeneric* d = radioSlot(radio))
        d->SetSplit(transmitFrequency);
    RADIO_upHooks().sendRadioInfo(radioIndexOf(radio), 1);
}
void RADIO_selectVfo(int radio, int vfo)
{
    if (CRadioGeneric* d = radioSlot(radio))
        d->SelectVfo(vfo);
    RADIO_upHooks().sendRadioInfo(radioIndexOf(radio), 1);
}
// A result of 0 means there is no driver or it cannot do this; the caller then selects the other
// VFO and sets it itself. With an empty slot, no radio state is announced.
int RADIO_setOtherVfoFrequency(int radio, uint32_t frequency, int mode)
{
    CRadioGeneric* d = radioSlot(radio);
    if (!d)
        return 0;
    const int result = d->SetOtherVfoFrequency(frequency, mode);
    RADIO_upHooks().sendRadioInfo(radioIndexOf(radio), 1);
    return result;
}
// The radio comes before the length here; a negative length sends the text up to its terminating
// zero.
void RADIO_sendText(const char* bytes, int radio, int length)
{
    if (CRadioGeneric* d = radioSlot(radio))
        d->SendRaw(bytes, length);
    RADIO_upHooks().sendRadioInfo(radioIndexOf(radio), 1);
}
