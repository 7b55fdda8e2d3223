// The toolkit-free half of the configuration dialogs: the antenna table's bands, rows,
// faults and file values, the proposed broadcast address, and the warning about rotator
// names the logger would refuse.
#include "rot_test_support.h"

#include "platform/ini_store.h"
#include "rotators/antenna_table.h"
#include "rotators/serial_controllers.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Checks the names in the order ROT_antennaBands gives the bands. The space at the end of "50 MHz
// " belongs to the expected name.
TEST(RotConfig, BandsInFrequencyOrder)
{
    std::vector<std::string> names;
    for (int b : ROT_antennaBands())
        names.push_back(ROT_bandName(b));
    EXPECT_EQ(names, (std::vector<std::string>{"160 m", "80 m", "60 m", "40 m", "30 m", "20 m", "17 m", "15 m",
                                               "12 m", "10 m", "50 MHz ", "70 MHz", "144 MHz", "222 MHz", "432 MHz",
                                               "902 MHz", "1.2 GHz", "2.3 GHz", "3.4 GHz", "5.7 GHz", "10 GHz",
                                               "24 GHz", "47 GHz"}));
}

// The fault is the number of the first bad column, 2 for the offset and 3 for the range, or -1 for
// a good row. An offset of 361 is refused, and so are a range reaching 400 and one with a single
// bound.
TEST(RotConfig, RowsReadCellByCellAndFaultsListedTogether)
{
    struct Case {
        const char* offset;
        const char* range;
        int fault;
        int wantOffset, wantStart, wantStop;
    } cases[] = {
        {"", "", -1, ROT_noOffset, -1, -1},  {"-30", "60-140", -1, -30, 60, 140}, {"361", "", 2, 0, -1, -1},
        {"x", "", 2, 0, -1, -1},             {"5", "10-400", 3, 5, -1, -1},       {"5", "10", 3, 5, -1, -1},
    };
    for (const Case& k : cases) {
        ROT_ANTENNA_CELLS cells;
        cells.name = "Yagi";
        cells.band = 5;
        cells.offset = k.offset;
        cells.range = k.range;
        cells.checked = true;
        ROT_ANTENNA a;
        EXPECT_EQ(ROT_readAntennaRow(cells, a), k.fault) << k.offset << " " << k.range;
        EXPECT_EQ(a.name, "Yagi");
        // After a bad offset the stored offset is left unchecked; the table's 0 in those cases is
        // only a filler.
        if (k.fault != 2) {
            EXPECT_EQ(a.offset, k.wantOffset);
        }
        EXPECT_EQ(a.rangeStart, k.wantStart);
        EXPECT_EQ(a.rangeStop, k.wantStop);
        // The box is ticked in each case, yet the flag is set only in rows without a fault:
        // reading stops at the first bad cell. The range is likewise still -1 after a fault.
        EXPECT_EQ(a.bidirectional, k.fault < 0 ? 1 : 0);
    }
    ROT_ANTENNA_CELLS noCheck;
    noCheck.hasCheck = false;
    ROT_ANTENNA a;
    EXPECT_EQ(ROT_readAntennaRow(noCheck, a), ROT_COL_BIDIRECT);

    // Rows left at their defaults cause no message, and messages count rows from 1. Names are
    // compared without regard to case, so row 7 clashes with rows 1 and 3 and gets a line for
    // each, quoting the earlier spelling.
    std::vector<ROT_ANTENNA_CELLS> rows(10);
    rows[0].name = "Yagi";
    rows[2].name = "yagi";
    rows[4].name = "Dipole";
    rows[4].range = "10-400";
    rows[6].name = "YAGI";
    rows[6].offset = "400";
    EXPECT_EQ(ROT_antennaTableFaults(rows), "\"Yagi\" on row 3: duplicate antenna name\n"
                                            "Error on \"Bearing Range\" in row 5\n"
                                            "Error on \"Offset\" in row 7\n"
                                            "\"Yagi\" on row 7: duplicate antenna name\n"
                                            "\"yagi\" on row 7: duplicate antenna name\n");
    // Removes each cause in turn. Row 3 now has an empty name like the unused rows, which does not
    // count as a duplicate.
    rows[2].name.clear();
    rows[4].range.clear();
    rows[6].name = "Quad";
    rows[6].offset.clear();
    EXPECT_EQ(ROT_antennaTableFaults(rows), "");
}

TEST(RotConfig, AntennaValuesRoundTripThroughTheFile)
{
    ROT_ANTENNA empty;
    empty.band = 5;
    // The order is name, band, offset, range start, range stop, bidirectional flag. An untouched
    // antenna writes -999 for no offset and -1 for both ends of the range.
    EXPECT_EQ(ROT_formatAntenna(empty), "\"\" 5 -999 -1 -1 0");
    ROT_ANTENNA odd;
    odd.name = "Big \"Q\" \\ 2";
    odd.band = 12;
    odd.offset = -20;
    // The start lies above the stop, and both must come back as they are, neither sorted nor
    // refused.
    odd.rangeStart = 300;
    odd.rangeStop = 40;
    odd.bidirectional = 1;
    // A quote or backslash in a name must not break the row apart.
    ROT_ANTENNA back;
    ASSERT_TRUE(ROT_parseAntenna(ROT_formatAntenna(odd).c_str(), back));
    EXPECT_EQ(back.name, odd.name);
    EXPECT_EQ(back.band, 12);
    EXPECT_EQ(back.offset, -20);
    EXPECT_EQ(back.rangeStart, 300);
    EXPECT_EQ(back.rangeStop, 40);
    EXPECT_EQ(back.bidirectional, 1);
    EXPECT_EQ(ROT_offsetText(ROT_noOffset), "");
    EXPECT_EQ(ROT_offsetText(-360), "-360");
    EXPECT_EQ(ROT_rangeText(-1, -1), "");
    // Formatting does not check limits: it writes the "10-400" that ROT_readAntennaRow refuses.
    EXPECT_EQ(ROT_rangeText(10, 400), "10-400");
}

// The part after the last dot is replaced by 255. A text whose only dot comes first is returned
// unchanged, and one without a dot gives just ".255".
TEST(RotConfig, BroadcastAddressFromTheHostAddress)
{
    EXPECT_EQ(ROT_broadcastOf("192.168.1.23"), "192.168.1.255");
    EXPECT_EQ(ROT_broadcastOf("127.255.255.255"), "127.255.255.255");
    EXPECT_EQ(ROT_broadcastOf(".5"), ".5");
    EXPECT_EQ(ROT_broadcastOf("host"), ".255");
    EXPECT_EQ(ROT_broadcastOf(""), ".255");
    // Whatever the host's address, the proposal ends in .255 and has four parts.
    const std::string proposed = ROT_defaultBroadcastAddress("10.0.0.1");
    // Must stop the test when the text is too short, since size() - 4 would wrap around and substr
    // would throw.
    ASSERT_GE(proposed.size(), 4u);
    EXPECT_EQ(proposed.substr(proposed.size() - 4), ".255");
    EXPECT_EQ(std::count(proposed.begin(), proposed.end(), '.'), 3) << proposed;
}

TEST(RotConfig, ARotatorNameTheLoggerRefusesIsReported)
{
    rottest::RotStart start;
    // The names have 13 and 12 characters, one on each side of the limit.
    qxtest::writeFile(start.ini(), "[Controller1Rotator1]\nRotatorName=ThirteenChars\nShowController=0\n"
                                   "[Controller2Rotator1]\nRotatorName=TwelveChars!\nShowController=0\n");
    // The file was written directly, so settings cached during start-up must be dropped before the
    // controllers read it.
    platform::clearProfileCache();
    rottest::RecordingHost host;
    CControllersMngYaesu longName(1, host);
    ASSERT_FALSE(host.logs.empty());
    EXPECT_EQ(host.logs[0], "\nThirteenChars: rotator names of more than 12 characters are not shown by the logger");
    // Leaves only the second controller's lines for the loop below, which allows other messages
    // but not this complaint.
    host.logs.clear();
    CControllersMngYaesu fits(2, host);
    for (const std::string& line : host.logs)
        EXPECT_EQ(line.find("12 characters"), std::string::npos) << line;
}

} // namespace
