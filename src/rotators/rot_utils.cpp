/*
 * Shared helpers for the rotator modules: parsing of antenna and limit texts, the band table,
 * angle arithmetic, section names and the mapping of COM numbers to devices. The angle functions
 * work in whole degrees and hold no state. The name and port functions read the settings file
 * afresh through RotApp on each call, so its paths must be settled first. Port listing comes
 * before device offers: the list of usable ports is an input to the search for devices that have
 * no number yet.
 */
#include "rotators/rot_utils.h"

#include "network/lan_frame.h"
#include "platform/ini_store.h"
#include "platform/serial_devices.h"
#include "rotators/rot_app.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

namespace {

struct RotBand {
    const char* name;
    uint32_t value;
};

// The position in this table is the band index, so an entry inserted in the middle would change
// the meaning of stored indexes. That is also why the values are not in ascending order
// throughout: 60 m stands last, at 27.
const RotBand kRotBands[ROT_BANDS] = {
    {"", 1365},          {"160 m", 18300},     {"80 m", 35000},        {"40 m", 70000},
    {"30 m", 101000},    {"20 m", 140000},     {"17 m", 180680},       {"15 m", 210000},
    {"12 m", 248900},    {"10 m", 280000},     {"50 MHz ", 500000},    {"70 MHz", 702000},
    {"144 MHz", 1440000}, {"222 MHz", 2221000}, {"432 MHz", 4320000},   {"902 MHz", 9031000},
    {"1.2 GHz", 12960000}, {"2.3 GHz", 23200000}, {"3.4 GHz", 34001000}, {"5.7 GHz", 57600000},
    {"10 GHz", 103681000}, {"24 GHz", 240482000}, {"47 GHz", 470880000}, {"", 760000000},
    {"", 1200000000},    {"", 1450000000},     {"", 2410000000u},      {"60 m", 53515},
};

bool rotPathExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

// The configuration file's quoted words follow the logger's LAN token rules: one
// tokenizer for both.
char* ROT_unquote(char* text)
{
    return PROTOCOL_unquote(text);
}

// The two arguments change places in the call below. The line is split in place, so it must be
// writable and outlive the words.
int ROT_tokenize(char* line, char** words)
{
    return PROTOCOL_tokenize(words, line);
}

// Needs exactly six words: Yagi 5 0 300 60 0 gives name Yagi, band 5 (20 m), offset 0, range 300
// to 60 and not bidirectional. With another count, or a null text, the antenna is reset to its
// defaults, so old values do not survive a failed parse.
bool ROT_parseAntenna(const char* text, ROT_ANTENNA& antenna)
{
    std::string copy = text ? text : "";
    std::vector<char> line(copy.begin(), copy.end());
    line.push_back('\0');
    char* words[ROT_MAX_WORDS + 1];
    if (ROT_tokenize(line.data(), words) == 6) {
        antenna.name = words[0];
        antenna.band = std::atoi(words[1]);
        antenna.offset = std::atoi(words[2]);
        antenna.rangeStart = std::atoi(words[3]);
        antenna.rangeStop = std::atoi(words[4]);
        antenna.bidirectional = std::atoi(words[5]);
        return true;
    }
    antenna = ROT_ANTENNA{};
    return false;
}

const char* ROT_bandName(int index)
{
    return index >= 0 && index < ROT_BANDS ? kRotBands[index].name : "";
}

uint32_t ROT_bandValue(int index)
{
    return index >= 0 && index < ROT_BANDS ? kRotBands[index].value : 0;
}

bool ROT_isAngleValid(int a)
{
    return a >= -360 && a <= 360;
}

// An offset outside -360 to 360, such as 999, thus counts as no offset.
int ROT_validAngleOrZero(int a)
{
    return ROT_isAngleValid(a) ? a : 0;
}

// The remainder keeps the sign of a, hence the correction: -20 stays -20 and becomes 340. A full
// 360 becomes 0.
int ROT_normalizeAngle(int a)
{
    int r = a % 360;
    return r < 0 ? r + 360 : r;
}

bool ROT_isInRange(int start, int stop, int angle, bool exclusive)
{
    start = ROT_normalizeAngle(start);
    stop = ROT_normalizeAngle(stop);
    angle = ROT_normalizeAngle(angle);
    // A stop below the start means the range runs through north: 300 to 60 contains 350 and 20 but
    // not 180.
    if (stop < start)
        return exclusive ? (angle > start || angle < stop) : (angle >= start || angle <= stop);
    return exclusive ? (start < angle && angle < stop) : (start <= angle && angle <= stop);
}

// A null text, or one that does not begin with a number, sets both limits to -1 and succeeds.
// 10-350 gives 10 and 350. A lone number or a value outside 0 to 360 fails and leaves start and
// stop as they were.
bool ROT_parseLimits(const char* text, int& start, int& stop)
{
    int a = 0, b = 0;
    int n = text ? std::sscanf(text, "%d-%d", &a, &b) : 0;
    if (n <= 0) {
        start = stop = -1;
        return true;
    }
    if (n == 1)
        return false;
    if (a < 0 || a > 360 || b < 0 || b > 360)
        return false;
    start = a;
    stop = b;
    return true;
}

std::string ROT_controllerSection(int n)
{
    return "Controller" + std::to_string(n);
}

std::string ROT_controllerRotatorSection(int n, int r)
{
    return "Controller" + std::to_string(n) + "Rotator" + std::to_string(r);
}

std::string ROT_groupDisplayName(int n)
{
    if (n == 0)
        return "None";
    std::string key = "GroupName" + std::to_string(n);
    std::string def = "Group #" + std::to_string(n);
    std::string name;
    RotApp().GetProfileString("Groups", key.c_str(), def.c_str(), name);
    return name;
}

// Returns 1 when the name belongs to a controller, 2 to a rotator, 3 to an antenna, and 0 when it
// is free; the first match in list order decides. Comparison is exact, including case. Controllers
// without a stored name are passed over with all their rotators.
int ROT_findNameInUse(const std::string& name, int skipController)
{
    std::string list;
    RotApp().GetProfileString("General", "Active Controllers", "", list);
    for (char& c : list)
        if (c == ',')
            c = ' ';
    const char* p = list.c_str();
    while (*p) {
        char* end = nullptr;
        long n = std::strtol(p, &end, 10);
        // Nothing was converted here, so one character is skipped; without that step a stray
        // letter or trailing blank would loop forever.
        if (end == p) {
            ++p;
            continue;
        }
        p = end;
        if (n <= 0 || n == skipController)
            continue;
        int controller = static_cast<int>(n);
        std::string controllerName;
        RotApp().GetProfileString(ROT_controllerSection(controller).c_str(), "ControllerName", "", controllerName);
        if (controllerName.empty())
            continue;
        if (controllerName == name)
            return 1;
        for (int r = 0; r <= 9; ++r) {
            std::string section = ROT_controllerRotatorSection(controller, r);
            std::string rotatorName;
            RotApp().GetProfileString(section.c_str(), "RotatorName", "", rotatorName);
            if (rotatorName.empty())
                continue;
            if (rotatorName == name)
                return 2;
            for (int a = 1; a <= 10; ++a) {
                std::string value;
                RotApp().GetProfileString(section.c_str(), ("Antenna" + std::to_string(a)).c_str(), "", value);
                ROT_ANTENNA antenna;
                if (ROT_parseAntenna(value.c_str(), antenna) && antenna.name == name)
                    return 3;
            }
        }
    }
    return 0;
}

// Makes each folder that is followed by a slash: /a/b/ creates /a and /a/b, but /a/b creates only
// /a. Callers must therefore end the path with a slash.
void ROT_createPath(const std::string& path)
{
    for (size_t i = path.find('/'); i != std::string::npos; i = path.find('/', i + 1)) {
        if (i == 0)
            continue;
        std::string folder = path.substr(0, i);
        if (!rotPathExists(folder))
            ::mkdir(folder.c_str(), 0777);
    }
}

// COM1 defaults to /dev/ttyS0, one number lower. An entry in the Ports section takes precedence
// unless it is empty.
std::string ROT_comDevice(int port)
{
    std::string key = "COM" + std::to_string(port);
    std::string def = "/dev/ttyS" + std::to_string(port - 1);
    std::string device;
    RotApp().GetProfileString("Ports", key.c_str(), def.c_str(), device);
    return device.empty() ? def : device;
}

std::string ROT_portOpenFailure(const std::string& device, int error)
{
    switch (error) {
    case ENOENT: return device + " is missing; waiting for it";
    case EACCES:
    case EPERM: return platform::serialPermissionAdvice(device) + ".";
    case EBUSY: return "Com Port already in use?";
    default: return device + ": " + std::strerror(error);
    }
}

// Compares instead of subtracting, because an unsigned difference wraps around when x is smaller.
int ROT_compareUInt(const void* a, const void* b)
{
    unsigned x = *static_cast<const unsigned*>(a);
    unsigned y = *static_cast<const unsigned*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

void ROT_enumComPorts(std::vector<unsigned>& list)
{
    list.clear();
    for (const auto& [key, device] : platform::getProfileSection("Ports", RotApp().IniPath())) {
        // Requiring a first digit of 1 to 9 rules out COM0 and COM01, as well as the sign or blank
        // that strtoul would accept.
        if (key.size() < 4 || strncasecmp(key.c_str(), "COM", 3) != 0 || key[3] < '1' || key[3] > '9')
            continue;
        char* end = nullptr;
        unsigned long n = std::strtoul(key.c_str() + 3, &end, 10);
        if (*end == '\0' && n <= 255 && !device.empty() && rotPathExists(device))
            list.push_back(static_cast<unsigned>(n));
    }
    for (unsigned n = 1; n <= 255; ++n)
        if (rotPathExists(ROT_comDevice(static_cast<int>(n))))
            list.push_back(n);
    // A port can be found both in the Ports section and by the probe above; unique drops only
    // neighbouring duplicates, so the sort must come first.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// Pairs each serial device that no listed port stands for with the lowest free COM number. A
// number with a Ports entry stays reserved even if its device is absent: with port 1 listed and an
// entry for COM2, the first offer is 3. Offers end when 255 is passed.
std::vector<std::pair<int, std::string>> ROT_unmappedDevices(const std::vector<unsigned>& ports)
{
    std::vector<std::pair<int, std::string>> offers;
    const auto mapped = platform::getProfileSection("Ports", RotApp().IniPath());
    auto numberTaken = [&](int n) {
        if (std::find(ports.begin(), ports.end(), unsigned(n)) != ports.end())
            return true;
        const std::string key = "COM" + std::to_string(n);
        for (const auto& [k, device] : mapped)
            if (strcasecmp(k.c_str(), key.c_str()) == 0)
                return true;
        // The search position is not advanced after an offer; this check is what moves it past the
        // number just given out.
        for (const auto& offer : offers)
            if (offer.first == n)
                return true;
        return false;
    };
    int next = 1;
    for (const std::string& device : platform::listSerialDevices()) {
        bool standsFor = false;
        for (unsigned p : ports)
            standsFor = standsFor || platform::sameSerialDevice(device, ROT_comDevice(int(p)));
        if (standsFor)
            continue;
        while (next <= 255 && numberTaken(next))
            ++next;
        if (next > 255)
            break;
        offers.emplace_back(next, device);
    }
    return offers;
}

