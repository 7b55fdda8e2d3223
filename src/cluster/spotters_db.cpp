/*
 * Answers where a spotting station is and how it lies from home, using two text databases in the
 * settings' extra folder. Loading turns each usable line into an entry keyed by call, with
 * position, distance and bearings worked out in advance, so a find is only a map lookup.
 * SPOTTERS_find needs SPOTTERS_load or a download first and asks the databases in table order, the
 * first hit winning. Each database owns its entries, so a pointer from a find dies at the next
 * load, download or free.
 */
#include "cluster/spotters_db.h"

#include "foundation/regexp/reg_exp.h"
#include "foundation/settings_store.h"
#include "platform/message_box.h"
#include "refdata/data_file_servers.h"
#include "refdata/download/download_http_file.h"
#include "refdata/locator.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

struct DatabaseKind {
    const char* file;
    const char* suffix;
    size_t tableSize;
};

// The order is shared with g_databases, and its positions are the index the SPOTTERS_ functions
// take.
const DatabaseKind kDatabases[] = {
    {"RBN_NODES.DAT", "-#", 1801},
    {"SPOTTERS.DAT", "", 220013},
};

std::array<std::unique_ptr<CSpotterDatabase>, 2> g_databases;

std::string upper(std::string text, size_t limit)
{
    // The minimum keeps resize from padding a short text with null characters.
    text.resize(std::min(text.size(), limit));
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

CSpotterDatabase::CSpotterDatabase(std::string path, std::string keySuffix, size_t tableSize)
    : m_path(std::move(path)), m_suffix(std::move(keySuffix))
{
    // Only a starting size: 220013 is capped to 4096, 1801 stays, and the map grows as needed.
    m_entries.reserve(std::min<size_t>(tableSize, 4096));
}

void CSpotterDatabase::Free()
{
    m_entries.clear();
    m_hasInfo = false;
}

void CSpotterDatabase::Load()
{
    // Emptied before the open, so a missing file leaves no old entries behind.
    Free();
    std::FILE* file = std::fopen(m_path.c_str(), "r");
    if (!file)
        return;
    m_hasInfo = TOOLS_readDataFileRelease(m_path, m_info);
    CRegExp locatorPattern("[A-R][A-R]\\d\\d([A-X][A-X])?");
    double homeLat = 0, homeLon = 0;
    // Distances and bearings are fixed against this home position; after it changes, only another
    // load updates them.
    LOCATOR_getHomePosition(&homeLat, &homeLon);
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        line[std::strcspn(line, "\r\n")] = '\0';
        if (!line[0] || line[0] == '!' || line[0] == '#')
            continue;
        char* save = nullptr;
        const char* callToken = strtok_r(line, " ,\t", &save);
        const char* locatorToken = callToken ? strtok_r(nullptr, " ,\t", &save) : nullptr;
        if (!callToken || !locatorToken)
            continue;
        const std::string call = upper(callToken, 14);
        // Cut before the check, so JO22AB12 is accepted as JO22AB, while JO22A fails because only
        // JO22 matches.
        std::string locator = upper(locatorToken, 6);
        // The whole token must be a square or a subsquare.
        if (!locatorPattern.Match(locator) || locatorPattern.GetGroup(0) != locator)
            continue;
        // Subsquare LL touches the middle of the square, so a four-character locator is placed
        // near its centre.
        if (locator.size() == 4)
            locator += "LL";
        auto spotter = std::make_unique<CSpotter>();
        // The zero fill also terminates szCall, whose last byte strncpy leaves alone.
        std::memset(spotter.get(), 0, sizeof(CSpotter));
        std::strncpy(spotter->szCall, call.c_str(), sizeof spotter->szCall - 1);
        LOCATOR_toLatLong(locator.c_str(), &spotter->dLatitude, &spotter->dLongitude);
        int bearing = 0, distance = 0;
        LOCATOR_distanceAndBearingFromHome(locator.c_str(), &bearing, &distance, 0);
        spotter->nDistance = distance;
        spotter->nBearing = bearing;
        // The plain reciprocal: 300 gives 480 % 360 = 120. The great-circle bearing from the
        // spotter to home can differ, so it is computed separately below.
        spotter->nReverseBearing = (bearing + 180) % 360;
        int back = 0, ignored = 0;
        LOCATOR_distanceAndBearing(spotter->dLatitude, spotter->dLongitude, homeLat, homeLon, &back, &ignored, 0);
        spotter->nBearingBack = back;
        // A call listed twice keeps its last line.
        m_entries[call] = std::move(spotter);
    }
    std::fclose(file);
}

const CSpotter* CSpotterDatabase::Find(const char* call) const
{
    if (!call)
        return nullptr;
    const size_t n = std::strlen(call);
    // The length test comes first so the tail pointer can't start before the call. With suffix -#,
    // N0CALL-# passes and N0CALL is refused.
    if (n < m_suffix.size() || std::strcmp(call + n - m_suffix.size(), m_suffix.c_str()) != 0)
        return nullptr;
    // The suffix stays part of the key, and the match is exact: keys are upper case, so a
    // lower-case call finds nothing.
    const auto it = m_entries.find(call);
    return it == m_entries.end() ? nullptr : it->second.get();
}

int CSpotterDatabase::Download()
{
    const std::string base = SPOTTERS_getDownloadBase();
    if (base.empty()) {
        platform::messageBox(DATAFILES_notConfiguredText(DATAFILES_SPOTTERS), "Quoxtera",
                             platform::MB_OK | platform::MB_ICONWARNING);
        return 0;
    }
    const size_t slash = m_path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
    CDownloadHttpFile http;
    // The name is appended directly, so the base must end with its own separator. A failed
    // download returns before Load, keeping the entries in memory.
    if (!http.Download((base + name).c_str(), m_path.c_str(), 0, 0, 0))
        return 0;
    Load();
    return 1;
}

void SPOTTERS_load()
{
    const std::string folder = QxSettings().GetExtraPath();
    for (size_t i = 0; i < g_databases.size(); ++i) {
        g_databases[i] = std::make_unique<CSpotterDatabase>(folder + kDatabases[i].file, kDatabases[i].suffix,
                                                            kDatabases[i].tableSize);
        g_databases[i]->Load();
    }
}

void SPOTTERS_free()
{
    for (auto& db : g_databases)
        db.reset();
}

const CSpotter* SPOTTERS_find(const char* call)
{
    for (const auto& db : g_databases)
        if (db)
            if (const CSpotter* s = db->Find(call))
                return s;
    return nullptr;
}

int SPOTTERS_getCount(int index)
{
    // -1 marks a bad index, while 0 also covers a database not created yet.
    if (index < 0 || index > 1)
        return -1;
    return g_databases[size_t(index)] ? g_databases[size_t(index)]->GetCount() : 0;
}

const tagDATA_FILE_RELEASE* SPOTTERS_getFileInfo(int index)
{
    if (index < 0 || index > 1 || !g_databases[size_t(index)])
        return nullptr;
    return g_databases[size_t(index)]->GetFileInfo();
}

int SPOTTERS_download(int index)
{
    if (index < 0 || index > 1)
        return 0;
    // Lets a download work before SPOTTERS_load; if it fails, the new database stays in place,
    // empty.
    if (!g_databases[size_t(index)]) {
        const DatabaseKind& k = kDatabases[index];
        g_databases[size_t(index)] =
            std::make_unique<CSpotterDatabase>(QxSettings().GetExtraPath() + k.file, k.suffix, k.tableSize);
    }
    return g_databases[size_t(index)]->Download();
}

std::string SPOTTERS_getDownloadBase()
{
    return DATAFILES_address(DATAFILES_SPOTTERS);
}
