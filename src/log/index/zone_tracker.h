// The two zone trackers: which QSO first brings each zone (flag 8, or 0x10000 for the
// second tracker), which zone text is not a valid zone (0x20 / 0x20000), and the worked
// zones per band and mode with their hourly count of new zones. The rule set decides
// which entry field carries the zone, which QSOs take part and which texts are zones.
#pragma once
#include <cstdint>
#include <memory>

class CCheckLogData;
struct tagQSO_v4;

class CZone {
public:
    using KindCallback = int (*)();
    using QsoCallback = int (*)(const tagQSO_v4*);
    // May rewrite the key to its canonical spelling (the buffer holds 12 bytes).
    using TextCallback = int (*)(char*);
    using NormaliserCallback = void (*)(char*);

    CZone(KindCallback kind, QsoCallback qualifies, TextCallback valid, NormaliserCallback normalise, uint32_t newBit,
          uint32_t invalidBit);
    virtual ~CZone();

    void Init(int perMode, int perBand);
    CCheckLogData* GetIndex() const { return m_index.get(); }
    // The zone text of the QSO (at most 8 characters) into a 9-character buffer the
    // caller zeroed; its first character (0: no key).
    int GetZoneKey(const tagQSO_v4* qso, char* key) const;
    int AddQso(int index, tagQSO_v4* qso, int insert, int append);
    void RemoveQso(tagQSO_v4* qso, int index);
    int FindQso(const tagQSO_v4* qso);
    int FindQsoInMode(const tagQSO_v4* qso, int mode);
    int IsNewZone(const tagQSO_v4* qso);
    int IsNotWorked(const char* text, int mode, int band);
    int IsWorkedAtMostOnce(const char* text, int mode, int band);
    int CountQsos(const char* text, int mode, int band);

private:
    // The indexed key of a QSO: 1 with key filled, 0 when it gives none (invalid: the
    // zone text is not a valid zone).
    int MakeKey(const tagQSO_v4* qso, char* key, bool* invalid) const;

    std::unique_ptr<CCheckLogData> m_index;
    KindCallback m_kind;
    QsoCallback m_qualifies;
    TextCallback m_valid;
    NormaliserCallback m_normalise;
    uint32_t m_newBit;
    uint32_t m_invalidBit;
};

void ZONE_init(int perMode, int perBand);
void ZONE_free();
int ZONE_addQso(int index, tagQSO_v4* qso, int insert, int append);
void ZONE_removeQso(tagQSO_v4* qso, int index);
int ZONE_getZoneKey(const tagQSO_v4* qso, char* key);
int ZONE_findQso(const tagQSO_v4* qso);
int ZONE_findQsoInMode(const tagQSO_v4* qso, int mode);
int ZONE_isNewZone(const tagQSO_v4* qso);
int ZONE_isNotWorked(const char* text, int mode, int band);
int ZONE_isWorkedAtMostOnce(const char* text, int mode, int band);
int ZONE_countQsos(const char* text, int mode, int band);
int ZONE_getBandCount(int band);
int ZONE_getBandModeCount(int band, int mode);
int ZONE_getModeCount(int mode);
int ZONE_beginIteration();
// Next worked zone on (mode, band), or any with mode -1: 1 with the zone copied.
int ZONE_getNextWorked(int mode, int band, char* zone);
int ZONE_isZonePerBand();
int ZONE_isZonePerMode();
void ZONE_setZonePerBand(int flag);
void ZONE_setZonePerMode(int flag);
int ZONE_getStatsUpTo(int row, int band, int mode);
int ZONE_getStatsInHour(int row, int band, int mode);

void ZONE2_init(int perMode, int perBand);
void ZONE2_free();
int ZONE2_addQso(int index, tagQSO_v4* qso, int insert, int append);
void ZONE2_removeQso(tagQSO_v4* qso, int index);
int ZONE2_getZoneKey(const tagQSO_v4* qso, char* key);
int ZONE2_findQso(const tagQSO_v4* qso);
int ZONE2_isNewZone(const tagQSO_v4* qso);
int ZONE2_isNotWorked(const char* text, int mode, int band);
int ZONE2_isWorkedAtMostOnce(const char* text, int mode, int band);
int ZONE2_countQsos(const char* text, int mode, int band);
int ZONE2_getBandCount(int band);
int ZONE2_getBandModeCount(int band, int mode);
int ZONE2_isZonePerMode();
int ZONE2_getStatsUpTo(int row, int band, int mode);
int ZONE2_getStatsInHour(int row, int band, int mode);
