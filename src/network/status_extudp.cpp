/*
 * Broadcasts the state of each radio as a small XML document over UDP, for other programs to read.
 * EXTUDP_open copies the station name and builds one sender per radio; EXTUDP_sendRadioInfo then
 * picks the senders, and each of them decides whether its radio's state is due. A sender whose
 * socket fails stays silent until EXTUDP_open builds new ones. The station name and the error flag
 * are shared by both senders, so they must be set before the senders are made and used.
 */
#include "network/status_extudp.h"

#include "station/operator_state.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "platform/message_box.h"
#include "ports/ports_config.h"
#include "radio/radio_manager.h"
#include "rules/rules_tables.h"
#include "station/so2r_settings.h"

#include <pugixml.hpp>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr const char* kAppName = "Quoxtera";
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
constexpr int kRepeatSteps = 5;
constexpr int kLastLowSideBand = 3; // 2KM, 160, 80 and 40 m use lower sideband
constexpr int kModeSsb = 1;

std::string s_stationName;
std::unique_ptr<CExtUdpMsgSender> s_senders[2];
// Both senders share one destination: a bad address or network is told once per start.
bool s_errorShown = false;

void showSocketError(int code)
{
    if (s_errorShown)
        return;
    s_errorShown = true;
    char text[96];
    std::snprintf(text, sizeof text, "Error opening external UDP msg socket\n#%d", code);
    platform::messageBox(text);
}

// The logged operator's callsign goes first; the log's own callsign stands in when there is no
// operator or the operator's callsign is empty.
std::string opCall()
{
    if (const tagOPERATOR* op = OPERATOR_getLoggedOperator(); op && op->szCallsign[0])
        return op->szCallsign;
    return LOG_getMyCallsign();
}

} // namespace

// On failure the object still exists but its socket is negative, which SendRadioInfo takes as
// nothing to do.
CExtUdpMsgSender::CExtUdpMsgSender(const char* address, int port, int radio) : m_radio(radio)
{
    m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        showSocketError(errno);
        return;
    }
    in_addr a{};
    if (::inet_pton(AF_INET, address, &a) != 1) {
        fail(EINVAL);
        return;
    }
    // The default destination is a broadcast address.
    const int on = 1;
    ::setsockopt(m_socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // inet_pton already gives network byte order, so only the port needs converting.
    m_address = a.s_addr;
    m_port = htons(uint16_t(port));
}

CExtUdpMsgSender::~CExtUdpMsgSender()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

void CExtUdpMsgSender::fail(int code)
{
    // The error code comes in as a parameter because close may overwrite errno.
    showSocketError(code);
    ::close(m_socket);
    m_socket = -1;
}

std::string CExtUdpMsgSender::BuildDocument(int radio, uint32_t frequency, uint32_t txFrequency, int mode, int split)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("RadioInfo");
    auto add = [&root](const char* name, const std::string& value) {
        // The value goes in as a text node, so pugixml escapes characters such as "&" and "<" when
        // saving.
        root.append_child(name).append_child(pugi::node_pcdata).set_value(value.c_str());
    };
    const std::string modeText = mode == kModeSsb ? (RADIO_getBand(radio) <= kLastLowSideBand ? "LSB" : "USB")
                                                  : RULES_getModeText(mode, 0);
    add("app", kAppName);
    add("StationName", s_stationName);
    add("RadioNr", std::to_string(radio + 1));
    // Widened to 64 bits before the multiplication: 500000000 times 10 no longer fits in 32 bits.
    add("Freq", std::to_string(uint64_t(frequency) * 10));
    add("TXFreq", std::to_string(uint64_t(txFrequency) * 10));
    add("Mode", modeText);
    add("OpCall", opCall());
    add("IsRunning", SO2R_getOperatingMode(radio) == 0 ? "True" : "False");
    add("ActiveRadioNr", std::to_string(RADIO_getCurrentRadio() + 1));
    add("IsSplit", split ? "True" : "False");
    std::ostringstream out;
    // The declaration is written by hand to state the encoding, so save is told to leave out its
    // own; a second one would make the XML malformed.
    out << kDeclaration;
    doc.save(out, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

void CExtUdpMsgSender::SendRadioInfo(int force)
{
    if (m_socket < 0)
        return;
    const int r = m_radio;
    uint32_t frequency, txFrequency;
    int split = 0;
    if (RADIO_hasCat(r)) {
        frequency = RADIO_getTxFrequency(r);
        if (!frequency)
            frequency = RADIO_getRxFrequency(r);
        if (!frequency)
            frequency = RADIO_getCurrentVfoFrequency(r);
        txFrequency = RADIO_getRxFrequency(r) ? RADIO_getRxFrequency(r) : frequency;
        split = RADIO_isSplit(r) ? 1 : 0;
    } else {
        // Without CAT there is one known frequency, so both fields carry it and split stays 0.
        frequency = txFrequency = RADIO_getCurrentVfoFrequency(r);
    }
    int mode = RADIO_getMode(r);
    if (mode < 0)
        mode = 0;
    // An unchanged state is sent again on every fifth unforced call: after a send the countdown is
    // 5, four calls bring it down to 1 and return, and the fifth reaches 0 and sends. A forced
    // call skips the test and leaves the countdown alone until its send succeeds.
    if (!force && --m_repeatCountdown > 0 && frequency == m_lastFrequency && txFrequency == m_lastTxFrequency &&
        mode == m_lastMode && split == m_lastSplit)
        return;
    const std::string text = BuildDocument(r, frequency, txFrequency, mode, split);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = m_address;
    to.sin_port = m_port;
    if (::sendto(m_socket, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
        fail(errno);
        return;
    }
    m_repeatCountdown = kRepeatSteps;
    m_lastFrequency = frequency;
    m_lastTxFrequency = txFrequency;
    m_lastMode = mode;
    m_lastSplit = split;
}

void EXTUDP_open(const tagINTERFACES_CONFIG& config)
{
    const tagLOG_HEADER* header = LOG_getHeader();
    // The header field has a fixed size and may fill it without a terminating zero, so the length
    // is bounded.
    s_stationName.assign(header->szStationName, strnlen(header->szStationName, sizeof header->szStationName));
    EXTUDP_close();
    // Cleared before the senders are built, because their constructors may already report an
    // error; the second sender then keeps quiet about the same one.
    s_errorShown = false;
    if (!config.extUdpEnabled)
        return;
    for (int radio = 0; radio < 2; ++radio)
        s_senders[radio] = std::make_unique<CExtUdpMsgSender>(config.extUdpAddress, config.extUdpPort, radio);
}

void EXTUDP_close()
{
    s_senders[0].reset();
    s_senders[1].reset();
}

CExtUdpMsgSender* EXTUDP_getSender(int radio)
{
    return radio == 0 || radio == 1 ? s_senders[radio].get() : nullptr;
}

// Radio 0 addresses the first sender, 1 the second and a negative number both. The second sends
// only when an SO2R technique is set. With the output disabled both pointers are null and nothing
// happens.
void EXTUDP_sendRadioInfo(int radio, int force)
{
    if (radio <= 0 && s_senders[0])
        s_senders[0]->SendRadioInfo(force);
    if ((radio == 1 || radio < 0) && SO2R_getTechnique() != 0 && s_senders[1])
        s_senders[1]->SendRadioInfo(force);
}
