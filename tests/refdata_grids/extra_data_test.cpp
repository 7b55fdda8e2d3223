// Extra data files: the .xdt format (byte-order mark, delimiters, key and value lengths,
// titles and variables, Windows-1252 and UTF-8), the load order of the settings' files and
// the log's list file, a file gone after loading, and look-ups from another thread while
// the files are loaded again.
#include "../output/output_log_fixture.h"
#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "refdata/extra_data.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

class ExtraData : public ::testing::Test {
protected:
    void SetUp() override
    {
        SETTINGS_initNames();
        setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
        ASSERT_TRUE(QxApp().InitPaths("-n"));
    }
    void TearDown() override { EXTRAINFO_free(); }
    std::string extras() { return QxApp().GetExtraPath(); }
    std::string lookup(int index, const char* call, int expected = 0)
    {
        std::string value = "left over";
        EXPECT_EQ(EXTRAINFO_lookup(call, value, index), expected) << call;
        return value;
    }
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
};

TEST_F(ExtraData, LinesFollowTheFormat)
{
    const std::string text = "\xEF\xBB\xBF"
                             "K1ABC John\r\n"
                             "# TITLE Members 2026  \n"
                             "\n"
                             "DL1ABC=Hans\r"
                             "DL2ABC\tGreta\n"
                             "F6ABC = Jean\n"
                             "G4ABC    Padded\n"
                             "k9low lower case key\n"
                             "NOVALUE\n"
                             "NOVALUE2 \n"
                             "ABCDEFGHIJKLMNOPQ first\n"
                             "ABCDEFGHIJKLMNOXX second\n"
                             "VARIABLE NAME\n"
                             "! a comment K1XYZ Nobody\n"
                             "LONG " + std::string(100, 'x') + "\n"
                             "UTF8 J\xC3\xBCrgen";
    qxtest::writeFile(extras() + "members.xdt", text);
    CExtraData file;
    ASSERT_EQ(file.Load("members.xdt", 0), 0);
    EXPECT_TRUE(file.IsUtf8());
    EXPECT_EQ(file.GetTitle(), "Members 2026");
    EXPECT_EQ(file.GetVariable(), "") << "a data line VARIABLE without '$' sets none";
    struct Case {
        const char* key;
        std::string value;
    } cases[] = {
        {"K1ABC", "John"},   {"k1abc", "John"},     {"DL1ABC", "Hans"},
        {"DL2ABC", "Greta"}, {"F6ABC", "= Jean"},   {"G4ABC", "Padded"},
        {"K9LOW", "lower case key"},                {"NOVALUE", ""},
        {"NOVALUE2", ""},    {"ABCDEFGHIJKLMNOPQ", "second"},
        {"K1XYZ", ""},       {"LONG", std::string(79, 'x')},
        {"UTF8", "J\xFCrgen"}, {"", ""},
    };
    for (const Case& c : cases) {
        std::string out = "left over";
        EXPECT_EQ(file.Lookup(c.key, out), 0) << c.key;
        EXPECT_EQ(out, c.value) << c.key;
    }
    EXPECT_EQ(file.GetKeyCount(), 9u);

    // A byte-order mark puts the first line at offset 3: an edit that keeps the offsets
    // shows which line the index points at.
    std::string edited = text;
    edited.replace(3, 10, "K1ABC Paul");
    qxtest::writeFile(extras() + "members.xdt", edited);
    std::string out;
    file.Lookup("K1ABC", out);
    EXPECT_EQ(out, "Paul");
}

TEST_F(ExtraData, TitlesAndVariablesOfHeaderLinesAndWindows1252Text)
{
    qxtest::writeFile(extras() + "a.xdt", "# VARIABLE $NAME and more\nDL1ABC J\xFCrgen\nTITLE Title line  \n");
    qxtest::writeFile(extras() + "b.xdt", "#   VARIABLE   $NOT\n# VARIABLE NAME2\nVARIABLE $CLUB\nK1ABC YCCC\n");
    CExtraData a, b;
    ASSERT_EQ(a.Load("a.xdt", 0), 0);
    ASSERT_EQ(b.Load("b.xdt", 0), 0);
    EXPECT_FALSE(a.IsUtf8());
    EXPECT_EQ(a.GetVariable(), "$NAME");
    EXPECT_EQ(a.GetTitle(), "Title line");
    std::string out;
    a.Lookup("DL1ABC", out);
    EXPECT_EQ(out, "J\xFCrgen");
    EXPECT_EQ(b.GetVariable(), "$CLUB");
    EXPECT_EQ(b.GetTitle(), "b.xdt") << "no title: the name it was loaded by";
    CExtraData missing;
    EXPECT_EQ(missing.Load("none.xdt", 0), 1);
}

TEST_F(ExtraData, SettingsFilesThenTheLogsListFileInOrder)
{
    qxtest::writeFile(extras() + "zero.xdt", "# VARIABLE $NAME\nK1ABC from zero\n");
    qxtest::writeFile(extras() + "one.xdt", "# TITLE One\nK1ABC from one\n");
    qxtest::writeFile(extras() + "three.xdt", "K1ABC from three\n");
    QxApp().WriteSettingStringByName("ExtraInfo", "File0", "zero.xdt");
    QxApp().WriteSettingStringByName("ExtraInfo", "File1", "one.xdt");
    QxApp().WriteSettingStringByName("ExtraInfo", "File3", "three.xdt");
    const std::string listed = dir.file("listed.xdt"), other = dir.file("other.xdt");
    qxtest::writeFile(listed, "# VARIABLE $name\nK1ABC from the list\n");
    qxtest::writeFile(other, "K1ABC from the other\n");
    const std::string log = dir.file("CONTEST.qx4");
    ASSERT_TRUE(EXTRAINFO_writeListFile(dir.file("CONTEST.xdl"), {listed, dir.file("gone.xdt"), other}));
    EXPECT_EQ(qxtest::readFile(dir.file("CONTEST.xdl")),
              "#\n# Extra data files list generated by Quoxtera - DO NOT EDIT -\n#\n# VERSION 100\n#\n" + listed + "\n" +
                  dir.file("gone.xdt") + "\n" + other + "\n");

    EXTRAINFO_load(log.c_str());
    EXPECT_EQ(EXTRAINFO_getListFilePath(), dir.file("CONTEST.xdl"));
    ASSERT_EQ(EXTRAINFO_getFileCount(), 4) << "File2 is empty and ends the settings; gone.xdt is skipped";
    const std::vector<std::string> titles = {EXTRAINFO_getTitle(0), EXTRAINFO_getTitle(1), EXTRAINFO_getTitle(2),
                                             EXTRAINFO_getTitle(3)};
    EXPECT_EQ(titles, (std::vector<std::string>{"zero.xdt", "One", listed, other}));
    EXPECT_EQ(EXTRAINFO_isFromListFile(1), 0);
    EXPECT_EQ(EXTRAINFO_isFromListFile(2), 1);
    EXPECT_EQ(lookup(2, "K1ABC"), "from the list");
    EXPECT_EQ(lookup(4, "K1ABC"), "") << "past the last file";
    EXPECT_EQ(lookup(-1, "K1ABC"), "");
    EXPECT_EQ(EXTRAINFO_findVariable("$NAME"), 2) << "the last file with the variable, any case";
    EXPECT_EQ(EXTRAINFO_findVariable("$CLUB"), -1);

    // A file gone after loading answers the "not found" text with its error flag.
    std::remove(other.c_str());
    EXPECT_EQ(lookup(3, "K1ABC", 1), "<< Extra data file not found ! >>");
    EXPECT_EQ(lookup(3, "NOTTHERE", 0), "") << "a call it never held is not read";

    // Loading again with no path keeps the list file.
    EXTRAINFO_free();
    EXPECT_EQ(EXTRAINFO_getFileCount(), 0);
    EXTRAINFO_load(nullptr);
    EXPECT_EQ(EXTRAINFO_getFileCount(), 3);
}

TEST_F(ExtraData, LookupsOnAnotherThreadDuringReloads)
{
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "K" + std::to_string(i) + "ABC value " + std::to_string(i) + "\n";
    qxtest::writeFile(extras() + "big.xdt", text);
    QxApp().WriteSettingStringByName("ExtraInfo", "File0", "big.xdt");
    EXTRAINFO_load(nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> found{0}, wrong{0};
    // As a keyer expands a "$" macro while the operator reloads the files.
    std::thread keyer([&] {
        while (!stop) {
            std::string value;
            const int variable = EXTRAINFO_findVariable("$X");
            if (EXTRAINFO_lookup("K77ABC", value, 0) == 0 && !value.empty()) {
                ++found;
                if (value != "value 77")
                    ++wrong;
            }
            (void)variable;
        }
    });
    // On a loaded machine the keyer's thread may not run during the first reloads: the
    // reloads go on until it has found the value at least once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int i = 0; i < 50 || (found == 0 && std::chrono::steady_clock::now() < end); ++i) {
        EXTRAINFO_free();
        EXTRAINFO_load(nullptr);
        EXTRAINFO_refresh();
    }
    stop = true;
    keyer.join();
    EXPECT_GT(found.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
}

// The same during whole log reloads, as the keyer's thread meets them when the operator
// reopens the log in the middle of a message.
class ExtraDataLog : public outtest::OutputTest {};

TEST_F(ExtraDataLog, KeyerLookupsDuringLogReloads)
{
    qxtest::writeFile(QxApp().GetExtraPath() + "names.xdt", "# VARIABLE $NAME\nK1ABC John\n");
    QxApp().WriteSettingStringByName("ExtraInfo", "File0", "names.xdt");
    open(outtest::Station{}, {}, "RELOAD.qx4");
    ASSERT_EQ(EXTRAINFO_getFileCount(), 1);
    std::atomic<bool> stop{false};
    std::atomic<int> found{0}, wrong{0};
    std::thread keyer([&] {
        while (!stop) {
            std::string value;
            const int n = EXTRAINFO_findVariable("$NAME");
            if (n >= 0 && EXTRAINFO_lookup("K1ABC", value, n) == 0 && !value.empty())
                ++(value == "John" ? found : wrong);
        }
    });
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(LOG_openLog(dir.file("RELOAD.qx4"), 1), 1);
    stop = true;
    keyer.join();
    EXPECT_GT(found.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
