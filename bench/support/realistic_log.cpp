#include "realistic_log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <unordered_map>

namespace qxbench {
namespace {

// A log opening downloads the beacon status from its public server by default: in a
// benchmark every address but loopback ends at a closed loopback port.
const bool g_downloadsStayOnLoopback = [] {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::setenv(name, "http://127.0.0.1:9", 1);
    for (const char* name : {"no_proxy", "NO_PROXY"})
        ::setenv(name, "localhost,127.0.0.0/8,::1", 1);
    return true;
}();

std::string readAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What cty.dat says of a call: an exact-call line first, else the longest prefix. A zone
// in brackets or a continent in braces after a prefix overrides its entity's.
class CtyTable {
public:
    CtyTable()
    {
        const std::string text = readAll(kCtyDatPath);
        size_t at = 0;
        while (at < text.size()) {
            const size_t headerEnd = text.find('\n', at);
            if (headerEnd == std::string::npos)
                break;
            const std::string header = text.substr(at, headerEnd - at);
            const size_t firstColon = header.find(':');
            if (firstColon == std::string::npos) {
                at = headerEnd + 1;
                continue;
            }
            // name: CQ zone: ITU zone: continent: latitude: longitude: UTC offset: primary prefix:
            std::vector<std::string> fields;
            std::string field;
            for (const char c : header) {
                if (c == ':') {
                    fields.push_back(field);
                    field.clear();
                } else if (c != ' ' && c != '\r' && c != '\t') {
                    field += c;
                }
            }
            CtyFacts entity;
            entity.zone = std::atoi(header.c_str() + firstColon + 1);
            if (fields.size() >= 8) {
                entity.continent = fields[3];
                entity.prefix = fields[7];
                if (!entity.prefix.empty() && entity.prefix[0] == '*')
                    entity.prefix.erase(0, 1);
            }
            const size_t end = text.find(';', headerEnd);
            if (end == std::string::npos)
                break;
            std::string token;
            for (size_t i = headerEnd + 1; i <= end; ++i) {
                const char c = text[i];
                if (c == ',' || c == ';') {
                    addToken(token, entity);
                    token.clear();
                } else if (c != ' ' && c != '\r' && c != '\n' && c != '\t') {
                    token += c;
                }
            }
            at = end + 1;
        }
    }

    CtyFacts factsOf(const std::string& call) const
    {
        if (auto it = m_exact.find(call); it != m_exact.end())
            return it->second;
        for (size_t length = std::min<size_t>(call.size(), 12); length > 0; --length)
            if (auto it = m_prefixes.find(call.substr(0, length)); it != m_prefixes.end())
                return it->second;
        return {};
    }

    int zoneOf(const std::string& call) const { return factsOf(call).zone; }

private:
    void addToken(std::string token, CtyFacts facts)
    {
        if (token.empty())
            return;
        if (const size_t open = token.find('('); open != std::string::npos)
            facts.zone = std::atoi(token.c_str() + open + 1);
        if (const size_t open = token.find('{'); open != std::string::npos)
            facts.continent = token.substr(open + 1, token.find('}', open) - open - 1);
        token = token.substr(0, token.find_first_of("([<{~"));
        if (token.empty())
            return;
        if (token[0] == '=')
            m_exact.emplace(token.substr(1), std::move(facts));
        else
            m_prefixes.emplace(token, std::move(facts));
    }

    std::unordered_map<std::string, CtyFacts> m_exact, m_prefixes;
};

const CtyTable& ctyTable()
{
    static const CtyTable table;
    return table;
}

struct Band {
    int id;
    int segmentKhz, widthKhz;
};
constexpr Band kBands[] = {{1, 1800, 40}, {2, 3500, 60}, {3, 7000, 60}, {5, 14000, 70}, {7, 21000, 70}, {9, 28000, 100}};

// How a European station spreads its QSOs over the bands at a UTC hour: the low bands at
// night, the high bands by day.
std::array<double, 6> bandWeights(int hour)
{
    const double day = std::max(0.0, std::cos(2 * M_PI * (hour - 12) / 24.0));
    const double night = 1 - day;
    return {2 + 8 * night, 6 + 14 * night, 22 + 8 * night, 25 + 10 * day, 8 + 22 * day, 2 + 20 * day};
}

// The QSO times in order: a rush in the first hours, more by day than at night, and the
// operator's break in the second night.
std::vector<int64_t> qsoTimes(int count, std::mt19937& random)
{
    constexpr int kMinutes = kContestSeconds / 60;
    std::vector<double> cumulative(kMinutes);
    double total = 0;
    for (int m = 0; m < kMinutes; ++m) {
        const double hour = (m % 1440) / 60.0;
        double rate = 1 + std::exp(-m / 240.0) + 0.35 * std::cos(2 * M_PI * (hour - 13) / 24.0);
        if (m >= 27 * 60 && m < 27 * 60 + 90)
            rate = 0.05;
        total += rate;
        cumulative[size_t(m)] = total;
    }
    std::uniform_real_distribution<double> uniform(0, total);
    std::vector<int64_t> times(static_cast<size_t>(count));
    for (int64_t& t : times) {
        const auto minute = std::upper_bound(cumulative.begin(), cumulative.end(), uniform(random)) - cumulative.begin();
        t = kContestStart + 60 * std::min<int64_t>(minute, kMinutes - 1) + int64_t(random() % 60);
    }
    std::sort(times.begin(), times.end());
    return times;
}

void copyText(char* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

} // namespace

CtyFacts ctyFactsOf(const std::string& call) { return ctyTable().factsOf(call); }

const std::vector<std::string>& masterScpCalls()
{
    static const std::vector<std::string> calls = [] {
        std::vector<std::string> out;
        std::istringstream in(readAll(kMasterScpPath));
        for (std::string line; std::getline(in, line);) {
            line = line.substr(0, line.find_first_of(" \t\r"));
            if (!line.empty() && line[0] != '#' && line.size() <= 13)
                out.push_back(line);
        }
        return out;
    }();
    return calls;
}

namespace {

// The calls of masterScpCalls() numbered, the same call text under one number, so that
// the generator keeps what it knows of a call (its bands worked, its zone) in arrays.
struct CallNumbers {
    std::vector<int> ofMasterIndex; // per entry of masterScpCalls()
    size_t distinct = 0;
};

const CallNumbers& callNumbers()
{
    static const CallNumbers numbers = [] {
        CallNumbers n;
        std::unordered_map<std::string, int> seen;
        for (const std::string& call : masterScpCalls())
            n.ofMasterIndex.push_back(seen.emplace(call, int(seen.size())).first->second);
        n.distinct = seen.size();
        return n;
    }();
    return numbers;
}

} // namespace

std::vector<tagQSO_v4> realisticQsos(int count, uint32_t seed, int mostCalls)
{
    std::mt19937 random(seed);
    // The activity ranking: the MASTER.SCP calls in an order of the seed's, the n-th heard
    // in proportion to (n + 40)^-0.85. Fifty thousand QSOs then hold about 29,000
    // stations, two thirds of them worked once and the busiest on all six bands. A cut
    // ranking keeps the seed's order, so its calls are the busiest of the full one.
    const std::vector<std::string>& master = masterScpCalls();
    std::vector<const std::string*> ranked;
    for (const std::string& call : master)
        ranked.push_back(&call);
    if (ranked.empty())
        return {};
    std::shuffle(ranked.begin(), ranked.end(), random);
    if (mostCalls > 0 && size_t(mostCalls) < ranked.size())
        ranked.resize(size_t(mostCalls));
    std::vector<double> cumulative(ranked.size());
    double total = 0;
    for (size_t rank = 0; rank < ranked.size(); ++rank)
        cumulative[rank] = total += std::pow(double(rank + 40), -0.85);
    std::uniform_real_distribution<double> pick(0, total);
    const CtyTable& zones = ctyTable();
    const CallNumbers& numbers = callNumbers();
    auto numberOf = [&](const std::string* call) { return numbers.ofMasterIndex[size_t(call - master.data())]; };

    // Per hour of the day: the band weights, their pick, and the bands from the likeliest.
    struct HourBands {
        std::array<double, 6> weights;
        std::discrete_distribution<int> pick;
        std::array<int, 6> order {0, 1, 2, 3, 4, 5};
    };
    std::vector<HourBands> hours;
    for (int hour = 0; hour < 24; ++hour) {
        HourBands h {bandWeights(hour), {}, {0, 1, 2, 3, 4, 5}};
        h.pick = std::discrete_distribution<int>(h.weights.begin(), h.weights.end());
        std::stable_sort(h.order.begin(), h.order.end(), [&](int a, int b) { return h.weights[size_t(a)] > h.weights[size_t(b)]; });
        hours.push_back(std::move(h));
    }

    const std::vector<int64_t> times = qsoTimes(count, random);
    // Per call number: a bit per band index it is in the log on, and its zone (-1 not looked up).
    std::vector<uint8_t> workedBands(numbers.distinct, 0);
    std::vector<int> zoneOfNumber(numbers.distinct, -1);
    std::vector<int> numberOfQso(static_cast<size_t>(count));
    std::vector<tagQSO_v4> qsos(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        tagQSO_v4& q = qsos[size_t(i)];
        std::memset(&q, 0, sizeof q);
        const int64_t time = times[size_t(i)];
        const int hour = int((time / 3600) % 24);
        std::string call;
        int number = 0;
        int band = 0;
        if (i >= 10 && random() % 200 == 0) {
            // A dupe: a station of the last minutes called again on the same band.
            const size_t earlier = size_t(i - 1 - int(random() % 10));
            const tagQSO_v4& before = qsos[earlier];
            call = before.szLoggedCall;
            number = numberOfQso[earlier];
            band = int(std::find_if(std::begin(kBands), std::end(kBands), [&](const Band& b) { return b.id == before.nBandID; })
                       - std::begin(kBands));
        } else {
            HourBands& bands = hours[size_t(hour)];
            for (int attempt = 0; attempt < 50; ++attempt) {
                const size_t rank = size_t(std::upper_bound(cumulative.begin(), cumulative.end(), pick(random)) - cumulative.begin());
                const std::string* picked = ranked[std::min(rank, ranked.size() - 1)];
                call = *picked;
                number = numberOf(picked);
                band = bands.pick(random);
                // A station already in the log on that band is worked on another one, the
                // likeliest at this hour first.
                const uint8_t worked = workedBands[size_t(number)];
                bool found = !(worked & (1u << band));
                for (size_t k = 0; !found && k < bands.order.size(); ++k)
                    if (!(worked & (1u << bands.order[k]))) {
                        band = bands.order[k];
                        found = true;
                    }
                if (found)
                    break;
            }
        }
        workedBands[size_t(number)] |= uint8_t(1u << band);
        numberOfQso[size_t(i)] = number;
        int& zone = zoneOfNumber[size_t(number)];
        if (zone < 0)
            zone = std::clamp(zones.zoneOf(call), 0, 99);
        const Band& b = kBands[band];
        q.nSerialSent = 1;
        q.nBandID = b.id;
        q.nModeID = 0;
        const time_t t = time_t(time);
        std::tm utc {};
        gmtime_r(&t, &utc);
        std::snprintf(q.szTime, sizeof q.szTime, "%02d:%02d", utc.tm_hour, utc.tm_min);
        q.lgmtTime = time;
        copyText(q.szLoggedCall, sizeof q.szLoggedCall, call);
        copyText(q.szRstSent, sizeof q.szRstSent, "599");
        char received[16];
        std::snprintf(received, sizeof received, "599%02d", zone);
        copyText(q.szRcvd, sizeof q.szRcvd, received);
        q.dwFrequency = uint32_t((b.segmentKhz + int(random() % unsigned(b.widthKhz))) * 10 + int(random() % 10));
        copyText(q.szStationName, sizeof q.szStationName, "STN1");
        q.dwUniqueID = uint32_t(i + 1);
        q.wLogId = 7;
    }
    return qsos;
}

tagLOG_HEADER realisticHeader(const std::string& ownCall)
{
    tagLOG_HEADER h;
    std::memset(&h, 0, sizeof h);
    copyText(h.szVersion, sizeof h.szVersion, "4.60.0");
    copyText(h.szMyCall, sizeof h.szMyCall, ownCall);
    copyText(h.szMyGrid, sizeof h.szMyGrid, "JN18EU");
    h.nModeCategoryId = 0; // CW
    h.nCategoryId = 1;     // single operator
    h.nContestId = 200;    // CQ WW DX
    copyText(h.aszRunMessages[0], LOG_MESSAGE_SIZE, "CQ TEST");
    copyText(h.aszRunMessages[1], LOG_MESSAGE_SIZE, "599 14");
    h.nCwSpeed = 30;
    copyText(h.szStationName, sizeof h.szStationName, "STN1");
    return h;
}

namespace {

std::string logFile(const tagLOG_HEADER& header, const std::vector<tagQSO_v4>& qsos)
{
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(qsos.data()), qsos.size() * sizeof(tagQSO_v4));
    return bytes;
}

bool writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out.flush());
}

} // namespace

std::string stationLogFile(const std::string& station, const std::vector<tagQSO_v4>& qsos)
{
    tagLOG_HEADER header = realisticHeader();
    copyText(header.szStationName, sizeof header.szStationName, station);
    return logFile(header, qsos);
}

bool writeStationLog(const std::string& path, const std::string& station, const std::vector<tagQSO_v4>& qsos)
{
    return writeBytes(path, stationLogFile(station, qsos));
}

std::string realisticLogFile(int count, uint32_t seed, const std::string& ownCall)
{
    return logFile(realisticHeader(ownCall), realisticQsos(count, seed));
}

bool writeRealisticLog(const std::string& path, int count, uint32_t seed, const std::string& ownCall)
{
    return writeBytes(path, realisticLogFile(count, seed, ownCall));
}

} // namespace qxbench
