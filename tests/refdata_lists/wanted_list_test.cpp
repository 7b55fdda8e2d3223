/*
 * Checks which bands a station is still wanted on, given a wanted list in the configuration folder
 * and the contacts already logged. A callsign is resolved to its entity, and WANTED_check compares
 * that entity's wanted bands with what has been worked. The fixture sets up rules, countries and
 * an empty log in that order; work() then adds contacts and reports them to the country
 * statistics.
 */
#include "refdata/wanted_list.h"

#include "log/store/log_state.h"
#include "log/store/qso_record.h"
#include "lists_fixture.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "rules/current_rules.h"
#include "rules/rules.h"

#include <cstring>

namespace {

const char* const kCountries = "Germany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n    DA,DL;\n"
                               "Australia: 30: 59: OC: -23.7: -132.3: -10.0: VK:\n    VK;\n"
                               "France: 14: 27: EU: 46.0: -2.0: -1.0: F:\n    F;\n";

// A contest on the six classic bands in CW and SSB.
class ClassicRules : public CRules {
public:
    ClassicRules()
    {
        for (int band : {1, 2, 3, 5, 7, 9})
            AppendBand(band, 0);
        AppendMode(0);
        AppendMode(1);
    }
};

class WantedList : public ListsTest {
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        RULES_setCurrent(std::make_unique<ClassicRules>());
        putCountryFile("CTY_TEST.DAT", kCountries);
        ASSERT_EQ(CTY_init(1, 1, 1, "CTY_TEST.DAT"), 1);
        logState().qsos.clear();
    }
    void TearDown() override
    {
        WANTED_free();
        CTY_free();
        RULES_destroy();
        // Clearing the vector drops only the pointers, so each record goes back to its pool first.
        for (tagQSO_v4* q : logState().qsos)
            logState().pool.Release(q);
        logState().qsos.clear();
    }
    void putWanted(const std::string& text) { qxtest::writeFile(QxApp().GetCfgPath() + "DEFAULT.MW", text); }
    // An unresolved callsign such as W1AW keeps entity 0 from the initialisation.
    static tagQSO_v4 station(const char* call, int band = 5, int mode = 0)
    {
        tagQSO_v4 q {};
        std::strcpy(q.szLoggedCall, call);
        q.nBandID = band;
        q.nModeID = mode;
        tagCTY_ENTITY e {};
        if (CTY_lookupCallsign(call, &e))
            q.nEntity = e.nEntity;
        return q;
    }
    // Also checks that the return value and the text agree: non-zero exactly when the text is not
    // empty.
    static std::string wanted(const char* call)
    {
        tagQSO_v4 q = station(call);
        const int result = WANTED_check(&q);
        EXPECT_EQ(result != 0, !WANTED_getText().empty()) << call;
        return WANTED_getText();
    }
    void work(const char* call, int band, int mode)
    {
        tagQSO_v4* q = logState().pool.Allocate();
        *q = station(call, band, mode);
        q->dwUniqueID = uint32_t(logState().qsos.size() + 1);
        logState().qsos.push_back(q);
        // The index counts from 0 and the unique ID from 1, so the first contact has index 0 and
        // ID 1.
        CTY_onQsoAdded(int(logState().qsos.size()) - 1, q, 0, 1);
    }
};

} // namespace

TEST_F(WantedList, CountriesWantedPerBand)
{
    EXPECT_EQ(WANTED_load(), 0);
    EXPECT_EQ(WANTED_isLoaded(), 0);
    EXPECT_EQ(wanted("DL1ABC"), "");

    // No bands means all bands, and repeated lines add up, so VK ends with 160, 80 and 20. 70CM is
    // not among the contest's bands and drops out, leaving F with 40.
    putWanted("# wanted\n"
              "DL:\n"
              "VK: 160 80\n"
              "XX; 160\n"
              "F: 70CM 40\n"
              "VK: 20\n");
    ASSERT_EQ(WANTED_load(), 1);
    EXPECT_EQ(WANTED_isLoaded(), 1);
    struct Case {
        const char* call;
        const char* text;
    } cases[] = {{"DL1ABC", "WANTED ALL BANDS!"}, {"VK2ABC", "160 80 20"}, {"F5ABC", "40"}, {"W1AW", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(wanted(c.call), c.text) << c.call;

    // Worked on 40 m in CW only: still wanted there for SSB; then in both modes: not any more.
    work("DL2XX", 3, 0);
    EXPECT_EQ(wanted("DL1ABC"), "WANTED ALL BANDS!");
    work("DA0YY", 3, 1);
    // DA0YY counts for DL1ABC because both resolve to Germany. With 40 m complete, the remaining
    // five bands are listed by name.
    EXPECT_EQ(wanted("DL1ABC"), "160 80 20 15 10");

    WANTED_free();
    EXPECT_EQ(WANTED_isLoaded(), 0);
    EXPECT_EQ(WANTED_getText(), "");
    EXPECT_EQ(wanted("VK2ABC"), "");
}
