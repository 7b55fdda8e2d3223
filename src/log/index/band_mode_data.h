// Marks per call and contest band x mode cell, kept by the scoring rules from their QSO
// hooks: how many of a call's band and mode cells hold a QSO.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct tagQSO_v4;

class CBandModeData {
public:
    // Sized from the contest's band and mode lists as they are now.
    CBandModeData();
    virtual ~CBandModeData() = default;

    void Mark(const tagQSO_v4* qso);
    void Unmark(const tagQSO_v4* qso);
    // Cells of the call above 0, over every band position with band -1 and every mode
    // position with mode -1; 0 for an empty or unknown call or a band or mode outside.
    int CountMarked(const char* call, int band, int mode) const;
    // Cell of a band and mode; -1 when either is not the contest's.
    int GetCell(int band, int mode) const;

private:
    std::unordered_map<std::string, std::vector<int8_t>> m_calls;
    int m_bands;
    int m_modes;
    int m_cells;
};
