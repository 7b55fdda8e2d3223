/*
 * Connects the frame's timers to the log and LAN modules by replacing nine hooks and leaving the
 * others as the caller set them. The lambdas capture nothing, so each call asks the modules for
 * their state at that moment.
 */
#include "app/frame_lan_hooks.h"

#include "cluster/packet_stream.h"
#include "cluster/skimmer_clients.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "network/log_sync.h"
#include "network/network_transport.h"
#include "network/status_list.h"
#include "network/status_txstate.h"
#include "network/time_distribution.h"

void FRAME_setLogAndLanHooks(tagFRAME_TICK_HOOKS& h)
{
    h.logLoaded = [] { return LOG_getQsoCount() >= 0 && !LOG_getFilePath().empty(); };
    h.flushQsos = [] { LOG_flushQso(); };
    // CFrameTicks sends the time only when this answers yes.
    h.networked = [] { return NETWORK_isTimeDistributor() != 0; };
    h.sendTime = [] { NETWORK_sendCurrentTime(); };
    h.syncOnTimer = [] { SYNC_onTimer(); };
    h.statusOnTimer = [] { STATUS_onTimer(); };
    h.txStateOnTimer = [] { TXSTATE_onTimer(); };
    h.networkPoll = [] { NETWORK_poll(); };
    h.tickWork = [] {
        return NETWORK_getUdpTransport() || NETWORK_getSerialLink(0) || PACKET_hasInput() || SKIMMER_getClientCount() > 0;
    };
}
