// The external radio-information messages: one XML "RadioInfo" document per radio, sent as
// a UDP datagram to the address of [ExtUdpMsg] Radio for panadapters, amplifier and
// rotator controllers. A radio is reported when its frequency, mode or split changed, on
// every fifth slow step otherwise, and at once after radio operations and PTT changes. A
// socket error silences that sender until the network starts again. UI thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct tagINTERFACES_CONFIG;

class CExtUdpMsgSender {
public:
    CExtUdpMsgSender(const char* address, int port, int radio);
    ~CExtUdpMsgSender();
    CExtUdpMsgSender(const CExtUdpMsgSender&) = delete;
    CExtUdpMsgSender& operator=(const CExtUdpMsgSender&) = delete;

    void SendRadioInfo(int force);
    bool IsActive() const { return m_socket >= 0; }
    int GetRepeatCountdown() const { return m_repeatCountdown; }

    // The document for a radio's values, declaration included (no terminating NUL).
    static std::string BuildDocument(int radio, uint32_t frequency, uint32_t txFrequency, int mode, int split);

private:
    void fail(int code);

    int m_socket = -1;
    uint32_t m_address = 0; // network order
    uint16_t m_port = 0;    // network order
    int m_radio = 0;
    uint32_t m_lastFrequency = 0, m_lastTxFrequency = 0;
    int m_lastMode = 0, m_lastSplit = 0;
    int m_repeatCountdown = 5;
};

void EXTUDP_open(const tagINTERFACES_CONFIG& config);
void EXTUDP_close();
// radio 0 or <0: radio 1's sender; 1 or <0: radio 2's when there are two radios.
void EXTUDP_sendRadioInfo(int radio, int force);
// The sender of a radio (0/1), null while disabled or closed.
CExtUdpMsgSender* EXTUDP_getSender(int radio);
