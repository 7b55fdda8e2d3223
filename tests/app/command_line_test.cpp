/*
 * Feeds whole command lines to CQxApp::InitPaths and checks the data root, settings file, log name
 * and auto-load flag it leaves, along with the folders on disk; the last test instead hands
 * argument vectors to APP_commandLineFault. Tests that touch the disk go through the StartUp
 * fixture, which must set XDG_DATA_HOME before InitPaths runs, and build their expected paths from
 * its folders.
 */
#include "app/command_line_check.h"
#include "app/qx_app.h"
#include "test_support.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <unistd.h>

namespace {
bool isFolder(const std::string& p)
{
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Each test gets its own application-data base, so nothing lands in the user's folders.
struct StartUp : ::testing::Test {
    qxtest::TempDir dir;
    std::string base;
    void SetUp() override
    {
        base = dir.path() + "xdg/";
        // The 1 replaces a value already set, by the user or by the test before, so the paths
        // under test follow this folder.
        setenv("XDG_DATA_HOME", base.c_str(), 1);
    }
};
} // namespace

TEST_F(StartUp, EmptyCommandLineMakesTheDataRootItsFoldersAndTheIni)
{
    CQxApp app;
    ASSERT_TRUE(app.InitPaths(""));
    EXPECT_EQ(app.GetDataRoot(), base + "Quoxtera/");
    for (const char* sub : {"cfg", "countryFiles", "databases", "ops", "scripts", "extras"})
        EXPECT_TRUE(isFolder(base + "Quoxtera/" + sub)) << sub;
    EXPECT_EQ(app.GetIniPath(), base + "Quoxtera/cfg/qx.ini");
    // The folder was fresh, so the file can only be there because InitPaths made it.
    EXPECT_EQ(::access(app.GetIniPath().c_str(), F_OK), 0);
    EXPECT_EQ(app.GetLogFullPath(), "");
    EXPECT_FALSE(app.IsNoAutoLoad());
}

TEST_F(StartUp, OptionsAndLogArgument)
{
    struct Case {
        std::string line;
        std::string root, ini, log;
        bool noAutoLoad;
    };
    const std::string q = base + "Quoxtera/";
    // A bare value is placed under a base: Other goes beside the default root, test.ini into the
    // root's cfg folder. In the fourth case -a comes after -i and the settings file falls back to
    // qx.ini, so the order of the two matters. A log named without an extension gets .qx4 even
    // though no such file exists, while old.QXB keeps its own.
    const std::vector<Case> cases = {
        {"-a Other", base + "Other/", base + "Other/cfg/qx.ini", "", false},
        {"--alternate-appdata \"" + dir.path() + "with blank\" " + dir.path() + "my.qx4",
         dir.path() + "with blank/", dir.path() + "with blank/cfg/qx.ini", dir.path() + "my.qx4", false},
        {"-i test.ini", q, q + "cfg/test.ini", "", false},
        {"-i " + dir.path() + "x.ini -a Other", base + "Other/", base + "Other/cfg/qx.ini", "", false},
        {"-n", q, q + "cfg/qx.ini", "", true},
        {"--noautoload -i a.ini", q, q + "cfg/a.ini", "", true},
        {"\"" + dir.path() + "cqww\"", q, q + "cfg/qx.ini", dir.path() + "cqww.qx4", false},
        {dir.path() + "old.QXB", q, q + "cfg/qx.ini", dir.path() + "old.QXB", false},
    };
    for (const Case& c : cases) {
        // A new object for each case, so no path or flag carries over.
        CQxApp app;
        ASSERT_TRUE(app.InitPaths(c.line)) << c.line;
        EXPECT_EQ(app.GetDataRoot(), c.root) << c.line;
        EXPECT_EQ(app.GetIniPath(), c.ini) << c.line;
        EXPECT_EQ(app.GetLogFullPath(), c.log) << c.line;
        EXPECT_EQ(app.IsNoAutoLoad(), c.noAutoLoad) << c.line;
        EXPECT_TRUE(isFolder(c.root + "extras")) << c.line;
    }
}

// A restart starts the program with the options it was given and the log open when the
// restart was asked; read back, they give the same data root, settings file and log.
TEST_F(StartUp, ARestartKeepsTheGivenOptionsAndTheOpenLog)
{
    struct Case {
        std::string line, openLog;
        std::vector<std::string> restart;
    };
    // The arguments hold full paths, so my.ini comes back with its cfg folder, and -a goes before
    // -i, the order that keeps both. An open log takes the place of -n and of the log first given:
    // the fourth case drops -n, the fifth passes second.qx4.
    const std::vector<Case> cases = {
        {"", "", {}},
        {"-n", "", {"-n"}},
        {"-a Other -i my.ini", dir.path() + "a.qx4", {"-a", base + "Other/", "-i", base + "Other/cfg/my.ini", dir.path() + "a.qx4"}},
        {"-a \"" + dir.path() + "with blank\" -n", dir.path() + "b c.qx4", {"-a", dir.path() + "with blank/", dir.path() + "b c.qx4"}},
        {"-i " + dir.path() + "x.ini " + dir.path() + "first.qx4", dir.path() + "second.qx4", {"-i", dir.path() + "x.ini", dir.path() + "second.qx4"}},
    };
    for (const Case& c : cases) {
        CQxApp app;
        ASSERT_TRUE(app.InitPaths(c.line)) << c.line;
        app.SetLogPath(c.openLog); // what the program has open when the restart is asked
        app.RequestRestart();
        EXPECT_EQ(app.RestartArguments(), c.restart) << c.line;
        // Read back as the restarted program reads its command line.
        std::string line;
        // Arguments with a blank are quoted so that InitPaths reads each as one; b c.qx4 would
        // otherwise split in two.
        for (const std::string& argument : app.RestartArguments())
            line += (line.empty() ? "" : " ") + (argument.find(' ') != std::string::npos ? '"' + argument + '"' : argument);
        CQxApp again;
        ASSERT_TRUE(again.InitPaths(line)) << line;
        EXPECT_EQ(again.GetDataRoot(), app.GetDataRoot()) << line;
        EXPECT_EQ(again.GetIniPath(), app.GetIniPath()) << line;
        EXPECT_EQ(again.GetLogFullPath(), c.openLog) << line;
    }
}

TEST_F(StartUp, AnAlternateDataRootLeavesTheDefaultOneUnmade)
{
    for (const std::string& line : std::vector<std::string>{"-a Other", "-i " + dir.path() + "x.ini -a " + dir.path() + "abs"}) {
        CQxApp app;
        ASSERT_TRUE(app.InitPaths(line)) << line;
        EXPECT_TRUE(isFolder(app.GetDataRoot() + "cfg")) << line;
        EXPECT_FALSE(isFolder(base + "Quoxtera")) << line;
    }
}

TEST_F(StartUp, LogWithoutExtensionIsRenamedToQx4)
{
    qxtest::writeFile(dir.file("field"), "log bytes");
    CQxApp app;
    ASSERT_TRUE(app.InitPaths(dir.file("field")));
    EXPECT_EQ(app.GetLogFullPath(), dir.file("field.qx4"));
    EXPECT_EQ(app.GetLogFileName(), "field.qx4");
    EXPECT_EQ(app.GetLogPath(), dir.path());
    // The contents under the new name show that the file itself was renamed, not just the path in
    // the program.
    EXPECT_EQ(qxtest::readFile(dir.file("field.qx4")), "log bytes");
    EXPECT_EQ(app.GetLogPathWithExtension("qtc"), dir.file("field.qtc"));
}

TEST_F(StartUp, DataRootThatCannotBeCreatedIsReportedAndRefused)
{
    // A plain file cannot hold a folder, so creating afile/root fails whatever the user's rights.
    // The recorder is set up before InitPaths to catch its message box.
    qxtest::writeFile(dir.file("afile"), "x");
    qxtest::MessageBoxRecorder boxes;
    CQxApp app;
    EXPECT_FALSE(app.InitPaths("-a " + dir.file("afile") + "/root"));
    // ASSERT ends the test on an empty list, before boxes[0] is read.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("Unable to create the data folder"), std::string::npos);
}

TEST_F(StartUp, OverlongOptionValueIsCutNotOverrun)
{
    CQxApp app;
    ASSERT_TRUE(app.InitPaths("-i " + std::string(600, 'x')));
    // The 600 characters come back as 259 and InitPaths still succeeds; the measure is the file
    // name alone, without its folder.
    EXPECT_EQ(app.GetIniFileName().size(), 259u);
}

// What start-up would take for a log name or lose from the line, it refuses before anything
// starts: an option of no known name, an -a or -i with no value after it.
TEST(CommandLineCheck, UnknownOptionsAndMissingValuesAreRefused)
{
    struct Case {
        std::vector<const char*> args;
        std::string fault; // empty: the line is good
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{"--bogus"}, "unknown option --bogus"},
        {{"-x", "log"}, "unknown option -x"},
        {{"-"}, "unknown option -"},
        {{"--alternate-appdata=root"}, "unknown option --alternate-appdata=root"},
        {{"-n", "log", "--bogus"}, "unknown option --bogus"},
        {{"-a"}, "option -a needs a value"},
        {{"-n", "--alternate-ini"}, "option --alternate-ini needs a value"},
        {{"-i", ""}, "option -i needs a value"},
        // A value is the next argument whatever it looks like.
        {{"-a", "-root", "-i", "--x.ini", "-n", "--noautoload", "cqww"}, ""},
        {{"--alternate-appdata", "root", "--alternate-ini", "x.ini", "/logs/cqww.qx4"}, ""},
        {{"-h"}, ""},
        {{"--help"}, ""},
        {{"--version"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"qx"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // The count includes the leading qx, so the empty case passes 1. No null pointer closes
        // the list, so the check has to stop at the count.
        EXPECT_EQ(APP_commandLineFault(int(argv.size()), argv.data()), c.fault) << ::testing::PrintToString(c.args);
    }
}
