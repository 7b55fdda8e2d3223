/*
 * Keeps the partner list in one static object and applies changes to it from the operator's own
 * actions and from received messages. Functions with a fromNetwork flag serve both: a local change
 * is also sent out with the keyboard entry QSO's band and mode, while a received one has to suit
 * this station's entry first. Adding, clearing and setting by slot use the strict passesFilter
 * test, and removing or replacing by callsign uses appliesHere, which lets -1 through. The partner
 * window gets a posted notice without details, so it has to read the new state through the
 * getters. PILEUP_init loads the options, and later setters update memory and store together.
 */
#include "maps/pileup.h"

#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_accessors.h"
#include "log/store/qso_record.h"
#include "station/lan_outbox.h"
#include "platform/post_queue.h"
#include "station/entry_state.h"
#include "station/so2r_settings.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// The partner window's factory colours, for a station that has no window to set them.
constexpr uint32_t kRunColour = 0x000000;
constexpr uint32_t kSupportColour = 0xFF0000; // blue

// An empty callsign is what marks a slot as free; the colour says nothing about that.
// defaultColour is the colour a slot receives when it is cleared.
struct PileupList {
    std::array<tagPILEUP_ENTRY, PILEUP_STACK_SLOTS> stack;
    std::array<tagPILEUP_ENTRY, PILEUP_SUPPORT_SLOTS> support;
    tagPILEUP_ENTRY run;
    uint32_t runColour = kRunColour, defaultColour = kRunColour, supportColour = kSupportColour;
    int noFiltering = 0, realTime = 0, realTimeWhenSandP = 0, realTimeSlots = 1, realTimeSupportSlot = 0;
};

PileupList& pileup()
{
    // Built on the first call, so no other static object has to be initialised before it.
    static PileupList list;
    return list;
}

void notifyPartnerWindow() { platform::postMessage(platform::WM_APP, QX_WND_PARTNER, 0); }

// The band and mode local changes are sent with.
void entryBandMode(int& band, int& mode)
{
    // Without a keyboard entry QSO both values go out as -1. appliesHere reads that as "any band
    // or mode", but passesFilter compares it like any other number.
    const tagQSO_v4* q = LOG_getKeyboardEntryQso();
    band = q ? q->nBandID : -1;
    mode = q ? q->nModeID : -1;
}

// Strict test: band and mode must both equal the entry's, and -1 is no wildcard here.
bool passesFilter(int band, int mode)
{
    return pileup().noFiltering || (band == LOG_getEntryBandId() && mode == LOG_getEntryModeId());
}

// REMOVE and REPLACE apply unless they name another band or mode than the entry's.
bool appliesHere(int band, int mode)
{
    // One -1 is enough: band -1 with a mode that differs from the entry's still applies.
    if (band == -1 || mode == -1 || pileup().noFiltering)
        return true;
    return band == LOG_getEntryBandId() && mode == LOG_getEntryModeId();
}

// The role is looked up on each call, so a changed station flag counts from the next entry on.
uint32_t ownColour() { return PILEUP_isSupportStation() ? pileup().supportColour : pileup().runColour; }

const tagPILEUP_ENTRY& emptyEntry()
{
    // Static, because the getters hand out references and text pointers into it that must outlive
    // the call.
    static const tagPILEUP_ENTRY empty;
    return empty;
}

int readInt(unsigned key, const char* fallback)
{
    std::string text;
    QxSettings().GetSettingString(SECTION_PileUp, key, fallback, text);
    // Text that does not start with a number gives 0, so callers clamp the result where 0 is not
    // allowed.
    return std::atoi(text.c_str());
}

void writeInt(unsigned key, int value) { QxSettings().WriteSettingString(SECTION_PileUp, key, std::to_string(value).c_str()); }

} // namespace

void tagPILEUP_ENTRY::Set(const char* call, uint32_t value)
{
    SetCall(call);
    colour = value;
}

void tagPILEUP_ENTRY::SetCall(const char* call)
{
    // Keeps the first 13 characters, and null becomes an empty text, which frees the slot. A
    // shortened call can still be removed by its full form, since PILEUP_matchCall looks for the
    // slot's text inside the callsign.
    callsign = call ? std::string(call).substr(0, PILEUP_CALL_LENGTH) : std::string();
}

void tagPILEUP_ENTRY::Clear()
{
    callsign.clear();
    colour = pileup().defaultColour;
}

void PILEUP_init()
{
    PILEUP_clearAll();
    PileupList& p = pileup();
    p.noFiltering = readInt(KEY_PileUp_NoFiltering, "0") != 0;
    p.realTime = readInt(KEY_PileUp_RealTime, "0") != 0;
    p.realTimeWhenSandP = readInt(KEY_PileUp_RealTimeWhenSandP, "0") != 0;
    // Forced into 1..3, so a stored 9 becomes 3. The support slot below counts from 0 and is
    // forced into 0..2 to remain a valid index.
    p.realTimeSlots = std::clamp(readInt(KEY_PileUp_RealTimeSlots, "1"), 1, PILEUP_SUPPORT_SLOTS);
    p.realTimeSupportSlot = std::clamp(readInt(KEY_PileUp_RealTimeSupportSlot, "0"), 0, PILEUP_SUPPORT_SLOTS - 1);
}

void PILEUP_clearAll()
{
    PileupList& p = pileup();
    for (tagPILEUP_ENTRY& e : p.stack)
        e.Clear();
    for (tagPILEUP_ENTRY& e : p.support)
        e.Clear();
    p.run.Clear();
}

void PILEUP_insert(const char* callsign, uint32_t colour)
{
    auto& stack = pileup().stack;
    // Looks for the last used slot, so that new calls line up behind it and gaps left by removals
    // stay open at first. With slots 0, 1 and 4 used, the next call goes to 5; in an empty list
    // last stays -1 and slot 0 is taken.
    int last = -1;
    for (int i = 0; i < PILEUP_STACK_SLOTS; ++i)
        if (!stack[size_t(i)].callsign.empty())
            last = i;
    int slot = last + 1;
    if (last == PILEUP_STACK_SLOTS - 1) {
        // Only when the last slot is occupied are gaps filled, lowest first. If there is none,
        // slot stays -1 and the call is dropped.
        slot = -1;
        for (int i = 0; i < PILEUP_STACK_SLOTS && slot < 0; ++i)
            if (stack[size_t(i)].callsign.empty())
                slot = i;
    }
    if (slot >= 0)
        stack[size_t(slot)].Set(callsign, colour);
}

void PILEUP_add(const char* callsign, int band, int mode, uint32_t colour, int fromNetwork)
{
    if (!callsign)
        return;
    if (fromNetwork) {
        if (!passesFilter(band, mode))
            return;
        PILEUP_insert(callsign, colour);
        notifyPartnerWindow();
        return;
    }
    // Fetched once so that the local slot and the message carry the same colour.
    const uint32_t own = ownColour();
    PILEUP_insert(callsign, own);
    int entryBand = -1, entryMode = -1;
    entryBandMode(entryBand, entryMode);
    NETWORK_sendPileupAdd(entryBand, entryMode, own, callsign);
    notifyPartnerWindow();
}

void PILEUP_clear(int band, int mode, int fromNetwork)
{
    if (fromNetwork) {
        if (passesFilter(band, mode))
            PILEUP_clearAll();
    } else {
        PILEUP_clearAll();
        int entryBand = -1, entryMode = -1;
        entryBandMode(entryBand, entryMode);
        NETWORK_sendPileupInit(entryBand, entryMode);
    }
    notifyPartnerWindow();
}

void PILEUP_removeAt(int slot, int band, int mode, int fromNetwork)
{
    if (slot < 0 || slot >= PILEUP_STACK_SLOTS)
        return;
    tagPILEUP_ENTRY& e = pileup().stack[size_t(slot)];
    if (fromNetwork) {
        if (passesFilter(band, mode))
            e.Clear();
    } else {
        int entryBand = -1, entryMode = -1;
        entryBandMode(entryBand, entryMode);
        // Sent before the slot is cleared, because the text comes from the entry itself. The
        // message names the call and not the slot.
        NETWORK_sendPileupRemove(entryBand, entryMode, e.callsign.c_str());
        e.Clear();
    }
    notifyPartnerWindow();
}

void PILEUP_removeCall(const char* callsign, int band, int mode, int fromNetwork)
{
    if (!callsign)
        return;
    // Sent ahead of the checks below, so the other stations are told even when this one holds no
    // such call.
    if (!fromNetwork) {
        int entryBand = -1, entryMode = -1;
        entryBandMode(entryBand, entryMode);
        NETWORK_sendPileupRemove(entryBand, entryMode, callsign);
    }
    PileupList& p = pileup();
    // Every QSO a log read counts passes here: with no call held there is nothing to match.
    const auto held = [](const tagPILEUP_ENTRY& e) { return !e.callsign.empty(); };
    if (std::none_of(p.stack.begin(), p.stack.end(), held) && std::none_of(p.support.begin(), p.support.end(), held) &&
        !held(p.run))
        return;
    // The band and mode passed in decide here for local calls too, not just for received ones.
    if (!appliesHere(band, mode))
        return;
    bool cleared = false;
    auto clearMatching = [&](tagPILEUP_ENTRY& e) {
        // The slot's text is the pattern and the given callsign is searched: K1ABC clears slots
        // holding "1AB" or "K1?BC". The empty check is essential, as an empty pattern matches
        // every callsign.
        if (!e.callsign.empty() && PILEUP_matchCall(callsign, e.callsign.c_str())) {
            e.Clear();
            cleared = true;
        }
    };
    for (tagPILEUP_ENTRY& e : p.stack)
        clearMatching(e);
    for (tagPILEUP_ENTRY& e : p.support)
        clearMatching(e);
    clearMatching(p.run);
    if (cleared)
        notifyPartnerWindow();
}

void PILEUP_onQsoLogged(const tagQSO_v4* qso)
{
    // Passed as if received, so nothing is sent; the QSO's own band and mode decide whether the
    // call leaves this list.
    if (qso && qso->szLoggedCall[0])
        PILEUP_removeCall(qso->szLoggedCall, qso->nBandID, qso->nModeID, 1);
}

void PILEUP_replace(const char* oldCallsign, const char* newCallsign, int band, int mode, uint32_t colour,
                    int fromNetwork)
{
    if (!oldCallsign || !newCallsign)
        return;
    if (!fromNetwork) {
        int entryBand = -1, entryMode = -1;
        entryBandMode(entryBand, entryMode);
        NETWORK_sendPileupReplace(entryBand, entryMode, colour, oldCallsign, newCallsign);
    }
    if (!appliesHere(band, mode))
        return;
    // Unlike removal this compares the whole text exactly, and it stops at the first match, so a
    // second slot with the same call keeps it.
    for (tagPILEUP_ENTRY& e : pileup().stack)
        if (e.callsign == oldCallsign) {
            e.Set(newCallsign, colour);
            notifyPartnerWindow();
            return;
        }
}

void PILEUP_replaceAt(int slot, const char* callsign, uint32_t colour)
{
    if (slot < 0 || slot >= PILEUP_STACK_SLOTS || !callsign)
        return;
    // 0 is the request for the role's colour, so black results only where that colour is itself
    // black.
    if (colour == 0)
        colour = ownColour();
    tagPILEUP_ENTRY& e = pileup().stack[size_t(slot)];
    int entryBand = -1, entryMode = -1;
    entryBandMode(entryBand, entryMode);
    // Must precede Set, which overwrites the old callsign the message needs. For a free slot the
    // old callsign goes out as an empty text.
    NETWORK_sendPileupReplace(entryBand, entryMode, colour, e.callsign.c_str(), callsign);
    e.Set(callsign, colour);
    notifyPartnerWindow();
}

void PILEUP_setAt(int slot, const char* callsign, int band, int mode, uint32_t colour, int fromNetwork)
{
    // A slot number from the LAN is checked like any other input.
    if (slot < 0 || slot >= PILEUP_STACK_SLOTS || !callsign)
        return;
    tagPILEUP_ENTRY& e = pileup().stack[size_t(slot)];
    if (fromNetwork) {
        if (passesFilter(band, mode))
            e.Set(callsign, colour);
    } else {
        e.Set(callsign, colour);
        int entryBand = -1, entryMode = -1;
        entryBandMode(entryBand, entryMode);
        // Sent after Set and from the entry, so the message carries the callsign as stored, cut to
        // 13 characters.
        NETWORK_sendPileupSetAt(entryBand, entryMode, slot, colour, e.callsign.c_str());
    }
    notifyPartnerWindow();
}

void PILEUP_sendRealTime(const char* callsign)
{
    const PileupList& p = pileup();
    if (!p.realTime)
        return;
    // In operating mode 1 of the keyboard radio nothing is announced unless the separate option
    // allows it.
    if (SO2R_getOperatingMode(LOG_getKeyboardRadio()) == 1 && !p.realTimeWhenSandP)
        return;
    const tagQSO_v4* q = LOG_getKeyboardEntryQso();
    if (!q)
        return;
    // strnlen keeps the copy inside the field even if it is filled to the end without a
    // terminator. An empty call is not held back.
    const std::string call = callsign ? std::string(callsign) : std::string(q->szLoggedCall, strnlen(q->szLoggedCall, sizeof q->szLoggedCall));
    // A support station names the slot it fills, while for the runner there is just one slot and
    // so no number.
    if (PILEUP_isSupportStation())
        NETWORK_sendPileupRtSupport(q->nBandID, q->nModeID, p.realTimeSupportSlot, p.supportColour, call.c_str());
    else
        NETWORK_sendPileupRtRun(q->nBandID, q->nModeID, p.runColour, call.c_str());
}

void PILEUP_onRealTimeRun(const char* callsign, int band, int mode, uint32_t colour)
{
    if (!callsign || !passesFilter(band, mode))
        return;
    // An empty callsign is accepted and leaves the run slot free.
    pileup().run.Set(callsign, colour);
    notifyPartnerWindow();
}

void PILEUP_onRealTimeSupport(const char* callsign, int slot, int band, int mode, uint32_t colour)
{
    if (!callsign || slot < 0 || slot >= PILEUP_SUPPORT_SLOTS || !passesFilter(band, mode))
        return;
    pileup().support[size_t(slot)].Set(callsign, colour);
    notifyPartnerWindow();
}

void PILEUP_clearRealTimeRun()
{
    pileup().run.Clear();
    notifyPartnerWindow();
}

void PILEUP_clearRealTimeSupport(int slot)
{
    if (slot < 0 || slot >= PILEUP_SUPPORT_SLOTS)
        return;
    pileup().support[size_t(slot)].Clear();
    notifyPartnerWindow();
}

// This and PILEUP_setEntry change the slot alone: they neither send a message nor notify the
// window, unlike PILEUP_removeAt and PILEUP_setAt.
void PILEUP_clearEntry(int slot)
{
    if (slot >= 0 && slot < PILEUP_STACK_SLOTS)
        pileup().stack[size_t(slot)].Clear();
}

void PILEUP_setEntry(int slot, const char* callsign, uint32_t colour)
{
    if (slot >= 0 && slot < PILEUP_STACK_SLOTS)
        pileup().stack[size_t(slot)].Set(callsign, colour);
}

// The pointer leads into the live entry, so it must not be kept past the next change of that slot.
const char* PILEUP_getCall(int slot) { return PILEUP_getEntry(slot).callsign.c_str(); }

const tagPILEUP_ENTRY& PILEUP_getEntry(int slot)
{
    return slot >= 0 && slot < PILEUP_STACK_SLOTS ? pileup().stack[size_t(slot)] : emptyEntry();
}

const char* PILEUP_getRealTimeSupportCall(int slot) { return PILEUP_getRealTimeSupportEntry(slot).callsign.c_str(); }

const tagPILEUP_ENTRY& PILEUP_getRealTimeSupportEntry(int slot)
{
    return slot >= 0 && slot < PILEUP_SUPPORT_SLOTS ? pileup().support[size_t(slot)] : emptyEntry();
}

const char* PILEUP_getRealTimeRunCall() { return pileup().run.callsign.c_str(); }
const tagPILEUP_ENTRY& PILEUP_getRealTimeRunEntry() { return pileup().run; }

int PILEUP_getFirstUsed()
{
    const auto& stack = pileup().stack;
    for (int i = 0; i < PILEUP_STACK_SLOTS; ++i)
        if (!stack[size_t(i)].callsign.empty())
            return i;
    return -1;
}

bool PILEUP_matchCall(const char* callsign, const char* pattern)
{
    if (!callsign || !pattern)
        return false;
    std::string p = pattern;
    const size_t first = p.find_first_not_of('?');
    p = first == std::string::npos ? std::string() : p.substr(first, p.find_last_not_of('?') - first + 1);
    const std::string call = callsign;
    if (p.size() > call.size())
        return false;
    // Reached by an empty pattern and by one made of '?' alone; both match any callsign.
    if (p.empty())
        return true;
    if (p.find('?') == std::string::npos)
        return call.find(p) != std::string::npos;
    // Tries each position where the pattern still fits. "1?B" against "K1AB" fails at 0, since K
    // is not 1, and succeeds at 1.
    for (size_t at = 0; at + p.size() <= call.size(); ++at) {
        bool same = true;
        for (size_t i = 0; i < p.size() && same; ++i)
            same = p[i] == '?' || p[i] == call[at + i];
        if (same)
            return true;
    }
    return false;
}

// Also sets the colour for slots cleared from now on; slots already filled keep theirs.
void PILEUP_setOwnStation(uint32_t colour)
{
    pileup().runColour = colour;
    pileup().defaultColour = colour;
}

void PILEUP_setSecondStation(uint32_t colour) { pileup().supportColour = colour; }

bool PILEUP_isSupportStation()
{
    const tagQSO_v4* q = LOG_getKeyboardEntryQso();
    // Without a keyboard entry QSO the station counts as a running one.
    return q && (q->byStationFlags & 0x4) != 0;
}

int PILEUP_getNoFiltering() { return pileup().noFiltering; }
void PILEUP_setNoFiltering(int on)
{
    // Reduced to 0 or 1 so that the stored text has one form for "on".
    pileup().noFiltering = on ? 1 : 0;
    writeInt(KEY_PileUp_NoFiltering, pileup().noFiltering);
}
int PILEUP_getRealTime() { return pileup().realTime; }
void PILEUP_setRealTime(int on)
{
    pileup().realTime = on ? 1 : 0;
    writeInt(KEY_PileUp_RealTime, pileup().realTime);
}
int PILEUP_getRealTimeWhenSandP() { return pileup().realTimeWhenSandP; }
void PILEUP_setRealTimeWhenSandP(int on)
{
    pileup().realTimeWhenSandP = on ? 1 : 0;
    writeInt(KEY_PileUp_RealTimeWhenSandP, pileup().realTimeWhenSandP);
}
int PILEUP_getRealTimeSlots() { return pileup().realTimeSlots; }
void PILEUP_setRealTimeSlots(int slots)
{
    pileup().realTimeSlots = slots;
    writeInt(KEY_PileUp_RealTimeSlots, slots);
}
int PILEUP_getRealTimeSupportSlot() { return pileup().realTimeSupportSlot; }
// This number is what PILEUP_sendRealTime puts into a support station's announcement.
void PILEUP_setRealTimeSupportSlot(int slot)
{
    pileup().realTimeSupportSlot = slot;
    writeInt(KEY_PileUp_RealTimeSupportSlot, slot);
}
