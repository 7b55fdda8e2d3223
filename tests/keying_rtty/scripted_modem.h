// The modem the RTTY window tests script behind the link interface: it answers the
// handshake at once, echoes every character it is asked to send as a transmitted one,
// reports transmit changes and remembers what it was asked. The keyer's thread calls it
// too, so the record is read under its lock; and the window deletes the modem when it
// closes the link, so a test that checks the close keeps the record, not the modem.
#pragma once
#include "keying/rtty/rtty_modem_link.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qxtest {

struct ModemRecord {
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
    void Call(const char* what)
    {
        std::lock_guard guard(lock);
        calls.push_back(what);
    }
    void Send(char c)
    {
        std::lock_guard guard(lock);
        sent += c;
    }

private:
    std::mutex lock;
    std::vector<std::string> calls;
    std::string sent;
};

struct ScriptedModem : CRttyModemLink {
    RttyLinkSink sink;
    std::shared_ptr<ModemRecord> record = std::make_shared<ModemRecord>();
    bool transmitting = false;
    void Open(RttyLinkSink s) override
    {
        sink = std::move(s);
        sink({RTTY_LINK_IDENTITY, 0, "Scripted modem 1.0"});
        sink({RTTY_LINK_READY, 0, ""});
    }
    void Close() override { record->Call("close"); }
    void SetTransmit(bool on) override
    {
        record->Call(on ? "tx" : "rx");
        if (on != transmitting) {
            transmitting = on;
            sink({RTTY_LINK_TX_STATE, on ? 1 : 0, ""});
        }
    }
    void Stop() override { SetTransmit(false); }
    void Flush() override { record->Call("flush"); }
    void SendChar(unsigned char c) override
    {
        record->Send(char(c));
        sink({RTTY_LINK_TRANSMITTED, c, ""});
    }
    void Receive(const std::string& text)
    {
        for (char c : text)
            sink({RTTY_LINK_RECEIVED, static_cast<unsigned char>(c), ""});
    }
    std::vector<std::string> Calls() { return record->Calls(); }
    std::string Sent() { return record->Sent(); }
};

} // namespace qxtest
