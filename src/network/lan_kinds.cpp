#include "network/lan_kinds.h"

#include "network/lan_frame.h"

#include <cstring>

namespace {

using P = LanPriority;
using U = LanUse;

// The bounds are many times what an honest station sends: a station logs in a few times
// an hour, enters a spot or a sked every few seconds at most, while a cluster relay or a
// rotator can speak several times a second. What is over them is refused cheaply, before
// the handler writes a file or grows a list.
const LAN_KIND kKinds[] = {
    // keyword         class                          priority     use               qso    sender  all
    {"HELLO:",         PROTOCOL_CLASS_SYSTEM,         P::Ordinary, U::Received,      false, 30,     240},
    {"VIOLATION:",     PROTOCOL_CLASS_SYSTEM,         P::Ordinary, U::Received,      false, 30,     240},
    {"FATAL:",         PROTOCOL_CLASS_SYSTEM,         P::Ordinary, U::Received,      false, 30,     240},
    {"ADDQSO:",        PROTOCOL_CLASS_QSO,            P::Qso,      U::Received,      true,  0,      0},
    {"UPDQSO:",        PROTOCOL_CLASS_QSO,            P::Qso,      U::Received,      true,  0,      0},
    {"NEEDQSO:",       PROTOCOL_CLASS_SYNC,           P::Qso,      U::Received,      false, 0,      0},
    {"NEEDQSOWAN:",    PROTOCOL_CLASS_SYNC,           P::Qso,      U::Received,      false, 0,      0},
    {"IHAVE:",         PROTOCOL_CLASS_SYNC,           P::Qso,      U::Received,      false, 0,      0},
    {"IHAVEWAN:",      PROTOCOL_CLASS_SYNC,           P::Qso,      U::Received,      false, 0,      0},
    // Writes no file and grows no list: only the distributor's is taken, and its module says
    // each change of the clock once.
    {"TIME:",          PROTOCOL_CLASS_TIME,           P::Ordinary, U::Received,      false, 0,      0},
    // The gab store bounds its lines itself, and says so.
    {"GAB:",           PROTOCOL_CLASS_GAB,            P::Chatter,  U::Received,      false, 0,      0},
    {"NOTE:",          PROTOCOL_CLASS_NOTE,           P::Ordinary, U::Received,      false, 60,     240},
    {"SENDPKT:",       PROTOCOL_CLASS_PACKET_OUT,     P::Ordinary, U::Received,      false, 60,     240},
    {"RCVDPKT:",       PROTOCOL_CLASS_PACKET_IN,      P::Ordinary, U::Received,      false, 3000,   6000},
    {"PILEUP:",        PROTOCOL_CLASS_PARTNER,        P::Ordinary, U::Received,      false, 600,    2400},
    // A station's row is replaced, and the list of stations is bounded by its module.
    {"STATUS:",        PROTOCOL_CLASS_STATUS,         P::Chatter,  U::Received,      false, 0,      0},
    {"TXSTATE:",       PROTOCOL_CLASS_TXSTATE,        P::Ordinary, U::Received,      false, 1200,   4800},
    {"LOCKSKED:",      PROTOCOL_CLASS_SKED,           P::Ordinary, U::Received,      false, 60,     240},
    {"UNLOCKSKED:",    PROTOCOL_CLASS_SKED,           P::Ordinary, U::Received,      false, 60,     240},
    {"DELETESKED:",    PROTOCOL_CLASS_SKED,           P::Ordinary, U::Received,      false, 60,     240},
    {"UPDATESKED:",    PROTOCOL_CLASS_SKED,           P::Ordinary, U::Received,      false, 60,     240},
    {"ADDSKED:",       PROTOCOL_CLASS_SKED,           P::Ordinary, U::Received,      false, 60,     240},
    {"REMOTE:",        PROTOCOL_CLASS_REMOTE,         P::Ordinary, U::Received,      false, 300,    1200},
    {"BANDMAP:",       PROTOCOL_CLASS_SPOTS,          P::Ordinary, U::Received,      false, 120,    480},
    {"QTC:",           PROTOCOL_CLASS_QTC,            P::Ordinary, U::Received,      false, 300,    1200},
    {"INVENTORY:",     PROTOCOL_CLASS_INVENTORY,      P::Ordinary, U::Received,      false, 60,     240},
    {"SELFSPOT:",      PROTOCOL_CLASS_SYSTEM,         P::Ordinary, U::Received,      false, 30,     120},
    {"XSWAP:",         PROTOCOL_CLASS_XSWAP,          P::Ordinary, U::Received,      false, 60,     240},
    {"READAZIMUTH:",   PROTOCOL_CLASS_ROTATORS,       P::Ordinary, U::Received,      false, 1200,   4800},
    // Each log-in or log-out rewrites the operators file.
    {"LOGIN:",         PROTOCOL_CLASS_LOGIN,          P::Ordinary, U::Received,      false, 6,      60},
    {"LOGOUT:",        PROTOCOL_CLASS_LOGIN,          P::Ordinary, U::Received,      false, 6,      60},
    {"CWSKIMMERCLIENT:", PROTOCOL_CLASS_SYSTEM,       P::Ordinary, U::Received,      false, 30,     120},
    // Blocks of a file: as many a minute as a transfer takes, whose size and count the
    // transfer module bounds.
    {"XFER:",          PROTOCOL_CLASS_XFER,           P::Ordinary, U::Received,      false, 6000,   12000},
    {"SETAZIMUTH:",    PROTOCOL_CLASS_ROTATORS,       P::Ordinary, U::OtherPrograms, false, 0,      0},
    {"CWSKIMMERFREQ:", PROTOCOL_CLASS_SYSTEM,         P::Ordinary, U::OtherPrograms, false, 0,      0},
    {"SUMMARY:",       PROTOCOL_CLASS_SUMMARY,        P::Chatter,  U::OtherPrograms, false, 0,      0},
};

} // namespace

std::span<const LAN_KIND> LAN_kinds() { return kKinds; }

const LAN_KIND* LAN_findKind(const char* keyword)
{
    if (!keyword)
        return nullptr;
    for (const LAN_KIND& kind : kKinds)
        if (std::strcmp(kind.keyword, keyword) == 0)
            return &kind;
    return nullptr;
}

const LAN_KIND* LAN_kindOfFrame(const char* frame, size_t length)
{
    if (!frame)
        return nullptr;
    // Keywords are plain ASCII and end at the first blank (or the checksum byte).
    size_t n = 0;
    while (n < length && n < 24 && frame[n] != ' ' && !(static_cast<unsigned char>(frame[n]) & 0x80) && frame[n])
        ++n;
    for (const LAN_KIND& kind : kKinds)
        if (std::strlen(kind.keyword) == n && std::memcmp(kind.keyword, frame, n) == 0)
            return &kind;
    return nullptr;
}
