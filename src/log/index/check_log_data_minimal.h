// Stand-in for the log's multiplier index until the dupe and worked indexes land: QSOs
// filed under a key text with their band, mode and identity, in QSO-index order, with
// counts of distinct keys and an hourly statistics store. Only the operations the
// country-multiplier index uses; the full index replaces this file.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CCheckLogData {
public:
    struct Entry {
        int nQso;
        int nMode;
        int nBand;
        std::string szStationName;
        uint16_t wSync;
        uint32_t dwUniqueID;
    };

    void Init(int perMode, int perBand, int contestDays, int mergedModes);
    // Appends at the end of the key's entries (a log loading in order).
    void Add(const char* key, const Entry& entry);
    // Files the entry in QSO-index order.
    void Insert(const char* key, const Entry& entry);
    // Removes the entry of that key, mode, band and identity; its QSO index, or -1.
    int Remove(const char* key, int mode, int band, const char* station, uint16_t sync, uint32_t uniqueId);
    // QSO index of the key's first entry on the band and mode (as far as the index keeps
    // them apart), then of the next ones; -1 when there is none.
    int Find(const char* key, int mode, int band);
    int FindNext(const char* key, int mode, int band);
    int CountEntries(const char* key, int mode, int band) const;
    void ShiftAfterInsert(int n);
    void ShiftAfterDelete(int n);

    int GetBandCount(int band) const;
    int GetModeCount(int mode) const;
    int GetBandModeCount(int band, int mode) const;
    int IsPerMode() const { return m_perMode; }
    int IsPerBand() const { return m_perBand; }
    void SetPerMode(int on) { m_perMode = on; }
    void SetPerBand(int on) { m_perBand = on; }

    int BeginKeys();
    // Copies the next key (at most len characters) and returns its first QSO index; -1 at the end.
    int NextKey(char* out, int len);

    void StatsAdd(int hour, int day, int band, int mode, int count);
    void StatsRemove(int hour, int day, int band, int mode, int count);
    int StatsGet(int row, int band, int mode) const;
    int StatsGetCumulative(int row, int band, int mode) const;

private:
    bool Matches(const Entry& e, int mode, int band) const;
    int CountKeys(int band, int mode) const;
    int Stat(int row, int band, int mode) const;

    int m_perMode = 0, m_perBand = 0, m_days = 2;
    std::map<std::string, std::vector<Entry>> m_keys;
    std::string m_findKey;
    size_t m_findPos = 0;
    std::map<std::string, std::vector<Entry>>::const_iterator m_walk;
    std::vector<int> m_stats; // [row][band][mode]
};
