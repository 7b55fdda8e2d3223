/*
 * Turns the cells of an antenna table into checked antenna records, turns records back into text,
 * and proposes a broadcast address. ROT_antennaTableFaults runs ROT_readAntennaRow over the rows
 * and words the fault it returns, while the format and text functions go the opposite way, to the
 * ini value and the cells. The functions keep no state of their own between calls.
 */
#include "rotators/antenna_table.h"

#include "rotators/qxcom.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstdio>
#include <netdb.h>
#include <unistd.h>

namespace {

// Indexed by the fault column that ROT_readAntennaRow returns, so the order must stay that of
// ROT_COL_NAME to ROT_COL_BIDIRECT.
const char* const kColumnNames[] = {"Antenna Name", "Band", "Offset", "Bearing Range", "Bidirectionnal"};

bool isBlank(const std::string& text)
{
    return text.find_first_not_of(" \t") == std::string::npos;
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::vector<int> ROT_antennaBands()
{
    std::vector<int> bands;
    for (int i = 0; i < 28; ++i)
        if (*ROT_bandName(i))
            bands.push_back(i);
    // The result holds band indexes, not frequencies; bands of equal value keep their index order.
    std::stable_sort(bands.begin(), bands.end(), [](int a, int b) { return ROT_bandValue(a) < ROT_bandValue(b); });
    return bands;
}

int ROT_readAntennaRow(const ROT_ANTENNA_CELLS& cells, ROT_ANTENNA& antenna)
{
    antenna = ROT_ANTENNA{};
    if (!cells.hasName)
        return ROT_COL_NAME;
    antenna.name = cells.name;
    if (!cells.hasBand)
        return ROT_COL_BAND;
    antenna.band = cells.band;
    if (isBlank(cells.offset)) {
        antenna.offset = ROT_noOffset;
    } else {
        int offset = 0;
        char rest = 0;
        // The extra %c catches trailing text: "45" and "45 " convert one item and pass, "45x"
        // converts two and is refused.
        if (std::sscanf(cells.offset.c_str(), "%d %c", &offset, &rest) != 1 || !ROT_isAngleValid(offset))
            return ROT_COL_OFFSET;
        antenna.offset = offset;
    }
    int start = -1, stop = -1;
    if (!ROT_parseLimits(cells.range.c_str(), start, stop))
        return ROT_COL_RANGE;
    antenna.rangeStart = start;
    antenna.rangeStop = stop;
    if (!cells.hasCheck)
        return ROT_COL_BIDIRECT;
    antenna.bidirectional = cells.checked ? 1 : 0;
    return -1;
}

std::string ROT_antennaTableFaults(const std::vector<ROT_ANTENNA_CELLS>& rows)
{
    std::string text;
    std::vector<std::string> earlier;
    char line[300];
    for (size_t i = 0; i < rows.size(); ++i) {
        ROT_ANTENNA antenna;
        const int fault = ROT_readAntennaRow(rows[i], antenna);
        const int row = int(i) + 1;
        if (fault >= 0) {
            std::snprintf(line, sizeof line, "Error on \"%s\" in row %d\n", kColumnNames[fault], row);
            text += line;
        }
        const std::string& name = rows[i].name;
        // Every earlier equal name gives its own line, so one name on rows 1, 2 and 3 yields three
        // lines: one for row 2 and two for row 3.
        for (const std::string& before : earlier) {
            if (lower(before) == lower(name)) {
                std::snprintf(line, sizeof line, "\"%s\" on row %d: duplicate antenna name\n", before.c_str(), row);
                text += line;
            }
        }
        // Unnamed rows are not remembered, or two of them would be reported as duplicates.
        if (!name.empty())
            earlier.push_back(name);
    }
    return text;
}

std::string ROT_formatAntenna(const ROT_ANTENNA& a)
{
    char numbers[80];
    std::snprintf(numbers, sizeof numbers, " %d %d %d %d %d", a.band, a.offset, a.rangeStart, a.rangeStop,
                  a.bidirectional);
    return "\"" + QXCOM_esc(a.name) + "\"" + numbers;
}

std::string ROT_offsetText(int offset)
{
    // An offset that is no valid angle becomes an empty cell, which ROT_readAntennaRow reads back
    // as ROT_noOffset.
    return ROT_isAngleValid(offset) ? std::to_string(offset) : std::string();
}

std::string ROT_rangeText(int start, int stop)
{
    return start >= 0 && stop >= 0 ? std::to_string(start) + "-" + std::to_string(stop) : std::string();
}

std::string ROT_broadcastOf(const std::string& address)
{
    const size_t dot = address.rfind('.');
    if (dot == std::string::npos)
        return ".255";
    if (dot == 0)
        return address;
    return address.substr(0, dot) + ".255";
}

std::string ROT_defaultBroadcastAddress(const std::string& current)
{
    std::string address = current;
    char host[256] = {};
    // A truncated host name may come back unterminated; the zeroed array and its reserved last
    // byte keep it a proper string.
    if (::gethostname(host, sizeof host - 1) == 0) {
        addrinfo hints{};
        // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
        hints.ai_family = AF_INET;
        addrinfo* list = nullptr;
        if (::getaddrinfo(host, nullptr, &hints, &list) == 0 && list) {
            char text[INET_ADDRSTRLEN] = {};
            const auto* in = reinterpret_cast<const sockaddr_in*>(list->ai_addr);
            if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
                address = text;
            ::freeaddrinfo(list);
        }
    }
    // When a lookup fails this is still current, so its last part is replaced too.
    return ROT_broadcastOf(address);
}
