// The script editor link on real files: its settings in qx.ini, the director escapes,
// another editor (a recorder script that writes its arguments to a file) and Debian's
// SciTE under Xvfb, started by the link and reporting on a director pipe of the test's
// the files it opens; print and the script error report through the link.
#include "script_fixture.h"

#include "foundation/settings_store.h"
#include "platform/ini_store.h"
#include "scripting/editor_link.h"
#include "scripting/script_ui_hooks.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using scripttest::ScriptTest;

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits up to 5 s for a file to hold something.
std::string waitForFile(const std::string& path)
{
    for (int i = 0; i < 100; ++i) {
        const std::string text = readFile(path);
        if (!text.empty())
            return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

class EditorLinkTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        runtime = dir.path() + "run";
        std::filesystem::create_directories(runtime);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        savedRuntime = old ? old : "";
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // The recorder writes one argument a line.
        recorder = dir.path() + "recorder.sh";
        recorded = dir.path() + "recorded.txt";
        qxtest::writeFile(recorder, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + recorded + "'\n");
        ::chmod(recorder.c_str(), 0755);
    }
    void TearDown() override
    {
        SCRIPT_uiHooks() = tagSCRIPT_UI_HOOKS{};
        if (savedRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
        ScriptTest::TearDown();
    }
    void useRecorder(const std::string& open, const std::string& openWithLine)
    {
        SCRIPTEDITOR_setEditorKind(1);
        SCRIPTEDITOR_setEditorPaths(recorder, open, openWithLine);
        std::filesystem::remove(recorded);
    }
    std::string runtime, savedRuntime, recorder, recorded;
};

} // namespace

// The kind reads as 0 or 1 whatever the file holds; command lines that begin and end with
// a double quote are stored with the quotes escaped and read back unchanged.
TEST_F(EditorLinkTest, SettingsReadBackFromTheIniFile)
{
    const struct {
        const char* stored;
        int kind;
    } kinds[] = {{"5", 1}, {"1", 1}, {"0", 0}, {"-3", 0}, {"x", 0}};
    for (const auto& k : kinds) {
        QxSettings().WriteSettingString(SECTION_Scripts, KEY_Scripts_Editor, k.stored);
        SCRIPTEDITOR_loadSettings();
        EXPECT_EQ(SCRIPTEDITOR_getEditorKind(), k.kind) << k.stored;
    }
    SCRIPTEDITOR_setEditorKind(7);
    EXPECT_EQ(SCRIPTEDITOR_getEditorKind(), 1);

    // Defaults: the path in quotes, and path/line in quotes.
    SCRIPTEDITOR_loadSettings();
    EXPECT_EQ(SCRIPTEDITOR_getOpenCommand(), "\"%F\"");
    EXPECT_EQ(SCRIPTEDITOR_getOpenWithLineCommand(), "\"%F/%L\"");

    SCRIPTEDITOR_setEditorPaths("/opt/ed it/ed", "-n \"%F\"", "\"+%L\" \"%F\"");
    SCRIPTEDITOR_setOutputAlertBox(true);
    const std::string ini = readFile(QxSettings().GetIniPath());
    EXPECT_NE(ini.find("EditorOpenWithLine=\\\"+%L\" \"%F\\\"\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("EditorOpen=-n \"%F\\\"\n"), std::string::npos) << ini;
    SCRIPTEDITOR_setEditorKind(0);
    SCRIPTEDITOR_loadSettings();
    EXPECT_EQ(SCRIPTEDITOR_getEditorKind(), 0);
    EXPECT_EQ(SCRIPTEDITOR_getEditorPath(), "/opt/ed it/ed");
    EXPECT_EQ(SCRIPTEDITOR_getOpenCommand(), "-n \"%F\"");
    EXPECT_EQ(SCRIPTEDITOR_getOpenWithLineCommand(), "\"+%L\" \"%F\"");
    EXPECT_TRUE(SCRIPTEDITOR_isOutputAlertBox());
}

TEST_F(EditorLinkTest, DirectorEscapes)
{
    EXPECT_EQ(SCRIPTEDITOR_escapeForDirector("C:\\qx\\a.qxs"), "C:\\\\qx\\\\a.qxs");
    EXPECT_EQ(SCRIPTEDITOR_escapeForDirector("a\tb\nc\rd\a\b\v\f"), "a\\tb\\nc\\rd\\a\\b\\v\\f");
    EXPECT_EQ(SCRIPTEDITOR_escapeForDirector("plain \x01 text\x0e"), "plain \x01 text\x0e");
}

// Another editor starts without a shell: its arguments are the command line with %F and
// %L replaced, split at blanks, double quotes grouping words.
TEST_F(EditorLinkTest, AnotherEditorGetsTheCommandLine)
{
    const std::string script = QxSettings().GetScriptPath() + "my script.qxs";
    const struct {
        const char* open;
        const char* openWithLine;
        int line;
        const char* expected;
    } cases[] = {
        {"\"%F\"", "", 12, "{path}\n"},                   // no line form: the path alone
        {"\"%F\"", "\"%F/%L\"", 12, "{path}/12\n"},        // the default form
        {"\"%F\"", "\"%F/%L\"", 0, "{path}\n"},            // line 0: the open form
        {"-n \"%F\"", "+%L \"%F\" %L", 3, "+3\n{path}\n3\n"},
    };
    for (const auto& c : cases) {
        useRecorder(c.open, c.openWithLine);
        EXPECT_EQ(SCRIPTEDITOR_openFile(script, c.line), 0);
        std::string expected = c.expected;
        for (size_t at; (at = expected.find("{path}")) != std::string::npos;)
            expected.replace(at, 6, script);
        EXPECT_EQ(waitForFile(recorded), expected) << c.openWithLine << " line " << c.line;
    }
    // A missing editor program is a failure.
    SCRIPTEDITOR_setEditorPaths(dir.path() + "no-editor", "\"%F\"", "");
    EXPECT_EQ(SCRIPTEDITOR_openFile(script, 1), 1);
    SCRIPTEDITOR_setEditorPaths("", "\"%F\"", "");
    EXPECT_EQ(SCRIPTEDITOR_openFile(script, 1), 1);
}

// Edit in the error report opens the failing script at its line; a failure goes to
// status line 2; an embedded script offers no Edit.
TEST_F(EditorLinkTest, ScriptErrorReportOpensTheEditorAtTheLine)
{
    useRecorder("\"%F\"", "\"%F/%L\"");
    std::vector<std::pair<std::string, bool>> shown;
    std::vector<std::string> status;
    SCRIPT_uiHooks().scriptError = [&](const std::string& message, bool noFile) {
        shown.emplace_back(message, noFile);
        return true;
    };
    SCRIPT_uiHooks().statusLine2 = [&](const std::string& text) { status.push_back(text); };
    writeScript("broken", "local a = 1\nlocal b = 2\nerror('boom')\n");
    EXPECT_EQ(LUA_runScriptFile(scriptFile("broken")), -1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first.rfind("File broken.qxs:3:", 0), 0u) << shown[0].first;
    EXPECT_FALSE(shown[0].second);
    EXPECT_EQ(waitForFile(recorded), scriptFile("broken") + "/3\n");
    EXPECT_TRUE(status.empty());
    EXPECT_TRUE(boxes.boxes.empty()) << "the dialog replaces the message box";

    SCRIPTEDITOR_setEditorPaths(dir.path() + "no-editor", "\"%F\"", "");
    EXPECT_EQ(LUA_runScriptFile(scriptFile("broken")), -1);
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0], "Unable to use the script editor");

    // An error of an embedded script: no file to edit, nothing opened.
    std::filesystem::remove(recorded);
    useRecorder("\"%F\"", "");
    LUA_showScriptError("Embedded script ID: 476", nullptr, 0);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown[2].second);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(std::filesystem::exists(recorded));
}

// SciTE missing: print falls back to the message box at once, and opening fails; with
// OutputAlertBox set print never tries SciTE.
TEST_F(EditorLinkTest, PrintFallsBackToTheMessageBox)
{
    QxSettings().WriteSettingString(SECTION_Scripts, KEY_Scripts_SciTEPath, (dir.path() + "no-scite").c_str());
    SCRIPTEDITOR_loadSettings();
    SCRIPTEDITOR_setOutputAlertBox(false);
    EXPECT_EQ(lua("print('to scite?')"), "");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "to scite?");
    EXPECT_EQ(SCRIPTEDITOR_openFile(scriptFile("x"), 2), 1);
    SCRIPTEDITOR_setOutputAlertBox(true);
    EXPECT_EQ(SCRIPTEDITOR_print("boxed"), 1);
}

// Debian's SciTE under Xvfb, started by the link on its request pipe; it reports the
// files it opens on the test's director pipe and takes print output.
TEST_F(EditorLinkTest, SciteStartedByTheLinkOpensTheFile)
{
    if (::access("/usr/bin/scite", X_OK) != 0 || ::access("/usr/bin/xvfb-run", X_OK) != 0)
        GTEST_SKIP() << "scite or xvfb-run missing (scripts/setup installs them)";
    const std::string director = runtime + "/director.pipe";
    ASSERT_EQ(::mkfifo(director.c_str(), 0600), 0);
    const int reader = ::open(director.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::string wrapper = dir.path() + "scite.sh";
    qxtest::writeFile(wrapper, "#!/bin/sh\nexec xvfb-run -a /usr/bin/scite \"$@\" '-ipc.director.name=" + director +
                                   "' >/dev/null 2>&1\n");
    ::chmod(wrapper.c_str(), 0755);
    QxSettings().WriteSettingString(SECTION_Scripts, KEY_Scripts_SciTEPath, wrapper.c_str());
    SCRIPTEDITOR_loadSettings();
    SCRIPTEDITOR_setEditorKind(0);
    SCRIPTEDITOR_setOutputAlertBox(false);
    // xvfb-run needs longer than the link's 3 s on a busy machine: the first open may
    // give up while SciTE still comes; the second finds it.
    writeScript("a\\b", "print('x')\n");
    int opened = SCRIPTEDITOR_openFile(scriptFile("a\\b"), 1);
    for (int i = 0; i < 100 && !SCRIPTEDITOR_findSciteDirector(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(SCRIPTEDITOR_findSciteDirector()) << "SciTE never made its request pipe";
    if (opened != 0)
        opened = SCRIPTEDITOR_openFile(scriptFile("a\\b"), 1);
    EXPECT_EQ(opened, 0);

    std::string reports;
    const std::string want = "opened:" + scriptFile("a\\b");
    for (int i = 0; i < 100 && reports.find(want) == std::string::npos; ++i) {
        pollfd p{reader, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char buffer[512];
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            if (n > 0)
                reports.append(buffer, size_t(n));
        }
    }
    EXPECT_NE(reports.find(want), std::string::npos) << reports;

    EXPECT_EQ(lua("print('a\\tb')"), "");
    EXPECT_TRUE(boxes.boxes.empty()) << "SciTE's output pane took the text";

    // SciTE ends on the director's quit command.
    const int request = ::open(SCRIPTEDITOR_getSciteRequestPipe().c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(request, 0);
    EXPECT_EQ(::write(request, "quit:\n", 6), 6);
    ::close(request);
    for (int i = 0; i < 50 && SCRIPTEDITOR_findSciteDirector(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(SCRIPTEDITOR_findSciteDirector());
    ::close(reader);
}
