/*
 * Opens script files in an editor and sends script output to SciTE. The settings live in one
 * shared object, which is filled by the load call and which the setters update together with the
 * settings store. For SciTE, a request goes as one text line into a named pipe, and SciTE is
 * started first when nobody reads that pipe. Any other editor is started as a detached process
 * with an expanded command line. The functions that open or print return 0 for success and 1 for
 * failure.
 */
#include "scripting/editor_link.h"

#include "foundation/file_utils.h"
#include "foundation/settings_store.h"
#include "foundation/text_utils.h"
#include "platform/companion_link.h"
#include "scripting/script_ui_hooks.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// These defaults hold until SCRIPTEDITOR_loadSettings has run. Command lines are kept here in
// plain form, with bare quotes; only the settings store holds the quoted form.
struct EditorSettings {
    int kind = SCRIPTEDITOR_SCITE;
    std::string scitePath, editorPath;
    std::string open = "\"%F\"", openWithLine = "\"%F/%L\"";
    bool alertBox = false;
};

EditorSettings& settings()
{
    static EditorSettings s;
    return s;
}

// The fallback passes through the same unquoting as a stored value, so callers give it in the
// escaped form.
std::string readCommandLine(unsigned key, const char* fallback)
{
    std::string value;
    QxSettings().GetSettingString(SECTION_Scripts, key, fallback, value);
    TOOLS_unquoteIniValue(value);
    return value;
}

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// text is not expanded again. The searched text must not be empty, or the loop would not end.
void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Writes a whole command line into the request pipe. Bounded: a SciTE that stops reading
// does not hang the window thread for more than 3 s.
bool sendDirectorCommand(const std::string& command)
{
    // Without O_NONBLOCK this open would wait until a reader appears; with it, a missing reader is
    // an immediate failure.
    const int fd = ::open(SCRIPTEDITOR_getSciteRequestPipe().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const std::string line = command + "\n";
    // A reader that goes away mid-write must not kill the logger with SIGPIPE.
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    size_t done = 0;
    bool broken = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The pipe is full: wait for room, but only for what is left of the 3 seconds. A timeout,
        // a hangup or an error ends the loop with the line incomplete, which the caller sees as
        // false.
        if (n < 0 && errno == EAGAIN) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{fd, POLLOUT, 0};
            if (left.count() > 0 && ::poll(&p, 1, int(left.count())) > 0 && !(p.revents & (POLLERR | POLLHUP)))
                continue;
        }
        broken = n < 0 && errno == EPIPE;
        break;
    }
    ::close(fd);
    // The failed write left a SIGPIPE pending on this thread. It has to be taken off before the
    // old mask returns, otherwise it would be delivered at that moment. The zero timeout keeps
    // this from waiting.
    if (broken) {
        const timespec none{0, 0};
        sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return done == line.size();
}

// The command line split into words: blanks separate, double quotes group and are dropped.
std::vector<std::string> splitCommandLine(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            // A quote starts a word even if nothing follows, so "" yields an empty argument.
            // Quotes may also sit inside a word: a"b c"d becomes the single word ab cd.
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

} // namespace

void SCRIPTEDITOR_loadSettings()
{
    EditorSettings& s = settings();
    int kind = 0;
    QxSettings().GetSettingInt(SECTION_Scripts, KEY_Scripts_Editor, 0, kind);
    // Any positive number means the other editor; zero and negative values mean SciTE.
    s.kind = kind > 0 ? SCRIPTEDITOR_OTHER : SCRIPTEDITOR_SCITE;
    QxSettings().GetSettingString(SECTION_Scripts, KEY_Scripts_SciTEPath, "", s.scitePath);
    QxSettings().GetSettingString(SECTION_Scripts, KEY_Scripts_EditorPath, "", s.editorPath);
    s.open = readCommandLine(KEY_Scripts_EditorOpen, "\\\"%F\\\"");
    s.openWithLine = readCommandLine(KEY_Scripts_EditorOpenWithLine, "\\\"%F/%L\\\"");
    int alert = 0;
    QxSettings().GetSettingBool(SECTION_Scripts, KEY_Scripts_OutputAlertBox, 0, alert);
    s.alertBox = alert != 0;
}

int SCRIPTEDITOR_getEditorKind() { return settings().kind; }
std::string SCRIPTEDITOR_getSciTEPath() { return settings().scitePath; }
std::string SCRIPTEDITOR_getEditorPath() { return settings().editorPath; }
std::string SCRIPTEDITOR_getOpenCommand() { return settings().open; }
std::string SCRIPTEDITOR_getOpenWithLineCommand() { return settings().openWithLine; }
bool SCRIPTEDITOR_isOutputAlertBox() { return settings().alertBox; }

void SCRIPTEDITOR_setEditorKind(int kind)
{
    settings().kind = kind > 0 ? SCRIPTEDITOR_OTHER : SCRIPTEDITOR_SCITE;
    QxSettings().WriteSettingInt(SECTION_Scripts, KEY_Scripts_Editor, settings().kind);
}

void SCRIPTEDITOR_setOutputAlertBox(bool on)
{
    settings().alertBox = on;
    QxSettings().WriteSettingBool(SECTION_Scripts, KEY_Scripts_OutputAlertBox, on ? 1 : 0);
}

void SCRIPTEDITOR_setEditorPaths(const std::string& path, const std::string& open, const std::string& openWithLine)
{
    EditorSettings& s = settings();
    s.editorPath = path;
    s.open = open;
    s.openWithLine = openWithLine;
    QxSettings().WriteSettingString(SECTION_Scripts, KEY_Scripts_EditorPath, path.c_str());
    // Only the stored copy is quoted, to match the unquoting on load; the copy in memory stays as
    // given.
    std::string stored = open;
    TOOLS_quoteIniValue(stored);
    QxSettings().WriteSettingString(SECTION_Scripts, KEY_Scripts_EditorOpen, stored.c_str());
    stored = openWithLine;
    TOOLS_quoteIniValue(stored);
    QxSettings().WriteSettingString(SECTION_Scripts, KEY_Scripts_EditorOpenWithLine, stored.c_str());
}

// The name must come out the same for launching SciTE and for writing to it. An empty
// XDG_RUNTIME_DIR counts as unset, and the user id then keeps the pipes of different users in /tmp
// apart.
std::string SCRIPTEDITOR_getSciteRequestPipe()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return std::string(runtime) + "/quoxtera-scite.pipe";
    return "/tmp/quoxtera-scite-" + std::to_string(::getuid()) + ".pipe";
}

std::string SCRIPTEDITOR_getSciteProgram()
{
    const std::string& path = settings().scitePath;
    return path.empty() ? std::string("/usr/bin/scite") : path;
}

bool SCRIPTEDITOR_findSciteDirector()
{
    // Opening a FIFO for writing without blocking fails (ENXIO) while nobody reads it.
    const int fd = ::open(SCRIPTEDITOR_getSciteRequestPipe().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Makes sure a SciTE is listening, starting one if needed. This blocks the calling thread while
// the new process comes up.
bool SCRIPTEDITOR_getSciteDirector()
{
    if (SCRIPTEDITOR_findSciteDirector())
        return true;
    const std::string program = SCRIPTEDITOR_getSciteProgram();
    if (!TOOLS_fileExists(program))
        return false;
    const std::string pipe = SCRIPTEDITOR_getSciteRequestPipe();
    // A pipe file left by a SciTE that ended would stop a new one making its own.
    ::unlink(pipe.c_str());
    // The option tells SciTE which request pipe to create, so it reads where sendDirectorCommand
    // writes.
    if (!platform::startDetached({program, "-ipc.scite.name=" + pipe}, QxSettings().GetScriptPath()))
        return false;
    // 60 rounds of 50 ms give the new SciTE about 3 seconds to open its pipe.
    for (int round = 0; round < 60; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (SCRIPTEDITOR_findSciteDirector())
            return true;
    }
    return false;
}

// A real line break would end the command early, so control characters 7 to 13 become backslash
// letters: newline is 10, index 3, hence \n. Backslashes are doubled to stay distinguishable from
// these.
std::string SCRIPTEDITOR_escapeForDirector(const std::string& text)
{
    static const char letters[] = "abtnvfr";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c >= 7 && c <= 13) {
            out += '\\';
            out += letters[c - 7];
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return out;
}

int SCRIPTEDITOR_sciteOpenFile(const std::string& path, int line)
{
    if (!SCRIPTEDITOR_getSciteDirector())
        return 1;
    if (!sendDirectorCommand("open:" + SCRIPTEDITOR_escapeForDirector(path)))
        return 1;
    // A line below 1 means no position was asked for. The jump follows the open command because it
    // acts on the file just opened.
    if (line > 0 && !sendDirectorCommand("goto:" + std::to_string(line)))
        return 1;
    return 0;
}

int SCRIPTEDITOR_sciteOutput(const std::string& text)
{
    if (!SCRIPTEDITOR_getSciteDirector())
        return 1;
    if (!sendDirectorCommand("output:" + SCRIPTEDITOR_escapeForDirector(text + "\n")))
        return 1;
    // The operator goes on typing in the logger, not in the editor.
    SCRIPT_uiHooks().raiseMainWindow();
    return 0;
}

// With the alert box chosen nothing is sent, and the 1 tells the caller that the text still has to
// be shown.
int SCRIPTEDITOR_print(const std::string& text)
{
    if (settings().alertBox)
        return 1;
    return SCRIPTEDITOR_sciteOutput(text) != 0 ? 1 : 0;
}

std::string SCRIPTEDITOR_expandCommand(const std::string& path, int line)
{
    const EditorSettings& s = settings();
    std::string command = line < 1 || s.openWithLine.empty() ? s.open : s.openWithLine;
    replaceAll(command, "%F", path);
    if (line >= 1)
        replaceAll(command, "%L", std::to_string(line));
    return command;
}

int SCRIPTEDITOR_openFile(const std::string& path, int line)
{
    const EditorSettings& s = settings();
    if (s.kind == SCRIPTEDITOR_SCITE)
        return SCRIPTEDITOR_sciteOpenFile(path, line);
    if (s.editorPath.empty() || !TOOLS_fileExists(s.editorPath))
        return 1;
    std::vector<std::string> arguments{s.editorPath};
    // Splitting comes after expansion, so the quotes around %F keep a path with blanks as one
    // argument.
    for (std::string& word : splitCommandLine(SCRIPTEDITOR_expandCommand(path, line)))
        arguments.push_back(std::move(word));
    return platform::startDetached(arguments, std::string()) ? 0 : 1;
}
