/*
 * Translates the stored port settings between text lines and numbers. PORTS_readConfig() fills a
 * caller's tagINTERFACES_CONFIG, replacing many unusable fields with defaults;
 * PORTS_makeSerialConfig() picks one port's values out of it, and PORTS_writePortLine() stores one
 * port again in the same field order. The LPT settings live in a shared table here instead, filled
 * by PORTS_readLptSettings() and stored by PORTS_saveLptSettings(). The PTT-on delay and the CW
 * compensation are also kept in atomics, which hold built-in values until the settings are read
 * or, for the delay, set.
 */
#include "ports/ports_config.h"

#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/system_services.h"
#include "ports/radio_model_traits.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr const char* SECTION = "Interfaces";
// The config holds a position in this list while the stored line holds the rate itself, so 9600 is
// index 3.
constexpr const char* BAUD_TEXTS[BAUD_COUNT] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
constexpr const char* DATA_BITS_TEXTS[] = {"5", "6", "7", "8"};
constexpr const char* PARITY_TEXTS[] = {"None", "Even", "Odd", "Mark", "Space"};
constexpr const char* STOP_BITS_TEXTS[] = {"1", "1.5", "2"};
// The stored DTR and RTS modes index this list, so its order must not change and it needs
// LINE_MODE_COUNT entries.
constexpr const char* LINE_MODE_TEXTS[] = {"Handshake", "PTT", "CW", "Always ON", "Always OFF",
                                           "Active radio", "Stereo RX Audio", "Headphones Control"};
constexpr const char* RADIO_SELECT_TEXTS[] = {"Both radios", "Radio 1", "Radio 2"};
constexpr int DEFAULT_LPT_ADDRESSES[LPT_COUNT] = {0x378, 0x278, 0x3BC};
constexpr int DEFAULT_BAUD_INDEX = 3;
// A code, not a number of bits: entry 3 of DATA_BITS_TEXTS is "8".
constexpr int DEFAULT_DATA_BITS = 3;
constexpr int PTT_DELAY_MAX = 1000;

struct RadioModel {
    const char* name;
    int id;
    int flags;
    unsigned traits;
};

// The interface setup's list: every row of radio_models.h in its order, then the end.
constexpr RadioModel RADIO_MODELS[] = {
#define QX_RADIO_MODEL(ID, number, name, flags, traits, ...) {name, number, flags, traits},
#include "ports/radio_models.h"
    {"", 0, 0, 0},
};
// This count includes the closing empty row.
constexpr int RADIO_MODEL_COUNT = static_cast<int>(sizeof RADIO_MODELS / sizeof RADIO_MODELS[0]);

// The last valid value given to the matching text function, which falls back on it when it gets
// one out of range.
std::atomic<int> g_lastLineMode{0};
std::atomic<int> g_lastRadioSelect{0};
std::atomic<int> g_pttOnDelay{50};
std::atomic<int> g_cwKeyingCompensation{0};
tagLPT_SETTINGS g_lpt[LPT_COUNT];

std::string readByName(const char* key, const char* defaultText)
{
    std::string value;
    QxSettings().GetSettingStringByName(SECTION, key, defaultText, value);
    return value;
}

void copyText(char* out, size_t size, const std::string& text)
{
    // One place is kept for the terminator, so size must be at least 1; a longer text is cut.
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// "%d %s %d": enabled flag, address, port. A value of 256 characters or more leaves the
// three fields as they are (0, empty, 0).
void readAddressLine(const std::string& value, int32_t& enabled, char* address, size_t addressSize,
                     size_t keepChars, int32_t& port, const char* fallbackAddress, int fallbackPort)
{
    if (value.size() >= 256)
        return;
    int on = 0, udp = 0;
    char text[256] = {};
    // All three fields must parse. A line with only a flag and an address gives 2, so it is
    // switched off and gets the fallback address and port.
    if (std::sscanf(value.c_str(), "%d %255s %d", &on, text, &udp) != 3) {
        enabled = 0;
        port = fallbackPort;
        copyText(address, addressSize, fallbackAddress);
        return;
    }
    enabled = on != 0;
    copyText(address, addressSize, std::string(text).substr(0, keepChars));
    // A port of 0 becomes 1 and 70000 becomes 65535.
    port = std::clamp(udp, 1, 65535);
}

// The network interfaces' broadcast address, asked at most once a second: each look is a
// netlink round trip, and a log opening reads the whole table some fifteen times (every
// module opening or closing reads its own copy).
std::string broadcastAddress()
{
    using Clock = std::chrono::steady_clock;
    static std::mutex mutex;
    static std::string address;
    static Clock::time_point asked;
    static bool known = false;
    // The lock is held during the look-up too, so threads that arrive together share one result.
    std::lock_guard lock(mutex);
    const Clock::time_point now = Clock::now();
    // The flag is needed because a default time_point is the clock's epoch, which could lie less
    // than a second back. An empty answer is remembered for the second as well.
    if (!known || now - asked >= std::chrono::seconds(1)) {
        TOOLS_getBroadcastAddress(address);
        asked = now;
        known = true;
    }
    return address;
}

std::string defaultAddressLine(int port)
{
    std::string broadcast = broadcastAddress();
    if (broadcast.empty())
        broadcast = "127.255.255.255";
    // The leading 0 is the enabled flag, so an address line that was never stored reads as
    // switched off.
    return "0 " + broadcast + " " + std::to_string(port);
}

// Read as the default of an address line: no stored value holds a line end. The default
// itself is made only when it serves.
constexpr char kNoAddressLine[] = "\n";

std::string addressLineOr(std::string value, int port)
{
    return value == kNoAddressLine ? defaultAddressLine(port) : value;
}

} // namespace

void PORTS_formatPortName(char* text, int port)
{
    // Ports count from 1, the local ones first, so port LOCAL_PORT_COUNT + 1 is NET1. The name is
    // also the settings key of the port's line: another format would no longer find stored lines.
    // The caller's buffer must hold 16 characters.
    if (port > LOCAL_PORT_COUNT)
        std::snprintf(text, 16, "NET%d", port - LOCAL_PORT_COUNT);
    else
        std::snprintf(text, 16, "COM%d", port);
}

bool PORTS_isNetworkPort(int port)
{
    return port > LOCAL_PORT_COUNT;
}

tagSERIAL_CONFIG PORTS_makeSerialConfig(const tagINTERFACES_CONFIG& config, int port, int deviceKind)
{
    // Ports count from 1 but the arrays from 0. The port is used as given, so the caller must pass
    // 1 to PORT_COUNT.
    const int i = port - 1;
    tagSERIAL_CONFIG sc{};
    sc.transport = PORTS_isNetworkPort(port) ? SERIAL_TRANSPORT_NETWORK : SERIAL_TRANSPORT_LOCAL;
    sc.deviceKind = deviceKind;
    sc.port = port;
    sc.baudRate = PORTS_getBaudRate(config.baudIndex[i]);
    sc.dataBitsCode = config.dataBitsCode[i];
    sc.parityCode = config.parityCode[i];
    sc.stopBitsCode = config.stopBitsCode[i];
    sc.dtrMode = config.dtrMode[i];
    sc.rtsMode = config.rtsMode[i];
    // Copies the full array with its terminator, which requires the config's host field to be at
    // least as large.
    std::memcpy(sc.host, config.host[i], sizeof sc.host);
    sc.tcpPort = config.tcpPort[i];
    return sc;
}

std::string PORTS_getBaudText(int index)
{
    // An index out of range gives the first entry, 1200, not the default rate of 9600.
    return index >= 0 && index < BAUD_COUNT ? BAUD_TEXTS[index] : BAUD_TEXTS[0];
}

int PORTS_getBaudRate(int index)
{
    return std::atoi(PORTS_getBaudText(index).c_str());
}

std::string PORTS_getDataBitsText(int code)
{
    return code >= 0 && code <= 3 ? DATA_BITS_TEXTS[code] : DATA_BITS_TEXTS[0];
}

std::string PORTS_getParityText(int code)
{
    return code >= 0 && code <= 4 ? PARITY_TEXTS[code] : PARITY_TEXTS[0];
}

std::string PORTS_getStopBitsText(int code)
{
    return code >= 0 && code <= 2 ? STOP_BITS_TEXTS[code] : STOP_BITS_TEXTS[0];
}

std::string PORTS_getLineModeText(int mode)
{
    // After mode 2, a call with 99 gives "CW" again; before any valid call it gives "Handshake".
    // The remembered mode is shared by all callers, so the answer for a bad mode depends on who
    // asked last.
    if (mode >= 0 && mode < LINE_MODE_COUNT)
        g_lastLineMode.store(mode);
    return LINE_MODE_TEXTS[g_lastLineMode.load()];
}

std::string PORTS_getRadioSelectText(int radio)
{
    // Works like the line mode text, starting from "Both radios".
    if (radio >= 0 && radio <= 2)
        g_lastRadioSelect.store(radio);
    return RADIO_SELECT_TEXTS[g_lastRadioSelect.load()];
}

const char* PORTS_getRadioModelName(int index)
{
    return index >= 0 && index < RADIO_MODEL_COUNT ? RADIO_MODELS[index].name : "";
}

int PORTS_getRadioModelId(int index)
{
    return index >= 0 && index < RADIO_MODEL_COUNT ? RADIO_MODELS[index].id : 0;
}

int PORTS_getRadioModelFlags(int index)
{
    return index >= 0 && index < RADIO_MODEL_COUNT ? RADIO_MODELS[index].flags : 0;
}

unsigned PORTS_getRadioModelTraits(int modelId)
{
    // The loop stops before the closing row. The first row with the id wins, and an id in no row
    // has no traits.
    for (int i = 0; i + 1 < RADIO_MODEL_COUNT; ++i)
        if (RADIO_MODELS[i].id == modelId)
            return RADIO_MODELS[i].traits;
    return 0;
}

void PORTS_readConfig(tagINTERFACES_CONFIG* c)
{
    // Everything not set below, such as the host of a port without one, relies on this zero fill.
    // The struct must stay plain data for it.
    std::memset(c, 0, sizeof *c);
    for (int i = 0; i < PORT_COUNT; ++i) {
        char key[16];
        PORTS_formatPortName(key, i + 1);
        // The older ten-field layout ends with the line radio: the tail completes it.
        const std::string value = readByName(key, PORTS_EMPTY_PORT_LINE) + " 0 0 \"-empty-\" 7000";
        int kind, baud, dataBits, parity, stopBits, z1, z2, dtr, rts, radio, z3, z4, tcp;
        char host[SERIAL_HOST_SIZE] = {};
        // A ten-field line takes its last four fields from the appended tail, while a full line
        // fills all 14 itself and leaves the tail unread. The width 1024 requires SERIAL_HOST_SIZE
        // to be at least 1025.
        const int fields = std::sscanf(value.c_str(), "%d %d %d %d %d %d %d %d %d %d %d %d \"%1024[^\"]\" %d", &kind,
                                       &baud, &dataBits, &parity, &stopBits, &z1, &z2, &dtr, &rts, &radio, &z3, &z4,
                                       host, &tcp);
        // A line that breaks off early, for example at a word where a number belongs, makes the
        // port unused with default line settings. None of its parsed fields are kept.
        if (fields < 14) {
            c->kind[i] = DEVICE_KIND_NONE;
            c->baudIndex[i] = DEFAULT_BAUD_INDEX;
            c->dataBitsCode[i] = DEFAULT_DATA_BITS;
            c->tcpPort[i] = DEFAULT_TCP_PORT;
            continue;
        }
        // Stored kinds 7, 8 and 9 are merged into one; other numbers are taken as they stand.
        c->kind[i] = (kind >= 7 && kind <= 9) ? DEVICE_KIND_OTHER : kind;
        // Set before the search, so a rate missing from the list, such as 14400, reads as 9600.
        c->baudIndex[i] = DEFAULT_BAUD_INDEX;
        for (int b = 0; b < BAUD_COUNT; ++b)
            if (std::atoi(BAUD_TEXTS[b]) == baud) {
                c->baudIndex[i] = b;
                break;
            }
        // This code and those below are limited to the ranges their text functions accept, so a
        // bad number becomes a default here.
        c->dataBitsCode[i] = dataBits >= 0 && dataBits <= 3 ? dataBits : DEFAULT_DATA_BITS;
        c->parityCode[i] = parity >= 0 && parity <= 4 ? parity : 0;
        c->stopBitsCode[i] = stopBits >= 0 && stopBits <= 2 ? stopBits : 0;
        c->dtrMode[i] = dtr >= 0 && dtr < LINE_MODE_COUNT ? dtr : 0;
        c->rtsMode[i] = rts >= 0 && rts < LINE_MODE_COUNT ? rts : 0;
        c->lineRadio[i] = radio >= 0 && radio <= 2 ? radio : 0;
        // "-empty-" is the stored form of no host; the field then stays an empty string.
        if (std::strcmp(host, "-empty-") != 0)
            copyText(c->host[i], SERIAL_HOST_SIZE, host);
        c->tcpPort[i] = tcp;
    }

    int lpt = -1;
    // Only a number above 0 enables the port; a missing key reads as -1 and leaves it off.
    c->lpt1Enabled = std::sscanf(readByName("LPT1", "-1").c_str(), "%d", &lpt) == 1 && lpt > 0;

    readAddressLine(addressLineOr(readByName("ETHERNET", kNoAddressLine), DEFAULT_UDP_PORT), c->lanEnabled,
                    c->broadcastAddress, sizeof c->broadcastAddress, sizeof c->broadcastAddress - 1, c->udpPort,
                    "127.255.255.255", DEFAULT_UDP_PORT);
    {
        std::string value;
        QxSettings().GetSettingString(SECTION_ExtUdpMsg, KEY_ExtUdpMsg_Radio, kNoAddressLine, value);
        // Keeps 15 characters, the length of the longest dotted IPv4 address.
        readAddressLine(addressLineOr(value, DEFAULT_EXT_UDP_PORT), c->extUdpEnabled, c->extUdpAddress, sizeof c->extUdpAddress, 15, c->extUdpPort,
                        "255.255.255.255", DEFAULT_EXT_UDP_PORT);
    }

    int delay = 50;
    QxSettings().GetSettingInt(SECTION_Interfaces, KEY_Interfaces_PTTOnDelay, 50, delay);
    c->pttOnDelay = std::clamp(delay, 0, PTT_DELAY_MAX);
    // Published so that PORTS_getPttOnDelay() can answer without a config or a look into the
    // store.
    g_pttOnDelay.store(c->pttOnDelay);

    int flag = 0;
    QxSettings().GetSettingBool(SECTION_Interfaces, KEY_Interfaces_SoundCardVoiceKeyer, 0, flag);
    c->soundCardVoiceKeyer = flag;
    std::string device;
    QxSettings().GetSettingString(SECTION_Interfaces, KEY_Interfaces_SoundCardVoiceKeyerID, "0", device);
    // Text that is not a number gives 0, and a negative number is raised to 0.
    c->soundCardVoiceKeyerDevice = std::max(0, std::atoi(device.c_str()));

    int compensation = 0;
    QxSettings().GetSettingInt(SECTION_Interfaces, KEY_Interfaces_CwKeyingCompensation, 0, compensation);
    // A stored 35 becomes 20 and -15 becomes -10.
    c->cwKeyingCompensation = std::clamp(compensation, -10, 20);
    g_cwKeyingCompensation.store(c->cwKeyingCompensation);

    for (int r = 0; r < 2; ++r) {
        char key[32];
        std::snprintf(key, sizeof key, "RADIO%d", r + 1);
        int model = 0;
        c->radioModel[r] = std::sscanf(readByName(key, "0").c_str(), "%d", &model) == 1 ? model : 0;
        std::snprintf(key, sizeof key, "%s%dDontPoll", "RADIO", r + 1);
        // Compared as text, so anything but exactly "0" counts as on, even "00". The next key
        // works the same way.
        c->dontPoll[r] = readByName(key, "0") != "0";
        std::snprintf(key, sizeof key, "%s%dUseCIVTransceive", "RADIO", r + 1);
        c->useCivTransceive[r] = readByName(key, "0") != "0";
    }
}

void PORTS_resetPort(int port)
{
    char key[16];
    PORTS_formatPortName(key, port);
    // Only the store changes; a config read earlier keeps the port's old values until it is read
    // again.
    QxSettings().WriteSettingStringByName(SECTION, key, PORTS_EMPTY_PORT_LINE);
}

void PORTS_writePortLine(const tagINTERFACES_CONFIG& c, int i)
{
    // Here i counts from 0, unlike the port number that PORTS_resetPort() takes.
    if (i < 0 || i >= PORT_COUNT)
        return;
    char key[16], line[SERIAL_HOST_SIZE + 128];
    PORTS_formatPortName(key, i + 1);
    // The field order must match the scan in PORTS_readConfig(). An empty host is written as
    // "-empty-" because that scan needs at least one character between the quotes; with none it
    // would stop early and discard the whole line.
    std::snprintf(line, sizeof line, "%d %s %d %d %d %d %d %d %d %d 0 0 \"%s\" %d", c.kind[i],
                  PORTS_getBaudText(c.baudIndex[i]).c_str(), c.dataBitsCode[i], c.parityCode[i], c.stopBitsCode[i], 0,
                  0, c.dtrMode[i], c.rtsMode[i], c.lineRadio[i], c.host[i][0] ? c.host[i] : "-empty-", c.tcpPort[i]);
    QxSettings().WriteSettingStringByName(SECTION, key, line);
}

int PORTS_defaultLptAddress(int index)
{
    return index >= 0 && index < LPT_COUNT ? DEFAULT_LPT_ADDRESSES[index] : DEFAULT_LPT_ADDRESSES[0];
}

void PORTS_readLptSettings()
{
    for (int n = 0; n < LPT_COUNT; ++n) {
        const int base = DEFAULT_LPT_ADDRESSES[n];
        char key[32], defaultText[64];
        std::snprintf(key, sizeof key, "LPT%d Settings", n + 1);
        std::snprintf(defaultText, sizeof defaultText, "%d 1 0 1 0 1 1 0 0 0 0", base);
        int v[13] = {};
        const int count = std::sscanf(readByName(key, defaultText).c_str(), "%d %d %d %d %d %d %d %d %d %d %d %d %d",
                                      &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10],
                                      &v[11], &v[12]);
        tagLPT_SETTINGS& s = g_lpt[n];
        // Eleven numbers, as in the default text, are enough, and the optional last two then count
        // as 0. Fewer than eleven put the whole port back to its defaults.
        if (count < 11) {
            s = {base, 1, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0};
            continue;
        }
        if (count < 12) v[11] = 0;
        if (count < 13) v[12] = 0;
        // A base outside 513 to 65535 falls back to the port's own default, which is 888 (0x378)
        // for LPT1.
        s.baseAddress = v[0] >= 513 && v[0] <= 65535 ? v[0] : base;
        s.dvkMessages = v[1] != 0;
        s.dvkStop = v[2] != 0;
        s.bandData = v[3] != 0;
        // Only 1 selects the second value here, while the flags around it take any nonzero number
        // as set.
        s.bandRadio = v[4] == 1;
        s.activeRadio = v[5] != 0;
        s.cwPtt = v[6] != 0;
        s.extendedDvk = v[7] != 0;
        s.stereo = v[8] != 0;
        s.stereoPin = v[9];
        s.headphones = v[10] != 0;
        s.bandCodeSet = std::clamp(v[11], 0, 1);
        s.code60m = std::clamp(v[12], 0, 2);
    }
}

void PORTS_saveLptSettings()
{
    for (int n = 0; n < LPT_COUNT; ++n) {
        const tagLPT_SETTINGS& s = g_lpt[n];
        char key[32], text[160];
        std::snprintf(key, sizeof key, "LPT%d Settings", n + 1);
        // Writes all 13 numbers in the order in which PORTS_readLptSettings() scans them; the two
        // orders must stay equal.
        std::snprintf(text, sizeof text, "%d %d %d %d %d %d %d %d %d %d %d %d %d", s.baseAddress, s.dvkMessages,
                      s.dvkStop, s.bandData, s.bandRadio, s.activeRadio, s.cwPtt, s.extendedDvk, s.stereo, s.stereoPin,
                      s.headphones, s.bandCodeSet, s.code60m);
        QxSettings().WriteSettingStringByName(SECTION, key, text);
    }
}

tagLPT_SETTINGS* PORTS_getLptSettings(int index)
{
    // The pointer leads into the shared table: a change made through it is seen by all users at
    // once but is stored only by PORTS_saveLptSettings(). A wrong index gives null, which callers
    // must check.
    return index >= 0 && index < LPT_COUNT ? &g_lpt[index] : nullptr;
}

int PORTS_getPttOnDelay()
{
    return g_pttOnDelay.load();
}

void PORTS_setPttOnDelay(int ms)
{
    // The cache is updated along with the store, so the getter returns the new delay at once. The
    // value is kept as given; the range 0 to 1000 is applied when PORTS_readConfig() reads it.
    g_pttOnDelay.store(ms);
    QxSettings().WriteSettingInt(SECTION_Interfaces, KEY_Interfaces_PTTOnDelay, ms);
}

int PORTS_getPttOffDelay()
{
    int ms = 50;
    QxSettings().GetSettingInt(SECTION_Interfaces, KEY_Interfaces_PTTOffDelay, 50, ms);
    // Unlike the on delay this one is not cached: each call reads the store, so a new value counts
    // at the next call. 1500 becomes 1000 and -5 becomes 0.
    return ms > PTT_DELAY_MAX ? PTT_DELAY_MAX : ms < 1 ? 0 : ms;
}

void PORTS_setPttOffDelay(int ms)
{
    QxSettings().WriteSettingInt(SECTION_Interfaces, KEY_Interfaces_PTTOffDelay, ms);
}

int PORTS_getCwKeyingCompensation()
{
    // Gives 0 until the first PORTS_readConfig(), and a changed setting shows only after the next
    // one.
    return g_cwKeyingCompensation.load();
}
