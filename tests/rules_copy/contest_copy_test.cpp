// A contest is its row in contest_list.h and its rule set's class: a copy of it under an id
// no row has, made of these two alone, shows the user exactly what the contest does (its
// score and multipliers, its entry line, its default messages, its Cabrillo and ADIF
// files). A fact of a contest kept anywhere else by its id, or read from one of its names,
// makes the copy differ: the copy carries names of its own, which its description gives back
// as the original's before the two are compared. One test per contest of the list.
#include "contest_description.h"

#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"
#include "rules/contest_names.h"
#include "rules/rules_factory.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

using copytest::ContestDescription;

// Above every id of the list, and one of its own per contest: the whole suite may run in
// one process.
int spareIdFor(int contestId) { return 100000 + contestId; }

// The text with every occurrence of from made to.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = 0; !from.empty() && (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// A new name of the original's length and shape: its letters and digits become letters of an
// alphabet no other name holds, chosen by the copy's id (two copies of one shape differ); its
// blanks and hyphens stay (a wrapped header line wraps alike, a stem stays a stem), and so do
// the mode words the Cabrillo import reads from the CONTEST line of a file whose contest it
// asks for.
std::string lookalike(const std::string& name, const char* alphabet, int id)
{
    std::string out = name;
    const std::string digits = std::to_string(id);
    const size_t size = std::strlen(alphabet);
    for (size_t i = 0, n = 0; i < out.size(); ++i) {
        bool modeWord = false;
        for (const char* word : {"RTTY", "SSB", "CW"})
            if (name.compare(i, std::strlen(word), word) == 0) {
                i += std::strlen(word) - 1;
                modeWord = true;
                break;
            }
        if (!modeWord && std::isalnum(static_cast<unsigned char>(out[i]))) {
            out[i] = alphabet[(size_t(digits[n % digits.size()] - '0') + n) % size];
            ++n;
        }
    }
    return out;
}

class ContestCopy : public ContestDescription, public ::testing::WithParamInterface<int> {};

TEST_P(ContestCopy, BehavesAsItsOriginal)
{
    const int original = GetParam();
    const int copy = spareIdFor(original);
    ASSERT_EQ(RULES_findDxpeditionKind(copy), -1);
    const int row = RULES_findDxpeditionKind(original);
    const std::string text = RULES_getDxpeditionText(row, -1), name = RULES_getDxpeditionText(row, 0),
                      log = RULES_getDxpeditionText(row, 1);
    const std::string copyText = lookalike(text, "vjwqg", copy), copyName = lookalike(name, "zkhpd", copy),
                      copyLog = lookalike(log, "YFBTN", copy);
    tagCONTEST_NAMES names;
    names.text = copyText.c_str();
    names.name = copyName.c_str();
    names.log = copyLog.c_str();
    ASSERT_EQ(RULES_copyContest(copy, original, names), 1);
    const std::string expected = describe(original);
    EXPECT_NE(expected.find("opened 1"), std::string::npos) << "no station opens a log of the contest";
    std::string seen = describe(copy);
    seen = replaced(replaced(replaced(seen, copyText, text), copyName, name), copyLog, log);
    EXPECT_EQ(seen, expected);
}

INSTANTIATE_TEST_SUITE_P(EveryContest, ContestCopy, ::testing::ValuesIn(copytest::everyContest()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Id" + std::to_string(info.param); });

} // namespace
