/*
 * Holds the helpers on which the contest rule sets of this family build. They turn fixed-size
 * header and QSO fields into strings without reading past their end, recognise a DOK by its form
 * and point to the received information field. AverageQsos extends the HF average with RTTY.
 */
#include "foundation/text_utils.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "rules/it_de_gb/rules_it_de_gb.h"
#include "rules/points_tally.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "rules/summary_counts_access.h"

#include <cctype>
#include <cstring>

namespace {
constexpr unsigned kMiscInfoField = 123; // offset of the received information field in the QSO record
}

std::string CRulesIdgSummary::SentExchange() const
{
    if (!pHeader)
        return {};
    return std::string(pHeader->szSentExchange, strnlen(pHeader->szSentExchange, sizeof pHeader->szSentExchange));
}

std::string CRulesIdgSummary::MiscOf(const tagQSO_v4* qso)
{
    return std::string(qso->szMiscInfo, strnlen(qso->szMiscInfo, sizeof qso->szMiscInfo));
}

const std::vector<unsigned>* CRulesIdgSummary::MiscField(const tagQSO_v4* qso)
{
    // The member vector is reused, so a pointer from an earlier call shows the latest result;
    // empty means there is nothing to point to.
    aExchangeFields.clear();
    if (qso && qso->szLoggedCall[0] && qso->szMiscInfo[0])
        aExchangeFields.push_back(kMiscInfoField);
    return &aExchangeFields;
}

bool CRulesIdgSummary::IsOwnCall(const tagQSO_v4* qso) const
{
    return std::strncmp(qso->szLoggedCall, szOwnCall, sizeof szOwnCall) == 0;
}

bool CRulesIdgSummary::IsDokSyntax(const char* text)
{
    if (!text || std::strlen(text) < 2 || std::strcmp(text, "NM") == 0)
        return false;
    for (const char* p = text; *p; ++p)
        if (std::isalpha(static_cast<unsigned char>(*p)))
            return true;
    return false;
}

CRules::Found CRulesIdgSummary::Yes() { return &m_yes; }

int CRulesIdgSummary::AverageQsos(int band, int mode)
{
    const int qsos = CRulesHfSummary::AverageQsos(band, mode);
    // Both flags must be set for the RTTY count to be added.
    return m_mixedAverage && m_rttyAverage ? qsos + SUMMARY_getQsoCount(band, QX_MODE_RTTY) : qsos;
}
