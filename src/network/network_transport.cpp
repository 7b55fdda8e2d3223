#include "network/network_transport.h"

#include "app/main_frame_access.h"
#include "cluster/cluster_access.h"
#include "keying/keying_access.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/network_pending_services.h"
#include "network/network_trace.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "ports/ports_access.h"
#include "radio/radio_access.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
std::unique_ptr<CEtherNetwork> s_udp;
int s_syncDateAccepted = 0;
}

CEtherNetwork* NETWORK_getUdpTransport() { return s_udp.get(); }
int NETWORK_isSyncDateAccepted() { return s_syncDateAccepted; }
void NETWORK_setSyncDateAccepted(int flag) { s_syncDateAccepted = flag ? 1 : 0; }

void NETWORK_openPorts(const char* logPath, int lanOnly)
{
    if (!lanOnly) {
        MICROHAM_checkRouter();
        MORSE_init();
        PROTOCOL_init();
        PORTS_init();
        TXSTATE_init();
        INTERLOCK_readSettings();
        OMNIRIG_open();
        RADIO_openAll();
        NETSERIAL_open();
        WINKEYPORT_open();
        EZMASTER_open();
        PACKET_open(logPath);
        AMP_open();
        MK2R_open();
        MICROKEYER_open();
        OTRSP_open();
        SKIMMER_resetSentFreqs();
    }
    tagINTERFACES_CONFIG config;
    PORTS_readConfig(config);
    if (config.ethernetEnabled) {
        s_udp = std::make_unique<CEtherNetwork>();
        // The transport stays in place when the socket fails: later sends report it.
        s_udp->Open(config.ethernetAddress.c_str(), config.ethernetPort);
        EXTUDP_open(config);
    } else {
        s_udp.reset();
    }
    if (lanOnly) {
        NETWORK_sendHello();
        return;
    }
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
        OMNIRIG_close();
        NETSERIAL_close();
        WINKEYPORT_close();
        EZMASTER_close();
        PACKET_closePorts(1);
        PTT_clearLineLists();
        MORSE_stopThread();
        AMP_close();
        MK2R_close();
        MICROKEYER_close();
        OTRSP_close();
        SKIMMER_clearClients();
    }
    if (s_udp) {
        s_udp.reset();
        EXTUDP_close();
    }
    s_syncDateAccepted = 0;
}

void NETWORK_broadcast(const char* frame, int source)
{
    if (!frame || !s_udp || source == NETWORK_SOURCE_UDP)
        return;
    const size_t length = std::strlen(frame);
    // The datagram carries the frame and its NUL.
    if (!s_udp->SendFrame(frame, length + 1)) {
        char text[80];
        std::snprintf(text, sizeof text, "Ethernet : error sending UDP protocol #%d", s_udp->GetLastError());
        FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, text);
        FRAME_invalidate();
    }
}

int NETWORK_poll()
{
    char buffer[NETWORK_POLL_BUFFER];
    int taken = 0;
    for (int round = 0; round < NETWORK_POLL_ROUNDS; ++round) {
        bool any = false;
        if (s_udp) {
            const size_t n = s_udp->ReceiveFrame(buffer, sizeof buffer);
            if (n > 0) {
                any = true;
                ++taken;
                if (NETWORK_checkChecksum(buffer)) {
                    if (PROTOCOL_dispatch(buffer, 0)) {
                        NETWORK_countAccepted();
                        NETWORK_broadcast(buffer, NETWORK_SOURCE_UDP);
                    }
                }
            }
        }
        if (!any)
            break;
    }
    return taken;
}
