// The manual kept in step with the program: the text-command table of doc/en/text_commands.html
// is made from the program's own command table and the menus of the real main window, so a
// word added, renamed or moved to another menu item shows here. When the table in the page
// differs, the test fails; run it with QX_WRITE_MANUAL=1 to write the new table into the
// page of the sources, and commit it.
#include "app/ui/main_frame.h"
#include "log/entry/text_commands.h"
#include "platform/post_queue.h"
#include "test_support.h"
#include "test_support_log.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>

namespace {

const char* const kBegin = "<!-- BEGIN text-command table: made by uitest_help from the program; do not edit -->\n";
const char* const kEnd = "<!-- END text-command table -->";

// What a word does where no item of the menu bar says it (some are items of a window's own
// menu) or where its item alone would mislead, by the first word of its row.
const std::map<std::string, std::string> kDescriptions = {
    {"REOPEN", "Closes the log and opens it again, with the contest configuration dialog."},
    {"REOPENNOW", "Closes the log and opens it again at once."},
    {"RPTESCONLY", "Switches on and off \"Halt Auto CQ with Escape Key only\" of [[Tools > Automatic CQ repeat...]]."},
    {"RPTDELAY", "Opens [[Tools > Automatic CQ repeat...]] to set the pause between two calls."},
    {"QQSLON", "Switches the adaptive Intelligent Quick QSL on and off."},
    {"SOUND", "Kept for the settings: the program never sounds the CW itself (no PC speaker)."},
    {"CORRECT", "Switches the CW correction of a call changed after it was sent on and off."},
    {"CWAUTO3", "Auto sending starts after 3 characters of the call."},
    {"CWAUTO4", "Auto sending starts after 4 characters of the call."},
    {"SPLIT", "SPLIT opens [[Commands > Split frequency...]]; NOSPLIT ends split on the radio."},
    {"LOGIN", "LOGIN opens [[Commands > Operator login...]]; LOGOUT logs the operator out (multi-operator categories)."},
    {"SELFSPOTON", "Switches self-spotting on and off, where the contest allows it."},
    {"OFFSET", "Switches the frequency offsets of [[Options > Frequency Offsets...]] on and off."},
    {"HEADERS", "Shows and hides the column headers of the log."},
    {"SYNLOGS", "Switches the log synchronisation on the network on and off."},
    {"QSORATE", "Rate window: the rates in QSO / h."},
    {"QSOPOINTRATE", "Rate window: the rates in QSO.Points / h."},
    {"AVGRATE", "Rate window: the rates in Points / QSO."},
    {"POINTRATE", "Rate window: the rates in Points / h."},
    {"ALLRATE", "Rate window: the rates of all bands and modes."},
    {"BANDRATE", "Rate window: the rates of the current band and mode."},
    {"TRACKINGRATE", "Rate window: the rates of the band and mode of the QSO under the cursor."},
    {"WWV", "Shows the Solar activity window with the WWV reports."},
    {"WCY", "Shows the Solar activity window with the WCY reports."},
    {"CLEARGAB", "Clears the Gab window; when it is empty, the status line says so."},
    {"CHECKUPDATE", "No update service exists: the menu item is greyed, and the status line says so."},
    {"CLEARLOGNOW", "Empties the log at once, without asking; a dated copy (name_WARMUP_date.qx4) is saved first unless Shift is held."},
    {"COPYLOG", "Saves a dated copy of the log beside it (name_YYYYMMDDhhmmss.qx4)."},
    {"COPYLOGCLEAR", "Saves a dated warm-up copy of the log, then asks whether to empty it (as CLEARLOG)."},
    {"LOADMSGS", "Loads CW/RTTY messages from a file chosen in a dialog (a .smsg file or another log)."},
    {"UNLOCKSKED", "Clears the sked lock on this station only."},
    {"UNLOCKSKEDNET", "Clears the sked lock and tells the other stations of the network."},
    {"HIDEODX", "Hides the ODX (longest distance) line of the Rate window."},
    {"NOHIDEODX", "Shows the ODX line of the Rate window again."},
    {"MIC", "Phone, sound-card voice keyer: mutes the sound card's microphone input except while a message is recorded."},
    {"NOMIC", "Phone, sound-card voice keyer: leaves the microphone input open."},
    {"MICWHENPLAY", "Phone: mutes the microphone input while a voice message plays."},
    {"NOMICWHENPLAY", "Phone: leaves the microphone input open while a voice message plays."},
    {"RECORD", "Starts the contest recorder, as Ctrl+Alt+O; while it records, the status line says so."},
    {"NORECORD", "Stops the contest recorder, as Ctrl+Alt+O; while it does not record, the status line says so."},
    {"INVENTORY", "Asks every station of the network to identify itself; the answers (version, QSO count) come into the Gab window with their round-trip time. With the network off the status line says so instead."},
    {"INVLAN", "The inventory, asked of the stations of the local network only."},
    {"INVWAN", "The inventory, asked of the remote stations only."},
    {"INVTUN", "The inventory, asked of the stations behind a tunnel only."},
    {"RESTART", "Closes and starts the program again."},
    {"REBOOT", "Closes the log and restarts the computer; on Linux this needs the right to reboot, "
               "otherwise the status line says \"Not enough privileges to reboot\"."},
    {"WIZZ", "Run station: shakes the Partner window to draw the eye. Support station: sends WIZZ to the "
             "station running on this band and mode. A multiplier station does nothing."},
    {"SYNCTIME", "Asks the system to synchronise the clock; a refusal is shown in the status line."},
    {"NCDXF", "Tunes the radio to the NCDXF/IBP beacon frequency of the current band; without a radio under CAT control the status line says why nothing happened."},
    {"BRIDGEHEAD", "Makes this station the bridgehead: its synchronisation messages go to the remote stations as well as to the local network (kept in the settings)."},
    {"NOBRIDGEHEAD", "Ends the bridgehead role."},
    {"DUMPLOG", "Writes every QSO of the log, field by field, to a .DUMP text file beside the log."},
    {"CONVERTMP3", "Opens the dialog that converts an MP3 recording made by version 3 for playing in this version."},
    {"UPDATEFCC", "Asks, then downloads the FCC amateur database files again and loads them (US states)."},
    {"WKSWAP", "Swaps the WinKeyer's paddles (dot and dash)."},
    {"TBVEXZONES", "Writes WORKED_ZONES_BY_CALL.TXT into the current folder: each call of the log with the bands it was worked on."},
    {"INTERLOCK", "Opens [[Options > Interlock configuration...]]; both exist only when InterlockFeature=1 is set in "
                  "[Options] of cfg/qx.ini, and the word is refused without it."},
    {"PTTON", "Not available: does nothing, and the status line says so (the keyers key the PTT)."},
    {"PTTOFF", "Not available: does nothing, and the status line says so."},
};

std::string escape(const QString& text)
{
    return text.toHtmlEscaped().toStdString();
}

struct Manual : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root = dir.path() + "root/";
    std::unique_ptr<qxui::CQxFrame> frame;
    std::map<int, std::string> menuPath; // menu command id -> "Menu > Item"
    std::set<std::string> described;     // the kDescriptions the table used

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini", "[Options]\nLanguage=1\n");
        platform::takePostedMessages();
        frame = qxtest::startQx(root);
        ASSERT_TRUE(frame);
        // A CQ WW CW log, so that the menus of an open log show.
        const std::string log = dir.file("cqww.qx4");
        qxtest::writeLogHeader(log);
        frame->SetLastLog(log);
        ASSERT_EQ(frame->OpenAndStartLog(1, 0), 0);
        qxtest::settle(50);
        for (QAction* top : frame->menuBar()->actions())
            if (top->menu())
                walk(top->menu(), plain(top->text()));
    }
    void TearDown() override
    {
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    static QString plain(QString text)
    {
        text = text.section(QLatin1Char('\t'), 0, 0);
        text.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
        return text;
    }
    void walk(QMenu* menu, const QString& path)
    {
        emit menu->aboutToShow();
        static const QRegularExpression id(QStringLiteral("^(?:cmd)?(\\d+)$"));
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            const QString here = path + QStringLiteral(" > ") + plain(a->text());
            if (a->menu()) {
                walk(a->menu(), here);
                continue;
            }
            const QRegularExpressionMatch m = id.match(a->objectName());
            if (m.hasMatch())
                menuPath.emplace(m.captured(1).toInt(), escape(here));
        }
    }

    // The table: a row per code (an on/off pair of codes shares one), its words, and the text
    // that says what it does, or else the menu item that does the same.
    std::string table(std::vector<std::string>& missing)
    {
        std::vector<int> order;
        std::map<int, std::vector<const tagTEXT_COMMAND*>> words;
        std::map<int, int> offOf; // the "on" code -> its "off" code: neighbours on one menu item
        std::set<int> paired;     // the "off" codes of offOf
        const tagTEXT_COMMAND* previous = nullptr;
        for (const tagTEXT_COMMAND* c = LOG_textCommands; c->nCode != -1; previous = c, ++c) {
            if (!words.count(c->nCode))
                order.push_back(c->nCode);
            auto& list = words[c->nCode];
            if (std::none_of(list.begin(), list.end(), [c](auto* w) { return std::strcmp(w->szName, c->szName) == 0; }))
                list.push_back(c);
            const tagTEXT_COMMAND* next = c + 1;
            for (const tagTEXT_COMMAND* on : {previous, next->nCode != -1 ? next : nullptr})
                if ((c->dwFlags & TEXTCMD_OFF_FORM) && on && !(on->dwFlags & TEXTCMD_OFF_FORM) &&
                    on->nMenuId == c->nMenuId && on->nCode != c->nCode && !offOf.count(on->nCode) &&
                    !paired.count(c->nCode)) {
                    offOf[on->nCode] = c->nCode;
                    paired.insert(c->nCode);
                    break;
                }
        }
        const auto spell = [&words](int code) {
            std::string typed;
            for (const tagTEXT_COMMAND* w : words[code])
                typed += (typed.empty() ? "" : ", ") + std::string("<code>") + w->szName + "</code>";
            return typed;
        };
        std::string out = kBegin;
        out += "<table class=\"commands\">\n<tr><th>Type</th><th>Does</th></tr>\n";
        for (int code : order) {
            if (paired.count(code))
                continue;
            const auto pair = offOf.find(code);
            std::string typed = spell(code);
            if (pair != offOf.end())
                typed += " / " + spell(pair->second);
            const tagTEXT_COMMAND* first = words[code].front();
            unsigned menuId = 0;
            for (const tagTEXT_COMMAND* w : words[code])
                if (w->nMenuId && menuPath.count(int(w->nMenuId))) {
                    menuId = w->nMenuId;
                    break;
                }
            std::string does;
            if (auto found = kDescriptions.find(first->szName); found != kDescriptions.end()) {
                // [[...]] marks a menu path, as the rows made from menu items mark theirs
                does = std::regex_replace(escape(QString::fromStdString(found->second)), std::regex(R"(\[\[(.*?)\]\])"),
                                          "<span class=\"menu\">$1</span>");
                described.insert(found->first);
            }
            else if (menuId && pair != offOf.end())
                does = "On / off: <span class=\"menu\">" + menuPath[int(menuId)] + "</span>.";
            else if (menuId)
                does = "As <span class=\"menu\">" + menuPath[int(menuId)] + "</span>.";
            else
                missing.push_back(first->szName);
            out += "<tr id=\"" + std::string(first->szName) + "\"><td>" + typed + "</td><td>" + does + "</td></tr>\n";
        }
        out += "</table>\n";
        out += kEnd;
        return out;
    }
};

TEST_F(Manual, TheTextCommandTableIsTheProgramsOwn)
{
    std::vector<std::string> missing;
    const std::string fresh = table(missing);
    EXPECT_TRUE(missing.empty()) << "words with neither a menu item nor a text in kDescriptions: "
                                 << ::testing::PrintToString(missing);
    for (const auto& [word, text] : kDescriptions)
        EXPECT_TRUE(described.count(word)) << word << " no longer begins a row of the table: " << text;

    const std::string path = std::string(QX_SOURCE_DIR) + "/doc/en/text_commands.html";
    std::string page = qxtest::readFile(path);
    const size_t begin = page.find(kBegin), end = page.find(kEnd);
    ASSERT_NE(begin, std::string::npos) << path << " lacks the table's begin marker";
    ASSERT_NE(end, std::string::npos) << path << " lacks the table's end marker";
    const std::string shipped = page.substr(begin, end + std::strlen(kEnd) - begin);
    if (shipped == fresh)
        return;
    if (const char* write = std::getenv("QX_WRITE_MANUAL"); write && *write == '1') {
        page.replace(begin, shipped.size(), fresh);
        qxtest::writeFile(path, page);
        return;
    }
    ADD_FAILURE() << "the text-command table of " << path
                  << " is not the program's: run this test with QX_WRITE_MANUAL=1 and commit the page";
}

} // namespace
