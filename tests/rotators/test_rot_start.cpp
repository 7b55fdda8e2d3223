// Start-up: where qxRotators.ini lies for each command line, and the profile functions.
#include "rot_test_support.h"

#include "rotators/rot_app.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Answers yes only for an existing folder; a missing path or a plain file gives no. The tests use
// it to see which folders start-up created: building a RotStart from a list of words starts the
// program's settings, and RotApp() then reports the paths that came out of them.
bool isFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Splits at runs of blanks and knows no quotes, so "-a " yields the single word "-a". After the
// last word i becomes npos, the next search from there finds nothing, and the loop ends.
std::vector<std::string> splitWords(const std::string& line)
{
    std::vector<std::string> out;
    size_t i = 0;
    while ((i = line.find_first_not_of(' ', i)) != std::string::npos) {
        size_t end = line.find(' ', i);
        out.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
        i = end;
    }
    return out;
}

} // namespace

TEST(RotStart, NoCommandLineUsesTheDataRootAndCreatesItsFolders)
{
    rottest::RotStart start;
    EXPECT_EQ(RotApp().IniPath(), start.base() + "Quoxtera/cfg/qxRotators.ini");
    EXPECT_EQ(RotApp().ConfigFolder(), start.base() + "Quoxtera/cfg/");
    // The folders exist right after start-up, before any setting has been written.
    EXPECT_TRUE(isFolder(start.base() + "Quoxtera"));
    EXPECT_TRUE(isFolder(start.base() + "Quoxtera/cfg"));
    EXPECT_FALSE(RotApp().ProgramFolder().empty());
    EXPECT_EQ(RotApp().ProgramFolder().back(), '/');
}

TEST(RotStart, CommandLineOptionsPickTheIniFile)
{
    // "@" stands for the application-data base, "#" for an absolute folder of the test.
    struct Case {
        // Options are case-sensitive and read from left to right. Reading stops at the first word
        // that is no option, so "foo" hides the -a behind it and "-x" hides "-a S4". An -a without
        // a value changes nothing.
        const char* line;
        // A relative folder goes under the base and a relative ini name into cfg, while absolute
        // ones stand as given. A later -a also replaces an ini chosen before it, so "-i #x/r.ini
        // -a #Data" ends at the default name in Data/cfg.
        const char* ini;
    } cases[] = {
        {"-a Station2", "@Station2/cfg/qxRotators.ini"},
        {"--alternate-appdata #Other", "#Other/cfg/qxRotators.ini"},
        {"-a #Data -i test.ini", "#Data/cfg/test.ini"},
        {"-i #x/r.ini -a #Data", "#Data/cfg/qxRotators.ini"},
        {"-a #Data -i #x/r.ini", "#x/r.ini"},
        {"foo -a #Data", "@Quoxtera/cfg/qxRotators.ini"},
        {"-a", "@Quoxtera/cfg/qxRotators.ini"},
        {"-a ", "@Quoxtera/cfg/qxRotators.ini"},
        {"-A S2", "@Quoxtera/cfg/qxRotators.ini"},
        {"--alternate-ini other.ini", "@Quoxtera/cfg/other.ini"},
        {"   -a S3   --alternate-ini r.ini  -x -a S4", "@S3/cfg/r.ini"},
        {"-a S1 -a S2", "@S2/cfg/qxRotators.ini"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so a Data/cfg made by one can't satisfy the check of the
        // next.
        qxtest::TempDir abs;
        // Replaces marks until none is left, so the inserted paths must not contain the marks
        // themselves.
        auto expand = [&](std::string text, const std::string& base) {
            for (size_t i; (i = text.find('#')) != std::string::npos;)
                text.replace(i, 1, abs.path());
            for (size_t i; (i = text.find('@')) != std::string::npos;)
                text.replace(i, 1, base);
            return text;
        };
        // The base is known only once RotStart exists, so it is empty here; no command line uses
        // "@".
        std::string line = expand(c.line, "");
        rottest::RotStart start(splitWords(line));
        EXPECT_EQ(RotApp().IniPath(), expand(c.ini, start.base())) << c.line;
        // rfind with position 0 is a test for a prefix. The cfg folder is expected even in the
        // case whose ini file lies elsewhere.
        if (std::string(c.line).rfind("-a #Data", 0) == 0) {
            EXPECT_TRUE(isFolder(abs.path() + "Data/cfg")) << c.line;
        }
    }
}

TEST(RotStart, ProfileFunctionsKeepPrivateProfileSemantics)
{
    rottest::RotStart start;
    qxtest::writeFile(start.ini(), "[General]\nText=abc\nNeg=-5\nLead=12abc\nEmpty=\n");
    const CQxRotatorsApp& app = RotApp();
    // The default is for missing keys only. A key that is there but doesn't start with a number
    // gives 0, not 7, and "12abc" gives its leading 12.
    EXPECT_EQ(app.GetProfileInt("General", "Text", 7), 0);
    EXPECT_EQ(app.GetProfileInt("General", "Neg", 7), -5);
    EXPECT_EQ(app.GetProfileInt("General", "Lead", 7), 12);
    EXPECT_EQ(app.GetProfileInt("General", "Empty", 7), 0);
    EXPECT_EQ(app.GetProfileInt("General", "Missing", 7), 7);
    EXPECT_EQ(app.GetProfileInt("Nowhere", "Missing", -999), -999);

    std::string out;
    EXPECT_EQ(app.GetProfileString("General", "Text", "d", out), 3);
    EXPECT_EQ(out, "abc");
    std::string longText(2000, 'z');
    app.WriteProfileString("General", "Long", longText.c_str());
    // Values are cut to 1023 characters on reading, and the returned length is that of the cut
    // text.
    EXPECT_EQ(app.GetProfileString("General", "Long", "", out), 1023);

    app.WriteProfileInt("Controller3", "ControllerModelID", 2);
    app.WriteProfileString("Controller3", "ControllerName", "Tower");
    EXPECT_EQ(app.GetProfileInt("Controller3", "ControllerModelID", -1), 2);
    app.DeleteProfileSection("Controller3");
    // Both keys are gone with their section, while Neg in [General] keeps its value.
    EXPECT_EQ(app.GetProfileInt("Controller3", "ControllerModelID", -1), -1);
    EXPECT_EQ(app.GetProfileString("Controller3", "ControllerName", "", out), 0);
    EXPECT_EQ(app.GetProfileInt("General", "Neg", 0), -5);
}

TEST(RotStart, NothingIsWrittenUnderAlternateFoldersUntilASettingChanges)
{
    qxtest::TempDir abs;
    rottest::RotStart start({"-a", abs.path() + "Data"});
    struct stat st {};
    // A nonzero result means that the file isn't there: start-up only settles its path, and the
    // first write below creates it.
    EXPECT_NE(::stat(RotApp().IniPath().c_str(), &st), 0);
    RotApp().WriteProfileInt("General", "X", 1);
    EXPECT_EQ(::stat(RotApp().IniPath().c_str(), &st), 0);
}
