/*
 * Keeps four switches, one per quality flag, converts them to and from a four-character text and
 * tests a spot's flag against them.
 */
#include "radio/spot_quality_filter.h"

#include "log/file/log_accessors.h"

namespace {
constexpr int kModeCategoryPhone = 1;
}

void CSpotQualityFilter::Parse(const std::string& text)
{
    // Text of another length leaves all switches off. Letters count at any position: "Q---" is
    // read as Q and formatted as "-Q--".
    m_v = m_q = m_b = m_unknown = 0;
    if (text.size() != 4)
        return;
    for (char c : text) {
        if (c == 'V')
            m_v = 1;
        else if (c == 'Q')
            m_q = 1;
        else if (c == 'B')
            m_b = 1;
        else if (c == '?')
            m_unknown = 1;
    }
}

std::string CSpotQualityFilter::Format() const
{
    std::string text = "----";
    if (m_v)
        text[0] = 'V';
    if (m_q)
        text[1] = 'Q';
    if (m_b)
        text[2] = 'B';
    if (m_unknown)
        text[3] = '?';
    return text;
}

int CSpotQualityFilter::IsActive() const { return LOG_getModeCategoryId() != kModeCategoryPhone ? 1 : 0; }

int CSpotQualityFilter::Accepts(char flag) const
{
    if (!IsActive())
        return 1;
    switch (flag) {
    case 'V': return m_v;
    case 'Q': return m_q;
    case 'B': return m_b;
    case '?': return m_unknown;
    // A flag outside the four, such as 0 for none, passes.
    default: return 1;
    }
}
