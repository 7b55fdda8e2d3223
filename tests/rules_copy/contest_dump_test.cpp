// With QX_CONTEST_DUMP_DIR set, writes <dir>/<id>.txt for every contest of the list: what
// the contest shows of itself (contest_description.h). Two builds' folders compare contest
// by contest; without the variable the test does nothing.
#include "contest_description.h"

#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using ContestDump = copytest::ContestDescription;

TEST_F(ContestDump, WritesWhatEveryContestShows)
{
    const char* folder = std::getenv("QX_CONTEST_DUMP_DIR");
    if (!folder || !*folder)
        GTEST_SKIP() << "QX_CONTEST_DUMP_DIR is not set";
    for (int row = 0; row < RULES_getDxpeditionRowCount(); ++row) {
        const int id = RULES_getDxpeditionKey(row);
        if (id == QX_CONTEST_KIND_HEADING)
            continue;
        qxtest::writeFile(std::string(folder) + "/" + std::to_string(id) + ".txt", describe(id));
    }
}

} // namespace
