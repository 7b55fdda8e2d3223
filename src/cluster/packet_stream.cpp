#include "cluster/packet_stream.h"

#include "cluster/cluster_login.h"

#include "foundation/file_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/last_error.h"
#include "foundation/settings_store.h"
#include "log/file/log_accessors.h"
#include "station/lan_outbox.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "ports/com_port_error_dlg.h"
#include "ports/port_status.h"
#include "ports/ports_config.h"
#include "ports/serial.h"
#include "ports/serial_rfc2217.h"
#include "control/so2r/ezmaster_link.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <deque>
#include <memory>
#include <thread>

namespace {

bool s_packetOpen = false;
std::array<CSerial*, PORT_COUNT> s_packetPorts{};
// By position in the port list: the login of a network port and the connection it is for.
std::array<CClusterLogin, PORT_COUNT> s_packetLogins;
std::array<int, PORT_COUNT> s_packetConnections{};
int s_packetEzChannel = 0;
std::deque<std::string> s_packetTraffic;
std::string s_packetPendingTraffic;
std::string s_packetFileName;
int s_packetClusterType = 0, s_packetSpotsCount = 0, s_packetSolarCount = 0;
int s_packetNoLogging = 0;
// Set when the packet log could not be opened and the operator chose Cancel: off until the
// next start, the stored setting untouched.
bool s_packetLogFailed = false;
std::string s_packetLocalSkimmers;
int s_packetTimeoutMinutes = 0;

constexpr unsigned char kOemToAnsi[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xA2, 0xA3, 0xA5, 0x3F, 0x83,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0x3F, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0xDF, 0x3F, 0x3F, 0x3F, 0x3F, 0xB5, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0xB1, 0x3F, 0x3F, 0x3F, 0x3F, 0xF7, 0x3F, 0xB0, 0x3F, 0xB7, 0x3F, 0x3F, 0xB2, 0x3F, 0xA0,
};

constexpr unsigned char kAnsiToOem[128] = {
    0x3F, 0x3F, 0x3F, 0x9F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0xFF, 0xAD, 0x9B, 0x9C, 0x3F, 0x9D, 0x3F, 0x3F, 0x3F, 0x3F, 0xA6, 0xAE, 0xAA, 0x3F, 0x3F, 0x3F,
    0xF8, 0xF1, 0xFD, 0x3F, 0x3F, 0xE6, 0x3F, 0xFA, 0x3F, 0x3F, 0xA7, 0xAF, 0xAC, 0xAB, 0x3F, 0xA8,
    0x3F, 0x3F, 0x3F, 0x3F, 0x8E, 0x8F, 0x92, 0x80, 0x3F, 0x90, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0xA5, 0x3F, 0x3F, 0x3F, 0x3F, 0x99, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x9A, 0x3F, 0x3F, 0xE1,
    0x85, 0xA0, 0x83, 0x3F, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,
    0x3F, 0xA4, 0x95, 0xA2, 0x93, 0x3F, 0x94, 0xF6, 0x3F, 0x97, 0xA3, 0x96, 0x81, 0x3F, 0x3F, 0x98,
};

void packetConvert(std::string& text, const unsigned char (&table)[128])
{
    for (char& c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80)
            c = static_cast<char>(table[b - 0x80]);
    }
}

int packetSettingInt(unsigned section, unsigned key, int fallback)
{
    int value = fallback;
    QxSettings().GetSettingInt(section, key, fallback, value);
    return value;
}

void packetTrimTrailing(std::string& text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
}

// A chunk as read from a port: NULs dropped (the text travels on as a C string), then
// into the program's character set, parsed and shared with the other stations. Returns
// the text as parsed.
std::string packetTakeChunk(const char* bytes, int count)
{
    std::string text;
    text.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        if (bytes[i] != '\0')
            text.push_back(bytes[i]);
    if (text.empty())
        return text;
    PACKET_oemToAnsi(text);
    PACKET_processLine(text.c_str());
    NETWORK_sendReceivedPacket(text.c_str());
    return text;
}

CSerialRfc2217* packetNetworkPort(CSerial* port)
{
    return dynamic_cast<CSerialRfc2217*>(port->GetImplementation());
}

// A network port that made a new connection since last seen: its login starts again.
void packetFollowConnection(size_t index, CSerialRfc2217* net, CClusterLogin::Clock::time_point now)
{
    const int connections = net->GetConnectionCount();
    if (connections != s_packetConnections[index]) {
        s_packetConnections[index] = connections;
        s_packetLogins[index].Reset(now);
    }
}

// Once the cluster has taken the login, the commands that waited for it go out in order.
bool packetFlushHeld(size_t index, CSerial* port, CSerialRfc2217* net)
{
    if (!net->IsConnected() || !s_packetLogins[index].IsTaken(CClusterLogin::Clock::now()))
        return false;
    for (const std::string& line : s_packetLogins[index].TakeHeld())
        port->SendData(line.data(), int(line.size()));
    return true;
}

// Writes the text, or holds it while the connection has not logged in yet.
void packetSend(size_t index, CSerial* port, const std::string& oem)
{
    CSerialRfc2217* net = packetNetworkPort(port);
    if (net) {
        packetFollowConnection(index, net, CClusterLogin::Clock::now());
        if (!packetFlushHeld(index, port, net)) {
            s_packetLogins[index].Hold(oem);
            return;
        }
    }
    port->SendData(oem.data(), int(oem.size()));
}

// The reading of a network port after a tick: what it dropped, and the commands that
// waited for the login.
void packetAfterRead(size_t index, CSerial* port, CSerialRfc2217* net)
{
    if (const uint64_t dropped = net->TakeDroppedBytes()) {
        char name[16];
        PORTS_formatPortName(name, net->GetConfig().port);
        char text[160];
        std::snprintf(text, sizeof text, "%s: cluster input dropped (%llu bytes): the program could not keep up", name,
                      static_cast<unsigned long long>(dropped));
        PORTS_postStatusText(text);
        s_packetTraffic.push_back(std::string("*** ") + text + " ***");
        while (s_packetTraffic.size() > size_t(PACKET_TRAFFIC_LIMIT))
            s_packetTraffic.pop_front();
    }
    packetFlushHeld(index, port, net);
}

void packetClosePortObjects()
{
    auto config = std::make_unique<tagINTERFACES_CONFIG>();
    PORTS_readConfig(config.get());
    for (int n = 1; n <= PORT_COUNT; ++n)
        if (config->kind[n - 1] == DEVICE_KIND_PACKET_TNC)
            PORTS_closePortObject(n - 1);
    s_packetPorts.fill(nullptr);
}

} // namespace

void PACKET_oemToAnsi(std::string& text) { packetConvert(text, kOemToAnsi); }
void PACKET_ansiToOem(std::string& text) { packetConvert(text, kAnsiToOem); }

void PACKET_open(const char* logPath)
{
    s_packetOpen = true;
    PACKET_openPorts();
    if (logPath && *logPath)
        PACKET_setFileName(logPath);
    PACKET_compilePatterns();
    s_packetClusterType = packetSettingInt(SECTION_DxCluster, KEY_DxCluster_DxClusterType, 0) > 0 ? 1 : 0;
    s_packetSpotsCount = std::max(0, packetSettingInt(SECTION_DxCluster, KEY_DxCluster_DxClusterSpotsCount, 0));
    s_packetSolarCount = std::max(0, packetSettingInt(SECTION_DxCluster, KEY_DxCluster_DxClusterSolarInfosCount, 0));
    int flag = 0;
    QxSettings().GetSettingBool(SECTION_Packet, KEY_Packet_NoLogging, 0, flag);
    s_packetNoLogging = flag ? 1 : 0;
    QxSettings().GetSettingString(SECTION_DxCluster, KEY_DxCluster_LocalSkimmers, "", s_packetLocalSkimmers);
}

void PACKET_openPorts()
{
    auto config = std::make_unique<tagINTERFACES_CONFIG>();
    PORTS_readConfig(config.get());
    s_packetEzChannel = 0;
    s_packetPorts.fill(nullptr);
    s_packetLogins = {};
    s_packetConnections.fill(0);
    size_t next = 0;
    for (int n = 1; n <= PORT_COUNT; ++n) {
        const int kind = config->kind[n - 1];
        if (kind == DEVICE_KIND_PACKET_TNC) {
            CSerial* port = PORTS_createPortObject(n - 1);
            if (!port)
                continue;
            const tagSERIAL_CONFIG settings = PORTS_makeSerialConfig(*config, n, DEVICE_KIND_PACKET_TNC);
            for (;;) {
                if (port->Open(&settings, nullptr, 0)) {
                    s_packetPorts[next++] = port;
                    break;
                }
                if (CComPortErrorDlg::AskRetry(CComPortErrorDlg::MSG_UNABLE_TO_OPEN_TNC, n))
                    continue;
                PORTS_closePortObject(n - 1);
                break;
            }
        } else if (kind == DEVICE_KIND_EZMASTER) {
            tagEZMASTER_CONFIG ez;
            EZMASTER_readSettings(&ez);
            if (ez.enableTnc)
                s_packetEzChannel = EZMASTER_PORT_TNC;
        }
    }
    PACKET_resetPendingLine();
}

void PACKET_closePorts(int clearTraffic)
{
    if (!s_packetOpen)
        return;
    packetClosePortObjects();
    if (clearTraffic)
        PACKET_clearTraffic();
    PACKET_freePatterns();
    s_packetOpen = false;
}

int PACKET_isOpen() { return s_packetOpen ? 1 : 0; }

int PACKET_hasInput() { return s_packetOpen && (s_packetEzChannel || s_packetPorts[0]) ? 1 : 0; }

int PACKET_getPortCount()
{
    int count = 0;
    while (count < PORT_COUNT && s_packetPorts[size_t(count)])
        ++count;
    return count;
}

void PACKET_onTimer()
{
    char buffer[PACKET_READ_SIZE];
    if (s_packetEzChannel) {
        for (;;) {
            const int count = EZMASTER_readChannel(s_packetEzChannel, buffer, PACKET_READ_SIZE);
            if (count <= 0)
                break;
            packetTakeChunk(buffer, count);
        }
        return;
    }
    // Everything received is taken, bounded only by time: the rest waits for the next tick.
    const auto deadline = std::chrono::steady_clock::now() + PACKET_READ_BUDGET;
    for (size_t i = 0; i < s_packetPorts.size() && s_packetPorts[i]; ++i) {
        CSerial* port = s_packetPorts[i];
        CSerialRfc2217* net = packetNetworkPort(port);
        if (net)
            packetFollowConnection(i, net, std::chrono::steady_clock::now());
        for (;;) {
            const int count = port->ReadData(buffer, PACKET_READ_SIZE);
            if (count <= 0)
                break;
            const std::string text = packetTakeChunk(buffer, count);
            if (net) {
                std::string answer = s_packetLogins[i].OnReceived(text, LOG_getMyCallsign());
                if (!answer.empty()) {
                    PACKET_ansiToOem(answer);
                    port->SendData(answer.data(), int(answer.size()));
                }
            }
            if (std::chrono::steady_clock::now() >= deadline)
                break;
        }
        if (net)
            packetAfterRead(i, port, net);
    }
}

void PACKET_appendTraffic(const std::string& text)
{
    size_t start = 0;
    for (;;) {
        const size_t lf = text.find('\n', start);
        const size_t end = lf == std::string::npos ? text.size() : lf;
        s_packetPendingTraffic.append(text, start, end - start);
        // A stream that never sends a line feed must not grow the pending text without end.
        while (s_packetPendingTraffic.size() >= PACKET_PENDING_LIMIT) {
            s_packetTraffic.push_back(s_packetPendingTraffic.substr(0, PACKET_PENDING_LIMIT));
            s_packetPendingTraffic.erase(0, PACKET_PENDING_LIMIT);
        }
        if (lf == std::string::npos)
            break;
        s_packetTraffic.push_back(std::move(s_packetPendingTraffic));
        s_packetPendingTraffic.clear();
        start = lf + 1;
    }
    while (s_packetTraffic.size() > size_t(PACKET_TRAFFIC_LIMIT))
        s_packetTraffic.pop_front();
}

const char* PACKET_getTrafficLine(int index)
{
    if (index < 0 || size_t(index) >= s_packetTraffic.size())
        return nullptr;
    return s_packetTraffic[size_t(index)].c_str();
}

int PACKET_getLastTrafficIndex() { return int(s_packetTraffic.size()) - 1; }
const std::string& PACKET_getPendingTraffic() { return s_packetPendingTraffic; }

void PACKET_clearTraffic()
{
    s_packetTraffic.clear();
    s_packetPendingTraffic.clear();
}

void PACKET_setFileName(const char* logPath)
{
    std::string name = logPath ? logPath : "";
    TOOLS_truncateExtension(name);
    s_packetFileName = name + "pkt";
}

const std::string& PACKET_getFileName() { return s_packetFileName; }

void PACKET_saveText(const char* text, int force)
{
    if ((!force && (s_packetNoLogging || s_packetLogFailed)) || s_packetFileName.empty())
        return;
    FILE* file = nullptr;
    for (int attempt = 0; attempt < 6; ++attempt) {
        if (attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        file = std::fopen(s_packetFileName.c_str(), "a");
        if (file)
            break;
    }
    if (!file) {
        CLastError error;
        s_packetLogFailed = true;
        const std::string first = "[PACKET_saveText]\nProblem opening file, cause:";
        if (error.Show(first.c_str(), s_packetFileName.c_str(), platform::MB_RETRYCANCEL | platform::MB_ICONERROR) ==
            platform::IDRETRY)
            s_packetLogFailed = false;
        return;
    }
    std::fseek(file, 0, SEEK_END);
    if (std::ftell(file) == 0)
        std::fprintf(file, "#\n# Packet file generated by Quoxtera - DO NOT EDIT -\n#\n# VERSION %d\n#\n", 100);
    std::fputs(text, file);
    std::fclose(file);
}

void PACKET_loadText()
{
    if (s_packetFileName.empty())
        return;
    FILE* file = std::fopen(s_packetFileName.c_str(), "r");
    if (!file)
        return;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    const bool tail = size > PACKET_RELOAD_BYTES;
    std::fseek(file, tail ? size - PACKET_RELOAD_BYTES : 0, SEEK_SET);
    s_packetTraffic.clear();
    char buffer[256];
    bool skipFirst = tail;
    while (std::fgets(buffer, sizeof buffer, file)) {
        if (skipFirst) {
            // The piece of a line the tail cut into; a long line arrives in pieces, so skip
            // until its end.
            if (std::strchr(buffer, '\n'))
                skipFirst = false;
            continue;
        }
        if (buffer[0] == '\n' || buffer[0] == '\r' || buffer[0] == '#' || buffer[0] == '!')
            continue;
        buffer[std::strcspn(buffer, "\r\n")] = '\0';
        s_packetTraffic.emplace_back(buffer);
        if (s_packetTraffic.size() > size_t(PACKET_TRAFFIC_LIMIT))
            s_packetTraffic.pop_front();
    }
    std::fclose(file);
}

int PACKET_getClusterType() { return s_packetClusterType; }
void PACKET_setClusterType(int type)
{
    s_packetClusterType = type > 0 ? 1 : 0;
    QxSettings().WriteSettingInt(SECTION_DxCluster, KEY_DxCluster_DxClusterType, s_packetClusterType);
}
int PACKET_getSpotsCount() { return s_packetSpotsCount; }
void PACKET_setSpotsCount(int count)
{
    s_packetSpotsCount = std::max(0, count);
    QxSettings().WriteSettingInt(SECTION_DxCluster, KEY_DxCluster_DxClusterSpotsCount, s_packetSpotsCount);
}
int PACKET_getSolarInfosCount() { return s_packetSolarCount; }
void PACKET_setSolarInfosCount(int count)
{
    s_packetSolarCount = std::max(0, count);
    QxSettings().WriteSettingInt(SECTION_DxCluster, KEY_DxCluster_DxClusterSolarInfosCount, s_packetSolarCount);
}
int PACKET_isLoggingDisabled() { return s_packetNoLogging; }
void PACKET_setLoggingDisabled(int flag)
{
    s_packetNoLogging = flag ? 1 : 0;
    QxSettings().WriteSettingBool(SECTION_Packet, KEY_Packet_NoLogging, s_packetNoLogging);
}

std::string PACKET_getLocalSkimmers()
{
    if (s_packetOpen)
        return s_packetLocalSkimmers;
    std::string text;
    QxSettings().GetSettingString(SECTION_DxCluster, KEY_DxCluster_LocalSkimmers, "", text);
    return text;
}

void PACKET_setLocalSkimmers(const char* text)
{
    s_packetLocalSkimmers = text ? text : "";
    QxSettings().WriteSettingString(SECTION_DxCluster, KEY_DxCluster_LocalSkimmers, s_packetLocalSkimmers.c_str());
}

int PACKET_getTimeoutAlarm() { return s_packetTimeoutMinutes; }
void PACKET_setTimeoutAlarm(int minutes)
{
    s_packetTimeoutMinutes = std::max(0, minutes);
    platform::postMessage(QXM_PACKET_WATCHDOG);
}

void PACKET_sendShowCommand(int kind, int count)
{
    if (kind < 0)
        kind = packetSettingInt(SECTION_Solar, KEY_Solar_DataType, 0);
    const char* word = kind == 0 ? "WWV" : kind == 1 ? "WCY" : "";
    if (count < 1)
        count = s_packetSolarCount;
    char text[64];
    if (count < 1)
        std::snprintf(text, sizeof text, "SH/%s", word);
    else
        std::snprintf(text, sizeof text, s_packetClusterType ? "SH/%s %d" : "SH/%s/%d", word, count);
    std::string line = text;
    packetTrimTrailing(line);
    line += '\r';
    if (PACKET_sendLine(line.c_str()))
        NETWORK_sendPacket(line.c_str());
}

void PACKET_writePorts(const std::string& text)
{
    std::string oem = text;
    PACKET_ansiToOem(oem);
    if (s_packetEzChannel) {
        EZMASTER_writeChannel(s_packetEzChannel, oem.data(), int(oem.size()));
        return;
    }
    for (size_t i = 0; i < s_packetPorts.size() && s_packetPorts[i]; ++i)
        packetSend(i, s_packetPorts[i], oem);
}
