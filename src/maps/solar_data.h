// The WWV and WCY solar reports of the open log: one store per kind, sorted newest first,
// each appended to its own text file beside the log so the reports outlive the program.
// The WWV_ and WCY_ holders own one store each while a log is open and answer null (and
// drop new reports) while none is.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct tagSolarData {
    int64_t time;      // UTC seconds of the report's date and hour
    char station[10];  // the reporting station
    int SSN;
    int SFI;
    int A;
    int K;
    char comment[48];
};
static_assert(sizeof(tagSolarData) == 88);

// One hour of the 48-hour view: the report's index in the store (-1 for none) and whether
// the report is carried over a gap rather than valid for that hour.
struct tagSolarSlot {
    int index;
    int extrapolated;
};
constexpr int SOLAR_SLOTS = 48;

class CSolar {
public:
    CSolar() = default;
    virtual ~CSolar();
    CSolar(const CSolar&) = delete;
    CSolar& operator=(const CSolar&) = delete;

    void SetFileName(const std::string& path) { m_fileName = path; }
    const std::string& GetFileName() const { return m_fileName; }
    void SetTag(const std::string& tag) { m_tag = tag; }
    void SetHoursPerReport(int count) { m_hoursPerReport = count; }

    void AddData(int64_t time, const char* station, int sfi, int a, int k, int ssn, const char* comment);
    void LoadData();
    // False when the file could not be opened (the user has been told; nothing is kept).
    bool SaveData(const char* date, const char* hour, const char* station, const char* sfi, const char* a,
                  const char* k, const char* ssn, const char* comment);

    const tagSolarData* GetAt(int index) const;
    int GetCount() const { return int(m_reports.size()); }
    // At the reference time (the logged QSO the entry line shows, else now).
    const tagSolarData* GetLatest() const;
    void GetLast48Hours(tagSolarSlot* hours) const;
    // The same at a given UTC time.
    const tagSolarData* GetLatestAt(int64_t reference) const;
    void GetLast48HoursAt(int64_t reference, tagSolarSlot* hours) const;

private:
    int firstNotAfter(int64_t reference) const;

    std::string m_fileName;
    std::string m_tag;
    std::vector<tagSolarData*> m_reports;
    int m_hoursPerReport = 1;
};

// The time the solar view follows: the UTC time of the logged QSO under the entry line's
// cursor, or now while the new QSO is being entered.
int64_t SOLAR_referenceTime();

void WWV_open(const char* logPath);
void WWV_load();
void WWV_free();
void WWV_clearMap();
void WWV_add(const char* date, const char* hour, const char* station, const char* sfi, const char* a, const char* k,
             const char* ssn, const char* comment);
const tagSolarData* WWV_getLatest();
const tagSolarData* WWV_getAt(int index);
void WWV_getHourlyData(tagSolarSlot* hours);

void WCY_open(const char* logPath);
void WCY_load();
void WCY_free();
void WCY_add(const char* date, const char* hour, const char* station, const char* sfi, const char* a, const char* k,
             const char* ssn, const char* comment);
const tagSolarData* WCY_getLatest();
const tagSolarData* WCY_getAt(int index);
void WCY_getHourlyData(tagSolarSlot* hours);

// The A chart's scale for the largest A in view: its maximum and number of divisions.
void SOLAR_aScale(int largest, int& maximum, int& divisions);
