// Every box the contest settings require is read: what the station typed in it goes out in
// a default message or in a file written for the sponsor. A box that OK demands and nothing
// reads makes the station type a value that is lost (the Sweepstakes and NAQP second
// exchange, the NAC exchange beside the locator). Every contest, in CW and in RTTY; the box
// counts as read when one station of a list of countries (the contest's home stations send
// what others do not) finds its value in the expanded Run and S&P messages, the Cabrillo
// file or the ADIF file.
#include "contest_description.h"
#include "every_contest.h"

#include "keying/cw/morse_keyer.h"
#include "keying/cw_message_store.h"
#include "keying/keyer.h"
#include "log/entry_fields.h"
#include "log/file/log_file.h"
#include "output/makelog.h"
#include "rules/config/contest_settings_form.h"
#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "station/entry_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace ceeutest;

// A value for each box that no contest writes by itself.
const char* const kExchange = "QXEXCH";
const char* const kSecond = "QXTWO";
const char* const kPower = "QXPWR";
const char* const kGrid = "AR09XA";

// Home stations of the contests' countries, the most common first.
const char* const kCalls[] = {"K1XYZ",  "DL1XYZ", "F5XYZ",  "G3XYZ",  "I2XYZ",  "VE3XYZ", "SP5XYZ", "OK1XYZ",
                              "OM3XYZ", "HA5XYZ", "LZ1XYZ", "YO3XYZ", "YU1XYZ", "9A2XYZ", "UR5XYZ", "UA3XYZ",
                              "EA4XYZ", "ON4XYZ", "PA3XYZ", "HB9XYZ", "LY2XYZ", "OH2XYZ", "SM5XYZ", "LA5XYZ",
                              "OZ5XYZ", "ES5XYZ", "YL2XYZ", "JA1XYZ", "BY1XYZ", "EI5XYZ", "GI4XYZ", "PY2XYZ",
                              "OE1XYZ", "S51XYZ", "CT1XYZ", "SV1XYZ", "4X1XYZ", "UA9XYZ", "VK2XYZ", "ZS6XYZ"};

class ContestBoxes : public copytest::ContestDescription {
protected:
    // What the station's log sends and writes: its default messages expanded, its Cabrillo
    // and ADIF files; empty when no log of the contest opens for it.
    std::string output(const Station& s)
    {
        const std::string path = dir.file("BOXES.qx4");
        qxtest::writeFile(path, withSecond(logBytes(s, {})));
        if (LOG_openLog(path, 1) != 1) {
            LOG_openLog("", 1);
            return std::string();
        }
        const int band = RULES_getBand(0);
        const int mode = s.modeCategory == QX_MODECATEGORY_RTTY ? RTTY : CW;
        LOG_openLog("", 1);
        qxtest::writeFile(path, withSecond(logBytes(s, {{"W1AW", band, mode, RULES_getDefaultFrequency(band, mode),
                                                          "599001", 0}})));
        if (LOG_openLog(path, 1) != 1) {
            LOG_openLog("", 1);
            return std::string();
        }
        LOG_setupEntryFields();
        std::string out;
        {
            CKeyer keyer;
            CMorseKeyer* cw = keyer.SetMode(0);
            for (int set : {MORSEMSG_SET_RUN, MORSEMSG_SET_SP})
                for (int slot = 0; slot < MORSEMSG_SLOT_COUNT; ++slot) {
                    const std::string text = MORSEMSG_getText(slot, set);
                    out += (cw ? cw->ExpandMessage(-1, 0, 0, 0, &text) : text) + "\n";
                }
        }
        const std::string base = dir.file("BOXES");
        tagADIF_OPTIONS adif;
        tagCABRILLO_OPTIONS cabrillo;
        MAKELOG_do(base, MAKELOG_CABRILLO | MAKELOG_ADIF, &adif, nullptr, nullptr, &cabrillo, nullptr, nullptr, nullptr);
        for (const char* ext : {".log", ".adi"}) {
            out += qxtest::readFile(base + ext);
            std::remove((base + ext).c_str());
        }
        LOG_openLog("", 1);
        return out;
    }
    // The second exchange is not a column of the fixture's station.
    static std::string withSecond(std::string bytes)
    {
        constexpr size_t kSecondExchange = 41;
        std::memcpy(&bytes[kSecondExchange], kSecond, std::strlen(kSecond));
        return bytes;
    }
};

struct ContestBoxesOfEachContest : ContestBoxes, ::testing::WithParamInterface<int> {};

TEST_P(ContestBoxesOfEachContest, EveryBoxTheSettingsRequireIsSentOrWritten)
{
    const int contest = GetParam();
    std::set<int> seen;
    for (int chosen : {QX_MODECATEGORY_CW, QX_MODECATEGORY_RTTY}) {
        CContestSettings form;
        form.nContestId = contest;
        form.nModeCategory = chosen;
        form.OnContestChanged();
        if (!seen.insert(form.nModeCategory).second)
            continue;
        std::map<std::string, const char*> required; // box name -> its value
        if (form.flags.nExchangeRequired)
            required[form.GetBoxName(IDC_CS_EXCHANGE)] = kExchange;
        if (form.flags.nExchange2Required)
            required[form.GetBoxName(IDC_CS_EXCHANGE2)] = kSecond;
        if (form.flags.nGridRequired)
            required[form.GetBoxName(IDC_CS_GRID)] = kGrid;
        if (CONTESTCFG_requiresPowerText(contest))
            required[form.GetBoxName(IDC_CS_POWER)] = kPower;
        std::set<std::string> unread;
        for (const auto& [name, value] : required)
            unread.insert(name);
        for (const char* call : kCalls) {
            if (unread.empty())
                break;
            Station s;
            s.call = call;
            s.contest = contest;
            s.modeCategory = form.nModeCategory;
            s.sent = kExchange;
            s.powerText = kPower;
            s.grid = kGrid;
            const std::string out = output(s);
            for (const auto& [name, value] : required)
                if (out.find(value) != std::string::npos)
                    unread.erase(name);
        }
        for (const std::string& name : unread)
            ADD_FAILURE() << RULES_getContestShortName(contest) << " (" << contest << ") in mode category "
                          << form.nModeCategory << ": what \"" << name << "\" holds is sent or written nowhere";
    }
}

// The test above finds something to check: most contests require a box.
TEST(ContestBoxesOfTheList, MostContestsRequireABoxInSomeModeCategory)
{
    int requiring = 0;
    for (int contest : qxtest::everyContest())
        for (int chosen : {QX_MODECATEGORY_CW, QX_MODECATEGORY_RTTY}) {
            CContestSettings form;
            form.nContestId = contest;
            form.nModeCategory = chosen;
            form.OnContestChanged();
            requiring += form.flags.nExchangeRequired || form.flags.nExchange2Required || form.flags.nGridRequired ||
                         CONTESTCFG_requiresPowerText(contest);
        }
    EXPECT_GT(requiring, 100);
}

INSTANTIATE_TEST_SUITE_P(EveryContest, ContestBoxesOfEachContest, ::testing::ValuesIn(qxtest::everyContest()),
                         qxtest::contestTestName);

} // namespace
