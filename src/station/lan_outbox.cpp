/*
 * Turns each NETWORK_send call into a direct call through a function pointer held in one shared
 * table. The template post receives the table member at compile time and reads its pointer at the
 * moment of sending, so a sender installed later serves the next message. Nothing is queued or
 * checked on the way, and the call returns when the installed sender does.
 */
#include "station/lan_outbox.h"

#include <utility>

namespace {

// Hands the message to the outbox's sender.
template <auto Sender, typename... Args>
void post(Args&&... args)
{
    (STATION_lanOutbox().*Sender)(std::forward<Args>(args)...);
}

} // namespace

tagLAN_OUTBOX& STATION_lanOutbox()
{
    // Built on first use, so wiring that runs early still finds the empty default senders in
    // place. Members must not be set to null, because post calls them untested.
    static tagLAN_OUTBOX outbox;
    return outbox;
}

void NETWORK_sendPacket(const char* line) { post<&tagLAN_OUTBOX::sendPacket>(line); }
void NETWORK_sendReceivedPacket(const char* line) { post<&tagLAN_OUTBOX::sendReceivedPacket>(line); }
void NETWORK_sendSelfSpot() { post<&tagLAN_OUTBOX::sendSelfSpot>(); }
void NETWORK_sendCwSkimmerFreq(const char* client, int radio, uint32_t freq)
{
    post<&tagLAN_OUTBOX::sendCwSkimmerFreq>(client, radio, freq);
}
void NETWORK_sendBandmap(int freq, int qsx, const char* callsign, int mode)
{
    post<&tagLAN_OUTBOX::sendBandmap>(freq, qsx, callsign, mode);
}
void NETWORK_sendQtc(const char* correspondent, int lineNumber, const tagQTC_LINE& line)
{
    // The QTC line goes on by reference; the header only declares its type, so its fields cannot
    // be read here.
    post<&tagLAN_OUTBOX::sendQtc>(correspondent, lineNumber, line);
}
void NETWORK_sendLogin(const char* callsign, const char* nickname)
{
    post<&tagLAN_OUTBOX::sendLogin>(callsign, nickname);
}
void NETWORK_sendLogout() { post<&tagLAN_OUTBOX::sendLogout>(); }
void NETWORK_sendPileupAdd(int band, int mode, uint32_t freq, const char* callsign)
{
    post<&tagLAN_OUTBOX::sendPileupAdd>(band, mode, freq, callsign);
}
void NETWORK_sendPileupInit(int band, int mode) { post<&tagLAN_OUTBOX::sendPileupInit>(band, mode); }
void NETWORK_sendPileupRemove(int band, int mode, const char* callsign)
{
    post<&tagLAN_OUTBOX::sendPileupRemove>(band, mode, callsign);
}
void NETWORK_sendPileupReplace(int band, int mode, uint32_t freq, const char* callsign, const char* newCallsign)
{
    // Both callsigns have the same type, so the compiler would not notice a swap: callsign goes
    // before newCallsign.
    post<&tagLAN_OUTBOX::sendPileupReplace>(band, mode, freq, callsign, newCallsign);
}
void NETWORK_sendPileupSetAt(int band, int mode, int slot, uint32_t freq, const char* callsign)
{
    post<&tagLAN_OUTBOX::sendPileupSetAt>(band, mode, slot, freq, callsign);
}
void NETWORK_sendPileupRtRun(int band, int mode, uint32_t freq, const char* callsign)
{
    post<&tagLAN_OUTBOX::sendPileupRtRun>(band, mode, freq, callsign);
}
void NETWORK_sendPileupRtSupport(int band, int mode, int slot, uint32_t freq, const char* callsign)
{
    post<&tagLAN_OUTBOX::sendPileupRtSupport>(band, mode, slot, freq, callsign);
}
void NETWORK_sendAddSked(const tagSKED& sked) { post<&tagLAN_OUTBOX::sendAddSked>(sked); }
void NETWORK_sendUpdateSked(const tagSKED& oldSked, const tagSKED& newSked)
{
    // The order matters here too: oldSked first, then newSked.
    post<&tagLAN_OUTBOX::sendUpdateSked>(oldSked, newSked);
}
void NETWORK_sendDeleteSked(const tagSKED& sked) { post<&tagLAN_OUTBOX::sendDeleteSked>(sked); }
void NETWORK_sendLockSked(const char* station) { post<&tagLAN_OUTBOX::sendLockSked>(station); }
void NETWORK_sendUnlockSked(const char* station) { post<&tagLAN_OUTBOX::sendUnlockSked>(station); }
