// The modem the RTTY window tests script behind the link interface: it answers the
// handshake at once, echoes every character it is asked to send as a transmitted one,
// reports transmit changes and remembers what it was asked (the keyer's thread calls it
// too: Calls() and Sent() read under its lock).
#pragma once
#include "keying/rtty/rtty_modem_link.h"

#include <mutex>
#include <string>
#include <vector>

namespace qxtest {

struct ScriptedModem : CRttyModemLink {
    RttyLinkSink sink;
    std::vector<std::string> calls;
    bool transmitting = false;
    void Open(RttyLinkSink s) override
    {
        sink = std::move(s);
        sink({RTTY_LINK_IDENTITY, 0, "Scripted modem 1.0"});
        sink({RTTY_LINK_READY, 0, ""});
    }
    void Close() override { call("close"); }
    void SetTransmit(bool on) override
    {
        call(on ? "tx" : "rx");
        if (on != transmitting) {
            transmitting = on;
            sink({RTTY_LINK_TX_STATE, on ? 1 : 0, ""});
        }
    }
    void Stop() override { SetTransmit(false); }
    void Flush() override { call("flush"); }
    void SendChar(unsigned char c) override
    {
        {
            std::lock_guard guard(lock);
            sent += char(c);
        }
        sink({RTTY_LINK_TRANSMITTED, c, ""});
    }
    void Receive(const std::string& text)
    {
        for (char c : text)
            sink({RTTY_LINK_RECEIVED, static_cast<unsigned char>(c), ""});
    }
    std::vector<std::string> Calls()
    {
        std::lock_guard guard(lock);
        return calls;
    }
    std::string Sent()
    {
        std::lock_guard guard(lock);
        return sent;
    }

private:
    void call(const char* what)
    {
        std::lock_guard guard(lock);
        calls.push_back(what);
    }
    std::mutex lock;
    std::string sent;
};

} // namespace qxtest
