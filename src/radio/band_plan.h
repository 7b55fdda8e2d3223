// Band plans: for every band and mode the frequency segment that belongs to that mode.
// Ten plans, 0 to 9, live in the settings (sections "BandPlan%d": Title, BandPlanAsFilter
// and one "B%02d" line of eight "low-high" pairs per band, 100 Hz units); plan 0,
// "Default", is made on first use from MODE.DAT in the configuration folder or from the
// built-in segments. The log's plan is the current plan while the log is open; it answers
// which mode a frequency belongs to, for the contest's bands and modes only.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

constexpr int BANDPLAN_COUNT = 10;
constexpr int BANDPLAN_BANDS = 28;
constexpr int BANDPLAN_MODES = 8;

struct tagBAND_SEGMENT {
    uint32_t low = 0;
    uint32_t high = 0;
};

class CBandPlan {
public:
    CBandPlan() = default;
    virtual ~CBandPlan() = default;

    // 0: plan n loaded (or plan 0 created). 1: n above 9 (nothing changes) or plan n does
    // not exist (the object then holds plan 0).
    int Load(int n);
    // Writes the object as plan n (nothing for n above 9); an empty title removes the plan.
    void Save(int n) const;
    // The segments of MODE.DAT; 1 (segments left empty) when the file cannot be read.
    int LoadModeDat();
    // The ranges of a MODE.DAT text; LoadModeDat reads the file through it.
    void ReadModeDat(std::istream& in);
    // One settings line "B%02d": eight "low-high" entries in mode order.
    void ReadBandLine(const std::string& line);
    // Plan 0 from MODE.DAT or the built-in segments, titled "Default", saved.
    void CreateDefaultPlan();

    // Stored in the slot of low's band; ignored unless low and high lie in one band and
    // low <= high.
    void SetSegment(uint32_t low, uint32_t high, int mode);
    void ClearSegment(int band, int mode);
    void ClearAll();
    const tagBAND_SEGMENT* GetSegment(int band, int mode) const;

    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    int IsFilter() const { return m_filter; }
    void SetFilter(int flag) { m_filter = flag ? 1 : 0; }

    // The lowest contest mode whose segment holds the frequency, -1 when none (or the
    // frequency's band is not a contest band).
    int FindMode(uint32_t frequency) const;

private:
    std::optional<tagBAND_SEGMENT> m_segments[BANDPLAN_BANDS][BANDPLAN_MODES];
    std::string m_title;
    int m_filter = 0;
};

// The settings section of plan n: "BandPlan%d".
std::string BANDPLAN_sectionName(int n);
// The stored title of plan n, empty when the plan does not exist.
std::string BANDPLAN_readTitle(int n);
// The name a plan is shown under: its title, "Default" for plan 0 (made first when
// missing), else "Band plan %d".
std::string BANDPLAN_caption(int n);

// Loads plan 0 into a scratch object, so that it exists in the settings.
void BANDPLAN_ensureDefaultPlan();
void BANDPLAN_unloadCurrentPlan();
// Makes the current plan and loads plan n into it; returns what CBandPlan::Load returned.
int BANDPLAN_loadCurrentPlan(int n);
void BANDPLAN_select(int n);
// The current plan's mode of a frequency (100 Hz units); -1 without a current plan.
int BANDPLAN_getModeOfFrequency(uint32_t frequency);
int BANDPLAN_isFilter();

// A frequency (100 Hz units) shown in kHz with one decimal: "14025.0".
std::string BANDPLAN_khzText(uint32_t units);
// A frequency typed in kHz ("14025.5", "+2", "-1.5") in 100 Hz units, truncated toward
// zero; text that does not begin with a number is 0.
int64_t BANDPLAN_khzTextToUnits(const char* text);
