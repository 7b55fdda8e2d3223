// Which skimmer spots a display shows by the quality flag the skimmer network gave them
// ('V' valid, 'Q' QSY, 'B' busted, '?' unknown). Text form "VQB?", a "-" for a switch
// that is off. Phone contests have no skimmer spots: there the filter passes everything.
#pragma once
#include <string>

class CSpotQualityFilter {
public:
    CSpotQualityFilter() = default;
    void Parse(const std::string& text);
    std::string Format() const;
    int IsActive() const;
    int Accepts(char flag) const;
    void SetV(int on) { m_v = on ? 1 : 0; }
    void SetQ(int on) { m_q = on ? 1 : 0; }
    void SetB(int on) { m_b = on ? 1 : 0; }
    void SetUnknown(int on) { m_unknown = on ? 1 : 0; }
    int GetV() const { return m_v; }
    int GetQ() const { return m_q; }
    int GetB() const { return m_b; }
    int GetUnknown() const { return m_unknown; }

private:
    int m_v = 0, m_q = 0, m_b = 0, m_unknown = 0;
};
