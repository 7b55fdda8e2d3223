// The kinds of LAN message, in one list: each keyword with its class, the priority its
// frames get in the receive queue, what this program does with it and how many of it one
// sender, and all senders together, may have taken per minute. The receive queue, the
// dispatcher's routes, the formatters and the trace all look a keyword up here, so a
// kind spelled nowhere else cannot be half known.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// Message classes: a station switches the traffic of each off, inbound or outbound.
enum : unsigned {
    PROTOCOL_CLASS_SYSTEM = 0,
    PROTOCOL_CLASS_TIME = 1,
    PROTOCOL_CLASS_QSO = 2,
    PROTOCOL_CLASS_QTC = 3,
    PROTOCOL_CLASS_SYNC = 4,
    PROTOCOL_CLASS_GAB = 5,
    PROTOCOL_CLASS_NOTE = 6,
    PROTOCOL_CLASS_PACKET_IN = 7,
    PROTOCOL_CLASS_PACKET_OUT = 8,
    PROTOCOL_CLASS_PARTNER = 9,
    PROTOCOL_CLASS_STATUS = 10,
    PROTOCOL_CLASS_SKED = 11,
    PROTOCOL_CLASS_SPOTS = 12,
    PROTOCOL_CLASS_SUMMARY = 13,
    PROTOCOL_CLASS_REMOTE = 14,
    PROTOCOL_CLASS_INVENTORY = 15,
    PROTOCOL_CLASS_XSWAP = 16,
    PROTOCOL_CLASS_ROTATORS = 17,
    PROTOCOL_CLASS_XFER = 18,
    PROTOCOL_CLASS_LOGIN = 19,
    PROTOCOL_CLASS_TXSTATE = 20,
};

// Which frames the receive queue hands out first, and gives up last.
enum class LanPriority : uint8_t {
    Qso,      // QSOs and what the log synchronisation needs: never given up for another kind
    Ordinary, // every other kind this program acts on
    Chatter,  // repeated or idle talk (station status, gab): behind every other kind
};

enum class LanUse : uint8_t {
    Received,      // this program has a handler for it
    OtherPrograms, // heard on the shared port and left alone (rotators, skimmer clients, summaries)
    SentOnly,      // never taken
};

struct LAN_KIND {
    const char* keyword; // with its colon
    unsigned messageClass;
    LanPriority priority;
    LanUse use;
    bool carriesQso;          // a new or edited QSO
    int perSenderPerMinute;   // 0: not bounded here (never refused, or bounded by its own module)
    int allSendersPerMinute;
};

std::span<const LAN_KIND> LAN_kinds();
// The kind of a keyword (colon included, NUL-terminated); null when none.
const LAN_KIND* LAN_findKind(const char* keyword);
// The kind of the message a sealed frame of length bytes carries; null when none.
const LAN_KIND* LAN_kindOfFrame(const char* frame, size_t length);
