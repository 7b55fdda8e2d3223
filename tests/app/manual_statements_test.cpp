// The manual's statements about menus and defaults, checked against the started program:
// every menu path it names (marked <span class="menu">) and every item its menu pages list
// is an item of the program's menu bar, no menu path goes unmarked (and so unchecked), and
// each default it states is the program's on a first start.
#include "app/ui/main_frame.h"
#include "app/window_table.h"
#include "foundation/settings_store.h"
#include "ports/ports_config.h"
#include "control/transmit/lpt_driver.h"
#include "radio/drivers/rigctld/omnirig_link.h"
#include "refdata/data_file_servers.h"
#include "menu_bar.h"
#include "test_support.h"
#include "ui_start.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kTopMenus = {"File", "Edit", "Commands", "Windows", "Tools", "Options", "Messages", "Help"};

std::string unescape(std::string text)
{
    const std::pair<const char*, const char*> entities[] = {{"&gt;", ">"}, {"&lt;", "<"}, {"&nbsp;", " "}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities)
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::strlen(entity), character);
    return text;
}

std::string plainText(const std::string& html)
{
    std::string text = std::regex_replace(html, std::regex("<[^>]*>"), "");
    text = std::regex_replace(text, std::regex("\\s+"), " ");
    return unescape(text);
}

std::vector<std::string> split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
        parts.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    parts.push_back(text.substr(from));
    return parts;
}

// An item's text as the user reads it: no mnemonic marks, no shortcut after the tab.
std::string itemText(const QAction* action)
{
    return qxtest::shownText(action).trimmed().toStdString();
}

// Every item of the menu bar (shown or hidden: some items belong to other contests) as its
// path from the top menu.
void collectPaths(QMenu* menu, std::vector<std::string> path, std::vector<std::vector<std::string>>& out)
{
    emit menu->aboutToShow();
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        std::vector<std::string> here = path;
        here.push_back(itemText(a));
        out.push_back(here);
        if (a->menu())
            collectPaths(a->menu(), here, out);
    }
}

struct Menus {
    std::vector<std::vector<std::string>> paths;
    // A path from a top menu, or the end of one when it does not start with a top menu name;
    // `under` limits the search to one top menu.
    bool has(const std::vector<std::string>& wanted, const std::string& under = "") const
    {
        const bool fromTop = under.empty() && std::count(kTopMenus.begin(), kTopMenus.end(), wanted.front());
        for (const auto& path : paths) {
            if (!under.empty() && path.front() != under)
                continue;
            if (fromTop ? path == wanted
                        : path.size() >= wanted.size() && std::equal(wanted.rbegin(), wanted.rend(), path.rbegin()))
                return true;
        }
        return false;
    }
};

struct ManualPage {
    std::string name, html;
};

std::vector<ManualPage> manualPages()
{
    std::vector<ManualPage> pages;
    for (const auto& entry : fs::recursive_directory_iterator(QX_MANUAL_DIR))
        if (entry.path().extension() == ".html")
            pages.push_back({fs::relative(entry.path(), QX_MANUAL_DIR).string(), qxtest::readFile(entry.path().string())});
    return pages;
}

// The top menu a menu page's tables list the items of.
std::string pageMenu(const std::string& page)
{
    static const std::map<std::string, std::string> menus = {
        {"menu_file_new.html", "File"},   {"menu_file_open.html", "File"}, {"menu_edit.html", "Edit"},
        {"menu_commands.html", "Commands"}, {"menu_windows.html", "Windows"}, {"menu_tools.html", "Tools"},
        {"menu_options.html", "Options"}, {"menu_messages.html", "Messages"}, {"menu_help.html", "Help"}};
    const auto found = menus.find(page);
    return found == menus.end() ? std::string() : found->second;
}

// The items one table row names: "A > B, C" is A > B and A > C; "A / B" two items too.
std::vector<std::vector<std::string>> rowItems(const std::string& cell)
{
    std::vector<std::string> prefix = split(cell, " > ");
    const std::string last = prefix.back();
    prefix.pop_back();
    std::vector<std::vector<std::string>> items;
    for (const std::string& part : split(last, ", "))
        for (const std::string& item : split(part, " / ")) {
            auto path = prefix;
            path.push_back(item);
            items.push_back(path);
        }
    return items;
}

struct Statement {
    std::string page, where, path;
};

// A menu path is marked as such, or is the text of a link to its section.
const char* const kMarkedPath = "<span class=\"menu\">([^<]*)</span>"
                                "|<a [^>]*>((?:File|Edit|Commands|Windows|Tools|Options|Messages|Help)\\s+&gt;\\s[^<]*)</a>";

// The menu paths the manual marks, and the first cells of its menu pages' item tables.
std::vector<Statement> menuStatements(const std::vector<ManualPage>& pages)
{
    std::vector<Statement> out;
    const std::regex span(kMarkedPath);
    for (const ManualPage& page : pages) {
        if (page.name == "qxrotators.html")
            continue; // qxRotators' own menus
        for (std::sregex_iterator m(page.html.begin(), page.html.end(), span), end; m != end; ++m)
            out.push_back({page.name, "marked", plainText((*m)[1].matched ? (*m)[1] : (*m)[2])});
        if (pageMenu(page.name).empty())
            continue;
        // Tables of items have "Item" as their first heading; a row's first cell names it.
        const std::string& html = page.html;
        for (size_t t = html.find("<table>"); t != std::string::npos; t = html.find("<table>", t + 1)) {
            const size_t tableEnd = html.find("</table>", t);
            if (html.compare(html.find("<tr>", t), 12, "<tr><th>Item") != 0)
                continue;
            for (size_t r = html.find("<tr><td>", t); r != std::string::npos && r < tableEnd; r = html.find("<tr><td>", r + 1)) {
                const size_t from = r + 8;
                out.push_back({page.name, "table", plainText(html.substr(from, html.find("</td>", from) - from))});
            }
        }
    }
    return out;
}

Menus startedMenus(qxui::CQxFrame& frame)
{
    Menus menus;
    for (QAction* top : frame.menuBar()->actions()) {
        if (!top->menu())
            continue;
        menus.paths.push_back({itemText(top)});
        collectPaths(top->menu(), {itemText(top)}, menus.paths);
    }
    return menus;
}

struct ManualStatements : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root;
    std::unique_ptr<qxui::CQxFrame> frame;
    void SetUp() override
    {
        root = dir.path() + "root/";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        frame = qxtest::startQx(root);
        ASSERT_TRUE(frame);
    }
    void TearDown() override
    {
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
};

} // namespace

TEST_F(ManualStatements, EveryMenuItemTheManualNamesIsInTheMenuBar)
{
    const std::vector<ManualPage> pages = manualPages();
    ASSERT_GT(pages.size(), 20u);
    const Menus menus = startedMenus(*frame);
    ASSERT_GT(menus.paths.size(), 300u);
    const std::vector<Statement> statements = menuStatements(pages);
    EXPECT_GT(statements.size(), 200u);
    std::vector<std::string> missing;
    for (const Statement& s : statements) {
        if (s.where == "marked") {
            if (!menus.has(split(s.path, " > ")))
                missing.push_back(s.page + ": " + s.path);
            continue;
        }
        // An item whose name holds ", " or " / " is first looked for whole.
        if (menus.has(split(s.path, " > "), pageMenu(s.page)))
            continue;
        for (const auto& item : rowItems(s.path))
            if (!menus.has(item, pageMenu(s.page)))
                missing.push_back(s.page + " (table): " + s.path);
    }
    std::string list;
    for (const auto& m : missing)
        list += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << missing.size() << " of " << statements.size() << " not in the menus:" << list;
}

// The Windows page's table lists every window by its item, so a window added to the table
// and its menu is listed there too (its section is the help topic's, checked apart).
TEST(ManualText, TheWindowsPageListsEveryWindow)
{
    std::vector<std::string> listed;
    for (const Statement& s : menuStatements(manualPages()))
        if (s.page == "menu_windows.html" && s.where == "table")
            for (const auto& item : rowItems(s.path))
                listed.push_back(item.back());
    ASSERT_FALSE(listed.empty());
    for (int index = 0; index < QX_WND_COUNT; ++index) {
        const std::string item = WNDTABLE_menuText(index);
        EXPECT_TRUE(std::count(listed.begin(), listed.end(), item)) << "\"" << item << "\" has no row";
    }
}

// A path written as plain text would escape the check above.
TEST(ManualText, EveryMenuPathIsMarked)
{
    std::string faults;
    const std::regex path("\\b(File|Edit|Commands|Windows|Tools|Options|Messages|Help) > [A-Z]");
    for (const ManualPage& page : manualPages()) {
        const std::string unmarked =
            plainText(std::regex_replace(page.html, std::regex(kMarkedPath), ""));
        for (std::sregex_iterator m(unmarked.begin(), unmarked.end(), path), end; m != end; ++m)
            faults += "\n  " + page.name + ": " + unmarked.substr(m->position(), 60);
    }
    EXPECT_TRUE(faults.empty()) << "menu paths not marked as such:" << faults;
}

// The defaults the manual states, each with what the started program has on a first start.
TEST_F(ManualStatements, TheDefaultsItStatesAreTheProgramsOnAFirstStart)
{
    std::map<std::string, std::string> text;
    for (const ManualPage& page : manualPages())
        text[page.name] = plainText(page.html);
    auto ticked = [this](const std::vector<std::string>& path) {
        QMenu* menu = nullptr;
        QAction* found = nullptr;
        for (QAction* top : frame->menuBar()->actions())
            if (itemText(top) == path.front())
                menu = top->menu();
        for (size_t i = 1; menu && i < path.size(); ++i) {
            emit menu->aboutToShow();
            found = nullptr;
            for (QAction* a : menu->actions())
                if (itemText(a) == path[i])
                    found = a;
            menu = found ? found->menu() : nullptr;
        }
        return found && found->isChecked();
    };
    tagINTERFACES_CONFIG interfaces{};
    PORTS_readConfig(&interfaces);
    const struct {
        const char* page;
        const char* says;
        std::function<bool()> holds;
    } defaults[] = {
        {"getting_started.html", "(it is Disabled at first)",
         [&] { return ticked({"Options", "Load contest at startup", "Disabled"}) && !ticked({"Options", "Load contest at startup", "Enabled"}); }},
        {"getting_started.html", "by default ~/.local/share/Quoxtera/",
         [&] { return QxSettings().GetCfgPath() == root + "cfg/"; }}, // -a stands in for the default, same layout
        {"menu_options.html", "MASTER.DTA; www.supercheckpartial.com by default",
         [] { return DATAFILES_address(DATAFILES_SCP).find("www.supercheckpartial.com") != std::string::npos; }},
        {"menu_options.html", "the NCDXF beacon status (www.ncdxf.org by default)",
         [] { return DATAFILES_address(DATAFILES_BEACONS).find("www.ncdxf.org") != std::string::npos; }},
        {"menu_options.html", "The maker's, FCC and spotter servers are empty until set",
         [] {
             return DATAFILES_address(DATAFILES_MAKER).empty() && DATAFILES_address(DATAFILES_FCC).empty() &&
                    DATAFILES_address(DATAFILES_SPOTTERS).empty();
         }},
        {"lan.html", "The port number is 9871 unless you change it", [&] { return interfaces.udpPort == 9871; }},
        {"lan.html", "port 12060 by default", [&] { return interfaces.extUdpPort == 12060; }},
        {"radios.html", "radio 1 by default to 127.0.0.1:4532, radio 2 to 127.0.0.1:4533",
         [] {
             return OMNIRIG_getHost(1) == "127.0.0.1" && OMNIRIG_getPort(1) == 4532 && OMNIRIG_getHost(2) == "127.0.0.1" &&
                    OMNIRIG_getPort(2) == 4533;
         }},
        {"so2r/advanced_so2r.html", "(default /dev/parport0)", [] { return PORTS_getLptDevicePath() == "/dev/parport0"; }},
    };
    for (const auto& d : defaults) {
        EXPECT_NE(text[d.page].find(d.says), std::string::npos) << d.page << " no longer says: " << d.says;
        EXPECT_TRUE(d.holds()) << d.page << " says \"" << d.says << "\", the program differs";
    }
}
