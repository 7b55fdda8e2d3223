// Where spotters and skimmer nodes are: two small databases read from the extras folder
// ("RBN_NODES.DAT" for skimmer nodes, keyed with "-#", and "SPOTTERS.DAT"), each line a
// call and its locator; every entry carries its position and its distance and bearings
// from and to the own station. The files are downloaded from a base address that is a
// setting ([DxCluster] SpottersDownloadBase, empty by default: nothing is contacted).
#pragma once
#include "foundation/file_utils.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

struct CSpotter {
    char szCall[15];
    double dLatitude;
    double dLongitude;
    int32_t nDistance;       // km from the own station
    int32_t nBearing;        // from the own station
    int32_t nReverseBearing; // (bearing + 180) mod 360
    int32_t nBearingBack;    // from the spotter to the own station
};

class CSpotterDatabase {
public:
    CSpotterDatabase(std::string path, std::string keySuffix, size_t tableSize);
    // Frees the entries and reads the file again; a missing file leaves it empty.
    void Load();
    void Free();
    // Only a call ending with the key suffix is looked up (as a whole).
    const CSpotter* Find(const char* call) const;
    int GetCount() const { return int(m_entries.size()); }
    const tagDATA_FILE_RELEASE* GetFileInfo() const { return m_hasInfo ? &m_info : nullptr; }
    const std::string& GetPath() const { return m_path; }
    // Nonzero when the file was fetched and loaded.
    int Download();

private:
    std::string m_path, m_suffix;
    std::unordered_map<std::string, std::unique_ptr<CSpotter>> m_entries;
    tagDATA_FILE_RELEASE m_info {};
    bool m_hasInfo = false;
};

void SPOTTERS_load();
void SPOTTERS_free();
const CSpotter* SPOTTERS_find(const char* call);
// Entries of database 0 or 1; 0 without a database, -1 for another index.
int SPOTTERS_getCount(int index);
const tagDATA_FILE_RELEASE* SPOTTERS_getFileInfo(int index);
int SPOTTERS_download(int index);
// The base address the files are fetched from (ends with '/' when not empty).
std::string SPOTTERS_getDownloadBase();
