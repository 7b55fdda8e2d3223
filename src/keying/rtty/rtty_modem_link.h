// The RTTY window's link to its modem program, as one small vocabulary: outbound the
// handshake, transmit on and off, stop, flush and one character to send; inbound the
// modem's identity, ready, a received or transmitted character, the transmit state and
// status reports. An implementation delivers its inbound events from a thread of its
// own through the sink; the window posts them to its own thread. The outbound calls are
// safe from any thread and never wait on the modem.
#pragma once
#include <functional>
#include <memory>
#include <string>

enum : int {
    RTTY_LINK_IDENTITY = 1,     // handshake done; text the modem's name and version
    RTTY_LINK_READY = 2,        // the modem takes text to send
    RTTY_LINK_RECEIVED = 3,     // value a received character
    RTTY_LINK_TRANSMITTED = 4,  // value a character the modem has sent
    RTTY_LINK_TX_STATE = 5,     // value 1 transmitting, 0 receiving
    RTTY_LINK_STATUS = 6,       // text a status line for the operator (refused, lost, gave up)
    RTTY_LINK_START_FAILED = 7, // the modem program could not be started (not found)
    RTTY_LINK_NO_ANSWER = 8,    // nothing answered within the start's wait
};

struct tagRTTY_LINK_EVENT {
    int kind = 0;
    int value = 0;
    std::string text;
};

using RttyLinkSink = std::function<void(const tagRTTY_LINK_EVENT&)>;

class CRttyModemLink {
public:
    virtual ~CRttyModemLink() = default;
    // Starts the link; the sink is called from the link's thread until Close returns.
    virtual void Open(RttyLinkSink sink) = 0;
    // Ends the link (and a modem program it started); idempotent.
    virtual void Close() = 0;
    virtual void SetTransmit(bool on) = 0;
    virtual void Stop() = 0;
    virtual void Flush() = 0;
    virtual void SendChar(unsigned char c) = 0;
};
