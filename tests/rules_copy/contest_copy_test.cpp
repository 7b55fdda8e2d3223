// A contest is its row in contest_list.h and its rule set's class: a copy of it under an id
// no row has, made of these two alone, shows the user exactly what the contest does (its
// score and multipliers, its entry line, its default messages, its Cabrillo and ADIF
// files). A fact of a contest kept anywhere else by its id makes the copy differ. One test
// per contest of the list.
#include "contest_description.h"

#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"
#include "rules/rules_factory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using copytest::ContestDescription;

// Above every id of the list, and one of its own per contest: the whole suite may run in
// one process.
int spareIdFor(int contestId) { return 100000 + contestId; }

class ContestCopy : public ContestDescription, public ::testing::WithParamInterface<int> {};

TEST_P(ContestCopy, BehavesAsItsOriginal)
{
    const int original = GetParam();
    const int copy = spareIdFor(original);
    ASSERT_EQ(RULES_findDxpeditionKind(copy), -1);
    ASSERT_EQ(RULES_copyContest(copy, original), 1);
    const std::string expected = describe(original);
    EXPECT_NE(expected.find("opened 1"), std::string::npos) << "no station opens a log of the contest";
    EXPECT_EQ(describe(copy), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryContest, ContestCopy, ::testing::ValuesIn(copytest::everyContest()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Id" + std::to_string(info.param); });

} // namespace
