// The contests of the list, for tests parameterised over every contest: one test each, as a
// test of them all outgrows any time bound on a loaded machine.
#pragma once
#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"
#include "rules/contest_names.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace qxtest {

// The id of every contest of the list, headings left out.
inline std::vector<int> everyContest()
{
    std::vector<int> ids;
    for (int row = 0; row < RULES_getDxpeditionRowCount(); ++row)
        if (RULES_getDxpeditionKey(row) != QX_CONTEST_KIND_HEADING)
            ids.push_back(RULES_getDxpeditionKey(row));
    return ids;
}

// A test's name for a contest id: its short name (letters and digits) and the id.
inline std::string contestTestName(const ::testing::TestParamInfo<int>& info)
{
    std::string name = RULES_getContestShortName(info.param);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name + "_" + std::to_string(info.param);
}

} // namespace qxtest
