// The rotator utility functions: antenna words, bands, angles, limits, names in use.
#include "rot_test_support.h"

#include "rotators/rot_app.h"
#include "rotators/qxcom.h"
#include "rotators/rot_utils.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

// Checks the rotator helpers from the simplest up: splitting and parsing text, angles and limits
// on plain values, then names, folders and serial ports against real files in temporary folders.
// Tests that read settings create a RotStart first, so that the helpers see the ini file of that
// test and not one of the machine.
TEST(RotUtils, TokenizeSplitsWordsAndDecodesQuotedOnes)
{
    char line[] = "\"Yagi 3el\" 5 0 -1 -1 0";
    char* words[32];
    ASSERT_EQ(ROT_tokenize(line, words), 6);
    EXPECT_STREQ(words[0], "Yagi 3el");
    EXPECT_STREQ(words[5], "0");
    // The list ends with a null pointer after the last word, so the array needs one slot more than
    // the words it holds.
    EXPECT_EQ(words[6], nullptr);

    // Without the C++ escapes the first word is "a\x41", which becomes aA. The second mixes an
    // escaped quote, a backslash, octal 101 (A) and a line end. The third doesn't begin with a
    // quote, so its closing one stays part of the word.
    char escaped[] = "\"a\\x41\" \"q\\\"\\\\\\101\\n\" plain\"";
    ASSERT_EQ(ROT_tokenize(escaped, words), 3);
    EXPECT_STREQ(words[0], "aA");
    EXPECT_STREQ(words[1], "q\"\\A\n");
    EXPECT_STREQ(words[2], "plain\"");

    // The quoted word is never closed and ends in a lone backslash; it isn't counted as a word at
    // all.
    char lone[] = "\"abc\\";
    EXPECT_EQ(ROT_tokenize(lone, words), 0);

    std::string many;
    for (int i = 0; i < 40; ++i)
        many += std::to_string(i) + " ";
    std::vector<char> buf(many.begin(), many.end());
    // The vector was filled from the string's characters alone, so the terminator has to be added.
    buf.push_back('\0');
    // 40 words meet 32 slots: 31 are kept, the last being "30", and the final slot holds the null
    // pointer.
    EXPECT_EQ(ROT_tokenize(buf.data(), words), 31);
    EXPECT_STREQ(words[30], "30");
    EXPECT_EQ(words[31], nullptr);
}

TEST(RotUtils, ParseAntennaNeedsExactlySixWords)
{
    ROT_ANTENNA a;
    ASSERT_TRUE(ROT_parseAntenna("\"Yagi 3el\" 5 20 60 140 1", a));
    EXPECT_EQ(a.name, "Yagi 3el");
    EXPECT_EQ(a.band, 5);
    EXPECT_EQ(a.offset, 20);
    EXPECT_EQ(a.rangeStart, 60);
    EXPECT_EQ(a.rangeStop, 140);
    EXPECT_EQ(a.bidirectional, 1);
    // Empty text, five words, seven words and an unclosed quote. The first of them still finds the
    // Yagi values in a, which shows that a failed parse resets every field and leaves no old data.
    for (const char* bad : {"", "\"Yagi\" 5 0 -1 -1", "\"Yagi\" 5 0 -1 -1 0 7", "\"Ya\\"}) {
        EXPECT_FALSE(ROT_parseAntenna(bad, a)) << bad;
        EXPECT_EQ(a.name, "");
        EXPECT_EQ(a.band, -1);
        EXPECT_EQ(a.offset, -999);
        EXPECT_EQ(a.rangeStart, -1);
        EXPECT_EQ(a.rangeStop, -1);
        EXPECT_EQ(a.bidirectional, 0);
    }
}

TEST(RotUtils, BandTable)
{
    EXPECT_STREQ(ROT_bandName(0), "");
    EXPECT_STREQ(ROT_bandName(5), "20 m");
    EXPECT_STREQ(ROT_bandName(10), "50 MHz ");
    EXPECT_STREQ(ROT_bandName(27), "60 m");
    // Larger than a signed 32-bit integer can hold, so band values have to stay unsigned. The next
    // entry is far smaller: the table isn't in ascending order.
    EXPECT_EQ(ROT_bandValue(26), 2410000000u);
    EXPECT_EQ(ROT_bandValue(27), 53515u);
}

TEST(RotUtils, AngleArithmetic)
{
    // Several turns are taken off at once: 725 - 720 = 5, and -721 + 1080 = 359.
    struct { int a, normal; } norm[] = {{-1, 359}, {360, 0}, {-360, 0}, {725, 5}, {-721, 359}, {0, 0}, {359, 359}};
    for (auto c : norm)
        EXPECT_EQ(ROT_normalizeAngle(c.a), c.normal) << c.a;
    EXPECT_TRUE(ROT_isAngleValid(-360));
    EXPECT_TRUE(ROT_isAngleValid(360));
    EXPECT_FALSE(ROT_isAngleValid(361));
    // -999 marks an offset that isn't set and counts as 0, while -20 is a real angle and stays.
    EXPECT_EQ(ROT_validAngleOrZero(-999), 0);
    EXPECT_EQ(ROT_validAngleOrZero(-20), -20);

    // A start above the stop runs through north, so 300..60 holds 10 but not 200. Exclusive leaves
    // out the ends. The ends are taken as normalized angles: -1..-1 holds 359 but not 0, and
    // 0..360 is the single angle 0, not the full circle.
    struct { int start, stop, angle; bool exclusive, in; } ranges[] = {
        {300, 60, 10, false, true}, {300, 60, 200, false, false}, {60, 300, 60, true, false},
        {60, 300, 60, false, true}, {300, 60, 300, true, false},  {45, 45, 45, false, true},
        {45, 45, 45, true, false},  {-1, -1, 359, false, true},   {-1, -1, 0, false, false},
        {0, 360, 0, false, true},   {0, 360, 180, false, false},
    };
    for (auto c : ranges)
        EXPECT_EQ(ROT_isInRange(c.start, c.stop, c.angle, c.exclusive), c.in)
            << c.start << ".." << c.stop << " " << c.angle << (c.exclusive ? " exclusive" : "");
}

TEST(RotUtils, ParseLimits)
{
    // Text that doesn't start with a number counts as no limits and gives -1 for both, whereas
    // "45" fails because its stop is missing. The 7s in the failing rows are fillers, since the
    // outputs are compared only after success.
    struct { const char* text; bool ok; int start, stop; } cases[] = {
        {"30-330", true, 30, 330}, {"400-10", false, 7, 7}, {"", true, -1, -1}, {"45", false, 7, 7},
        {"abc", true, -1, -1},     {"0-360", true, 0, 360}, {"10--5", false, 7, 7},
    };
    for (auto c : cases) {
        int start = 7, stop = 7;
        EXPECT_EQ(ROT_parseLimits(c.text, start, stop), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(start, c.start) << c.text;
            EXPECT_EQ(stop, c.stop) << c.text;
        }
    }
}

TEST(RotUtils, SectionAndGroupNames)
{
    rottest::RotStart start;
    EXPECT_EQ(ROT_controllerSection(3), "Controller3");
    EXPECT_EQ(ROT_controllerRotatorSection(3, 2), "Controller3Rotator2");
    EXPECT_EQ(ROT_groupDisplayName(0), "None");
    EXPECT_EQ(ROT_groupDisplayName(7), "Group #7");
    // The stored name takes the place of the "Group #7" text at once, without a new start.
    RotApp().WriteProfileString("Groups", "GroupName7", "Stack");
    EXPECT_EQ(ROT_groupDisplayName(7), "Stack");
}

TEST(RotUtils, FindNameInUse)
{
    rottest::RotStart start;
    // The list of active controllers mixes commas, blanks, a 0 and a negative number on purpose;
    // controllers 1 and 2 must still be found.
    qxtest::writeFile(start.ini(),
                      "[General]\nActive Controllers=1,2, 0,-4 9\n"
                      "[Controller1]\nControllerName=Tower\n"
                      "[Controller1Rotator1]\nRotatorName=Tower\nAntenna3=\"Yagi\" 5 0 -1 -1 0\n"
                      "[Controller2]\nControllerName=Mast\n"
                      "[Controller2Rotator0]\nRotatorName=Mast0\n"
                      "[Controller2Rotator2]\nRotatorName=Elev\nAntenna10=\"Dish\" 12 0 -1 -1 0\n"
                      "[Controller9]\n"
                      "[Controller9Rotator1]\nRotatorName=Hidden\n");
    // The result tells where the name is used: 1 for a controller, 2 for a rotator, 3 for an
    // antenna, 0 for nowhere. Tower is both a controller and its rotator, and the controller wins.
    EXPECT_EQ(ROT_findNameInUse("Tower", 0), 1);
    // The second argument is a controller to leave out, with its rotators: without controller 1 no
    // Tower remains.
    EXPECT_EQ(ROT_findNameInUse("Tower", 1), 0);
    // Rotator numbers start at 0 here, and Antenna10 below shows that two-digit numbers are
    // searched too.
    EXPECT_EQ(ROT_findNameInUse("Mast0", 0), 2);
    EXPECT_EQ(ROT_findNameInUse("Elev", 0), 2);
    EXPECT_EQ(ROT_findNameInUse("Yagi", 0), 3);
    EXPECT_EQ(ROT_findNameInUse("Dish", 0), 3);
    EXPECT_EQ(ROT_findNameInUse("dish", 0), 0);
    EXPECT_EQ(ROT_findNameInUse("Hidden", 0), 0); // controller 9 has no name
}

TEST(RotUtils, CreatePathMakesEveryFolderBeforeTheLastSeparator)
{
    qxtest::TempDir dir;
    ROT_createPath(dir.path() + "a/b/c/file.ini");
    struct stat st {};
    EXPECT_EQ(::stat((dir.path() + "a/b/c").c_str(), &st), 0);
    EXPECT_NE(::stat((dir.path() + "a/b/c/file.ini").c_str(), &st), 0);
    // With a separator at the end, y counts as a folder and is made as well.
    ROT_createPath(dir.path() + "x/y/");
    EXPECT_EQ(::stat((dir.path() + "x/y").c_str(), &st), 0);
}

TEST(RotUtils, ComPortsFollowTheirMappingAndTheDevicesPresent)
{
    rottest::RotStart start;
    qxtest::TempDir dir;
    // An empty plain file is enough to stand for a device, because the list asks only whether the
    // path exists.
    qxtest::writeFile(dir.file("dev7"), "");
    qxtest::writeFile(start.ini(), "[Ports]\nCOM300=" + dir.file("dev7") + "\nCOM7=" + dir.file("dev7") +
                                       "\nCOM8=" + dir.file("missing") + "\ncom12=" + dir.file("dev7") + "\n");
    EXPECT_EQ(ROT_comDevice(7), dir.file("dev7"));
    // Without a mapping the device number is one less than the port number.
    EXPECT_EQ(ROT_comDevice(2), "/dev/ttyS1");
    // The 99 must be gone afterwards, which shows that the list is replaced and not added to.
    std::vector<unsigned> ports{99};
    ROT_enumComPorts(ports);
    EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end()));
    EXPECT_NE(std::find(ports.begin(), ports.end(), 7u), ports.end());
    EXPECT_NE(std::find(ports.begin(), ports.end(), 12u), ports.end());
    EXPECT_EQ(std::find(ports.begin(), ports.end(), 8u), ports.end());
    EXPECT_EQ(std::find(ports.begin(), ports.end(), 99u), ports.end());
    // The other ports depend on the machine that runs the test, so only the presence of their
    // devices is checked.
    for (unsigned n : ports)
        if (n != 7 && n != 12) {
            EXPECT_EQ(::access(ROT_comDevice(static_cast<int>(n)).c_str(), F_OK), 0) << n;
        }
}

// The machine's serial devices that no COM port stands for are offered under free numbers,
// by-id names first; a device a port already stands for, and the numbers in use or mapped,
// are not offered again.
TEST(RotUtils, DevicesWithoutAPortAreOfferedUnderFreeNumbers)
{
    rottest::RotStart start;
    qxtest::TempDir dir;
    const std::string dev = dir.file("dev");
    std::filesystem::create_directories(dev + "/serial/by-id");
    for (const char* name : {"ttyUSB0", "ttyUSB1", "ttyACM0"})
        qxtest::writeFile(dev + "/" + name, "");
    // The link and ttyACM0 are one device, so just the by-id name is offered. ttyUSB1 already
    // belongs to COM1, which leaves ttyUSB0 as the second offer.
    std::filesystem::create_symlink(dev + "/ttyACM0", dev + "/serial/by-id/usb-Yaesu_G-1000-if00");
    setenv("QX_SERIAL_DEVICE_DIR", dev.c_str(), 1);
    // COM3 points to a missing device, so it isn't among the ports, yet its number stays taken.
    qxtest::writeFile(start.ini(), "[Ports]\nCOM1=" + dev + "/ttyUSB1\nCOM3=" + dir.file("missing") + "\n");
    std::vector<unsigned> ports;
    ROT_enumComPorts(ports);
    const auto offers = ROT_unmappedDevices(ports);
    // The variable holds for the whole process. It is removed before the first ASSERT, which could
    // leave the test early and pass it on to later ones.
    unsetenv("QX_SERIAL_DEVICE_DIR");
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0].second, dev + "/serial/by-id/usb-Yaesu_G-1000-if00");
    EXPECT_EQ(offers[1].second, dev + "/ttyUSB0");
    EXPECT_LT(offers[0].first, offers[1].first);
    for (const auto& [number, device] : offers) {
        EXPECT_EQ(std::find(ports.begin(), ports.end(), unsigned(number)), ports.end()) << number;
        EXPECT_NE(number, 3) << "a mapped number stays its own";
    }
}

TEST(RotUtils, EscapeForStatusLines)
{
    EXPECT_EQ(QXCOM_esc("a\"b\\c"), "a\\\"b\\\\c");
    // Bytes outside ASCII become three octal digits: 0xe9 is 233, or 3 x 64 + 5 x 8 + 1, hence
    // 351.
    EXPECT_EQ(QXCOM_esc("\xe9t\xe9"), "\\351t\\351");
    // The escaped text is cut to 1023 characters.
    EXPECT_EQ(QXCOM_esc(std::string(2000, 'x')).size(), 1023u);
}
