// A contest is its row in contest_list.h and its rule set's class: a copy of it under an id
// no row has, made of these two alone, shows the user exactly what the contest does (its
// score and multipliers, its entry line, its default messages, its Cabrillo and ADIF
// files). A fact of a contest kept anywhere else by its id, or read from one of its names,
// makes the copy differ: the copy carries names of its own, which its files must write as
// its row holds them, and which its description gives back as the original's before the two
// are compared. One test per contest of the list.
#include "contest_description.h"
#include "every_contest.h"

#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"
#include "rules/contest_names.h"
#include "rules/rules_factory.h"
#include "rules/rules_tables.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <utility>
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

// Where two descriptions part: the section and the first lines that differ, with a few
// lines before them; a whole description runs to thousands of lines.
std::string firstDifference(const std::string& seen, const std::string& expected)
{
    std::istringstream a(seen), b(expected);
    std::vector<std::string> before;
    std::string section;
    for (int line = 1;; ++line) {
        std::string x, y;
        const bool moreA = bool(std::getline(a, x)), moreB = bool(std::getline(b, y));
        if (!moreA && !moreB)
            return "";
        if (moreA != moreB || x != y) {
            std::ostringstream out;
            out << "the copy's description parts from the original's at line " << line << " (" << section << "):\n";
            for (const std::string& kept : before)
                out << "    " << kept << "\n";
            out << "  copy:     " << (moreA ? x : "<end>") << "\n";
            out << "  original: " << (moreB ? y : "<end>") << "\n";
            for (int more = 0; more < 3 && std::getline(a, x) && std::getline(b, y); ++more)
                out << "  then copy:     " << x << "\n  then original: " << y << "\n";
            return out.str();
        }
        if (x.rfind("=== ", 0) == 0 || x.rfind("--- ", 0) == 0)
            section = x;
        before.push_back(x);
        if (before.size() > 4)
            before.erase(before.begin());
    }
}

// The CONTEST line of the Cabrillo file of each section of a description ("=== name"), by the
// section's name ("" where its file has none).
std::map<std::string, std::string> cabrilloContestLines(const std::string& description)
{
    std::map<std::string, std::string> names;
    std::istringstream in(description);
    std::string section;
    bool inCabrillo = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("=== ", 0) == 0) {
            section = line.substr(4);
            names[section];
            inCabrillo = false;
        } else if (line.rfind("--- ", 0) == 0) {
            inCabrillo = line == "--- .log";
        } else if (inCabrillo && names[section].empty() && line.rfind("CONTEST:", 0) == 0) {
            names[section] = line.substr(line.find_first_not_of(' ', 8));
        }
    }
    return names;
}

class ContestCopy : public ContestDescription, public ::testing::WithParamInterface<int> {};

TEST_P(ContestCopy, BehavesAsItsOriginal)
{
    const int original = GetParam();
    const int copy = spareIdFor(original);
    ASSERT_EQ(RULES_findDxpeditionKind(copy), -1);
    const int row = RULES_findDxpeditionKind(original);
    // The log name of a CW log and of a log in any other mode: one name, or two where the
    // sponsor names the modes apart.
    const std::string text = RULES_getDxpeditionText(row, -1), name = RULES_getDxpeditionText(row, 0),
                      log = RULES_getCabrilloContestName(original, QX_MODECATEGORY_CW),
                      logOther = RULES_getCabrilloContestName(original, QX_MODECATEGORY_PHONE);
    const std::string copyText = lookalike(text, "vjwqg", copy), copyName = lookalike(name, "zkhpd", copy),
                      copyLog = lookalike(log, "YFBTN", copy), copyLogOther = lookalike(logOther, "YFBTN", copy);
    tagCONTEST_NAMES names;
    names.text = copyText.c_str();
    names.name = copyName.c_str();
    names.log = copyLog.c_str();
    names.logOtherModes = copyLogOther.c_str();
    ASSERT_EQ(RULES_copyContest(copy, original, names), 1);
    const std::string expected = describe(original);
    EXPECT_NE(expected.find("opened 1"), std::string::npos) << "no station opens a log of the contest";
    std::string seen = describe(copy);

    // The copy's files name the copy as its own row does, whatever the original's names.
    const std::map<std::string, std::string> written = cabrilloContestLines(seen);
    ASSERT_EQ(describedModes.size(), stationCount());
    for (size_t station = 0; station < stationCount(); ++station) {
        const int mode = describedModes[station];
        const auto found = written.find(stationName(station));
        ASSERT_NE(found, written.end()) << stationName(station);
        if (mode < 0 || found->second.empty())
            continue;
        std::string own = mode == QX_MODECATEGORY_CW ? copyLog : copyLogOther;
        if (!own.empty() && own.back() == '-')
            own += RULES_getModeCategoryText(RULES_findModeCategory(mode), 1);
        EXPECT_EQ(found->second, own) << stationName(station) << ": the Cabrillo CONTEST name is not the copy's row's";
    }

    for (const auto& [from, to] : {std::pair{copyText, text}, std::pair{copyName, name},
                                   std::pair{copyLogOther, logOther}, std::pair{copyLog, log}})
        seen = replaced(seen, from, to);
    EXPECT_TRUE(seen == expected) << firstDifference(seen, expected);
}

INSTANTIATE_TEST_SUITE_P(EveryContest, ContestCopy, ::testing::ValuesIn(qxtest::everyContest()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Id" + std::to_string(info.param); });

} // namespace
