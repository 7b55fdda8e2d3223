#include "network/network_transport.h"

#include "cluster/packet_stream.h"
#include "cluster/skimmer_clients.h"
#include "foundation/frame_status_text_access.h"
#include "keying/cw/morse_engine.h"
#include "keying/winkey/winkey_port.h"
#include "log/log_recount.h"
#include "network/ether_network.h"
#include "network/log_sync.h"
#include "network/lan_frame.h"
#include "network/status_extudp.h"
#include "network/status_txstate.h"
#include "network/network_trace.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "ports/com_port_error_dlg.h"
#include "control/so2r/ezmaster_link.h"
#include "control/so2r/microham_link.h"
#include "control/so2r/otrsp_link.h"
#include "control/transmit/amp_output.h"
#include "control/transmit/interlock.h"
#include "ports/ports_config.h"
#include "ports/serial.h"
#include "control/transmit/transmit_lines.h"
#include "radio/drivers/rigctld/omnirig_link.h"
#include "radio/radio_manager.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Frames from one source that one poll may drop or refuse before it leaves the rest for
// the next poll.
constexpr int kMaxRefusedPerPoll = 4096;

std::unique_ptr<CEtherNetwork> s_udp;
// Filled from entry 0 upward; scans stop at the first null entry.
CSerialNetwork* s_links[NETWORK_MAX_LINKS] = {};
int s_syncDateAccepted = 0;

// What of a flood's losses the status line said since the network started: each once.
bool s_lossSaid = false, s_chatterDropSaid = false, s_givenUpSaid = false, s_catchUpSaid = false;
NETWORK_DROP_COUNTS s_countsAtOpen;

// Frames lost on arrival are said where the LAN reports, once each kind: a lost frame may
// have been a QSO, which only the log synchronisation brings back. Frames the system
// dropped while this station took a synchronisation's answers are no flood: the
// synchronisation asks for them again.
void sayLosses()
{
    const NETWORK_DROP_COUNTS counts = NETWORK_getDropCounts();
    if (counts.overflow > s_countsAtOpen.overflow && !s_lossSaid) {
        s_lossSaid = s_chatterDropSaid = s_givenUpSaid = true;
        FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, SYNC_isEnabled()
                                                        ? "LAN flood: frames lost; log synchronisation fetches missed QSOs"
                                                        : "LAN flood: frames lost; type SYNC to fetch missed QSOs");
    } else if (counts.lostCatchingUp > s_countsAtOpen.lostCatchingUp && !s_catchUpSaid) {
        s_catchUpSaid = true;
        FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, SYNC_isEnabled()
                                                        ? "Catching up: frames lost; log synchronisation fetches them"
                                                        : "Catching up: frames lost; type SYNC to fetch them");
    } else if (counts.givenUp > s_countsAtOpen.givenUp && !s_givenUpSaid) {
        s_givenUpSaid = s_chatterDropSaid = true;
        FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, "LAN flood: frames other than QSOs dropped, QSOs kept");
    } else if (counts.chatterDropped > s_countsAtOpen.chatterDropped && !s_chatterDropSaid) {
        s_chatterDropSaid = true;
        FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, "LAN flood: station status and gab dropped, QSOs kept");
    }
}

// The link object registered at a port slot, when it is one of ours: the slot table holds
// plain port objects, and a link must be deleted as what it is.
CSerialNetwork* linkAtSlot(int slot)
{
    CSerial* object = PORTS_getPortObject(slot);
    if (!object)
        return nullptr;
    for (CSerialNetwork* link : s_links)
        if (link == object)
            return link;
    return nullptr;
}

int linkCount()
{
    int n = 0;
    while (n < NETWORK_MAX_LINKS && s_links[n])
        ++n;
    return n;
}

void removeLink(CSerialNetwork* link)
{
    int n = linkCount();
    for (int i = 0; i < n; ++i) {
        if (s_links[i] != link)
            continue;
        for (int j = i; j + 1 < n; ++j)
            s_links[j] = s_links[j + 1];
        s_links[n - 1] = nullptr;
        return;
    }
}

// Deletes every link still in the table (their slots are cleared too).
void dropAllLinks()
{
    for (CSerialNetwork*& link : s_links) {
        if (!link)
            continue;
        for (int slot = 0; slot < PORT_COUNT; ++slot)
            if (PORTS_getPortObject(slot) == link)
                PORTS_setPortObject(slot, nullptr);
        delete link;
        link = nullptr;
    }
}

// Opens the serial network links of the configuration into the link table. A port that
// does not open and that the user disables leaves no entry: the next link takes it.
void openSerialLinks(const tagINTERFACES_CONFIG& config)
{
    dropAllLinks();
    int next = 0;
    for (int port = 1; port <= PORT_COUNT; ++port) {
        if (config.kind[port - 1] != DEVICE_KIND_NETWORK)
            continue;
        CSerialNetwork* link = NETWORK_openSerialLink(port - 1);
        if (!link)
            continue;
        s_links[next] = link;
        const tagSERIAL_CONFIG settings = PORTS_makeSerialConfig(config, port, DEVICE_KIND_NETWORK);
        for (;;) {
            if (link->Open(&settings, nullptr, 0)) {
                ++next;
                break;
            }
            CComPortErrorDlg dialog;
            dialog.m_messageId = CComPortErrorDlg::MSG_UNABLE_TO_OPEN_NETWORK;
            dialog.m_port = port;
            const int choice = dialog.DoModal();
            if (choice == CComPortErrorDlg::RESULT_RETRY)
                continue;
            if (choice == CComPortErrorDlg::RESULT_DISABLE_PERMANENTLY)
                PORTS_resetPort(port);
            // Still in the table: the close finds it there, deletes it and frees the entry.
            NETWORK_closeSerialLink(port - 1);
            break;
        }
    }
}

// True when the frame was taken (and relayed); a bad frame or a message the dispatcher
// refuses gives false.
bool dispatchAndRelay(const char* frame, int source)
{
    if (!NETWORK_checkChecksum(frame) || !PROTOCOL_dispatch(frame, 0))
        return false;
    NETWORK_countAccepted(frame);
    NETWORK_broadcast(frame, source);
    return true;
}

} // namespace

CEtherNetwork* NETWORK_getUdpTransport() { return s_udp.get(); }
bool NETWORK_hasCarrier() { return s_udp || s_links[0]; }
int NETWORK_isSyncDateAccepted() { return s_syncDateAccepted; }
void NETWORK_setSyncDateAccepted(int flag) { s_syncDateAccepted = flag ? 1 : 0; }

CSerialNetwork* NETWORK_getSerialLink(int entry)
{
    return entry >= 0 && entry < NETWORK_MAX_LINKS ? s_links[entry] : nullptr;
}

CSerialNetwork* NETWORK_openSerialLink(int slot)
{
    if (slot < 0 || slot >= PORT_COUNT)
        return nullptr;
    NETWORK_closeSerialLink(slot);
    auto* link = new CSerialNetwork;
    PORTS_setPortObject(slot, link);
    return link;
}

CSerialNetwork* NETWORK_closeSerialLink(int slot)
{
    if (slot < 0 || slot >= PORT_COUNT)
        return nullptr;
    if (CSerialNetwork* link = linkAtSlot(slot)) {
        removeLink(link);
        delete link;
    } else {
        // Not a link of this module: a plain port object, closed as such.
        PORTS_closePortObject(slot);
    }
    PORTS_setPortObject(slot, nullptr);
    return nullptr;
}

void NETWORK_openPorts(const char* logPath, int lanOnly)
{
    s_lossSaid = s_chatterDropSaid = s_givenUpSaid = s_catchUpSaid = false;
    s_countsAtOpen = NETWORK_getDropCounts();
    if (!lanOnly) {
        MICROHAM_checkRouter();
        MORSE_init();
        PROTOCOL_init();
        PORTS_init();
        TXSTATE_init();
        INTERLOCK_readSettings();
        OMNIRIG_connect();
        RADIO_openAll();
        PORTS_openOtherPorts();
        WINKEYPORT_open();
        EZMASTER_open();
        PACKET_open(logPath);
        AMP_open();
        MICROHAM_open();
        MICROKEYER_open();
        OTRSP_open();
        SKIMMER_resetSentFreqs();
    }
    auto config = std::make_unique<tagINTERFACES_CONFIG>();
    PORTS_readConfig(config.get());
    if (config->lanEnabled) {
        s_udp = std::make_unique<CEtherNetwork>();
        // The transport stays in place when the socket fails: later sends report it.
        s_udp->Open(config->broadcastAddress, config->udpPort);
        EXTUDP_open(*config);
    } else {
        s_udp.reset();
    }
    if (lanOnly) {
        NETWORK_sendHello();
        return;
    }
    openSerialLinks(*config);
    NETWORK_sendHello();
    PTT_buildLineLists();
}

void NETWORK_closePorts(int lanOnly)
{
    if (!lanOnly) {
        PORTS_shutdown();
        RADIO_closeAll();
        TXSTATE_close();
        INTERLOCK_resetSettings();
        OMNIRIG_disconnect();
        PORTS_closeOtherPorts();
        WINKEYPORT_close();
        EZMASTER_close();
        PACKET_closePorts(1);
        PTT_clearLineLists();
        MORSE_stopThread();
        AMP_close();
        MICROHAM_close();
        MICROKEYER_close();
        OTRSP_close();
        SKIMMER_clearClients();
    }
    if (s_udp) {
        s_udp.reset();
        EXTUDP_close();
    }
    if (!lanOnly) {
        auto config = std::make_unique<tagINTERFACES_CONFIG>();
        PORTS_readConfig(config.get());
        for (int port = 1; port <= PORT_COUNT; ++port)
            if (config->kind[port - 1] == DEVICE_KIND_NETWORK)
                NETWORK_closeSerialLink(port - 1);
        // Links whose port was reconfigured since the open are closed all the same.
        dropAllLinks();
    }
    s_syncDateAccepted = 0;
}

void NETWORK_broadcast(const char* frame, int source)
{
    if (!frame)
        return;
    const size_t length = std::strlen(frame);
    for (int i = 0; i < NETWORK_MAX_LINKS && s_links[i]; ++i)
        if (i != source)
            s_links[i]->SendData(frame, int(length));
    if (!s_udp || source == NETWORK_SOURCE_UDP)
        return;
    // The datagram carries the frame and its NUL.
    if (!s_udp->SendFrame(frame, length + 1)) {
        char text[80];
        std::snprintf(text, sizeof text, "Ethernet : error sending UDP protocol #%d", s_udp->GetLastError());
        FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, text);
    }
}

int NETWORK_poll()
{
    char buffer[NETWORK_POLL_BUFFER];
    int taken = 0;
    // Frames refused from each source in this poll.
    int refused[NETWORK_MAX_LINKS + 1] = {};
    // One frame of a round from a source: frames refused on the way do not use the round
    // up, so junk never holds a good frame back; each costs microseconds, and a poll takes
    // at most kMaxRefusedPerPoll of them from a source.
    auto takeFrame = [&](int source, int& refusedHere, auto read) {
        while (refusedHere < kMaxRefusedPerPoll) {
            if (read() <= 0)
                return false;
            ++taken;
            if (dispatchAndRelay(buffer, source))
                return true;
            ++refusedHere;
        }
        return false;
    };
    // A message may close a carrier (a VIOLATION: closes the UDP side): each read looks
    // for it again.
    auto readUdp = [&] { return s_udp ? int(s_udp->ReceiveFrame(buffer, sizeof buffer)) : 0; };
    // The QSOs a synchronisation answer brings in reach the file in one write per poll.
    LOG_beginReceivedBatch();
    SYNC_onPoll();
    for (int round = 0; round < NETWORK_POLL_ROUNDS; ++round) {
        bool any = takeFrame(NETWORK_SOURCE_UDP, refused[NETWORK_MAX_LINKS], readUdp);
        for (int i = 0; i < NETWORK_MAX_LINKS && s_links[i]; ++i) {
            auto readLink = [&] { return s_links[i] ? s_links[i]->ReadFrame(buffer, int(sizeof buffer) - 1) : 0; };
            any = takeFrame(i, refused[i], readLink) || any;
        }
        if (!any)
            break;
    }
    // Datagrams dropped whole were taken too.
    if (s_udp)
        taken += s_udp->TakeDroppedDatagrams();
    sayLosses();
    LOG_endReceivedBatch();
    return taken;
}
