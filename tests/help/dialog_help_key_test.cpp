// Alt+H and F1 in every dialog the menus open, without a log and with one: each opens the
// dialog's own section of the manual (its first page where the dialog has none), once, and
// every text field of every dialog gets Alt+H without anything typed into it. F1 opens the
// section too, except in the dialogs that pass it on as the contest's message key; the
// manual names those where it promises F1. The menus' items that open a window ("...") are
// triggered one by one (menu_sweep.h). The pages lie beside the test as beside qx; what
// the desktop's opener would be handed is recorded instead.
#include "app/ui/help_viewer.h"
#include "app/ui/main_frame.h"
#include "foundation/help_page_opener.h"
#include "foundation/ui/dialog_help_topic.h"
#include "foundation/ui/extended_dialog.h"
#include "keying/ui/cw_settings_dlgs.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "menu_sweep.h"
#include "platform/message_box.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace {

namespace fs = std::filesystem;
using qxtest::waitFor;

// The pages the program hands to the desktop's opener, "page.html#anchor", in order; the
// program's own opener again once the test ends.
struct PageRecorder {
    std::vector<std::string> pages;
    // Once the program is started (its start-up installs the desktop's opener).
    void listen()
    {
        TOOLS_setHelpPageOpener([this](const std::string& file, const std::string& anchor) {
            pages.push_back(std::filesystem::path(file).filename().string() + (anchor.empty() ? "" : "#" + anchor));
        });
    }
    ~PageRecorder()
    {
        TOOLS_setHelpPageOpener([](const std::string& file, const std::string& anchor) {
            qxui::HELPVIEW_openPage(QString::fromStdString(file), QString::fromStdString(anchor));
        });
    }
};

// The page a help topic opens: "Menu:Options#Language" is menu_options.html#Language.
std::string pageOf(const std::string& topic)
{
    const size_t hash = topic.find('#');
    std::string page = topic.substr(0, hash);
    std::transform(page.begin(), page.end(), page.begin(), [](char c) { return c == ':' ? '_' : char(std::tolower(c)); });
    return page + ".html" + (hash == std::string::npos ? "" : topic.substr(hash));
}

// A data root with Debian's country file and a CQ WW log of that many QSOs beside it.
std::pair<std::string, std::string> cqwwFolder(const qxtest::TempDir& dir, int qsos)
{
    const std::string root = dir.path() + "root/", log = dir.path() + "contest/CQWW.qx4";
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                      qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
    fs::create_directories(dir.path() + "contest");
    qxtest::writeFile(log, lifecycle::cqwwLog(lifecycle::cqwwQsos(qsos)));
    return {root, log};
}

// The manual's text, lower case, tags dropped, one space between words: what a reader finds.
std::string manualText()
{
    std::string all;
    for (const auto& entry : fs::directory_iterator(QX_MANUAL_DIR)) {
        if (entry.path().extension() != ".html")
            continue;
        const std::string html = qxtest::readFile(entry.path().string());
        bool tag = false, space = true;
        for (size_t i = 0; i < html.size(); ++i) {
            char c = html[i];
            if (c == '<' || c == '>') {
                tag = c == '<';
                c = ' ';
            } else if (tag) {
                continue;
            } else if (c == '&') {
                for (const auto& [name, ch] : {std::pair{"&gt;", '>'}, {"&lt;", '<'}, {"&amp;", '&'}, {"&quot;", '"'}})
                    if (html.compare(i, std::strlen(name), name) == 0) {
                        c = ch;
                        i += std::strlen(name) - 1;
                        break;
                    }
            }
            const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
            if (blank && space)
                continue;
            all += blank ? ' ' : char(std::tolower(static_cast<unsigned char>(c)));
            space = blank;
        }
        all += ' ';
    }
    return all;
}

// A caption or menu item as the manual names it: lower case, without "..." or the help hint.
std::string named(std::string text)
{
    const std::string hint = " [Alt+H for help]";
    if (const size_t at = text.find(hint); at != std::string::npos)
        text.erase(at);
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Alt+H in each text field of a window, and F1 and Alt+H in the dialog: the dialog's own
// page opened once each time, nothing typed.
class HelpKeySweep : public qxtest::DialogSweep {
public:
    // Fields that typed Alt+H or opened another page (or none, or two); dialogs whose F1 did.
    std::vector<std::string> typed, wrongHelp, wrongF1;
    // Dialogs whose Alt+H opens the manual's first page, with the item that opened them;
    // dialogs with a page of their own whose caption does not say "[Alt+H for help]"; and
    // dialogs that pass F1 on, by caption.
    std::map<std::string, std::string> firstPage;
    std::set<std::string> noHint, passF1;
    int fields = 0;

    explicit HelpKeySweep(PageRecorder& pages) : m_pages(pages) {}

private:
    // What one key opened, "" when it was the expected page once.
    std::string opened(const std::function<void()>& press, const std::string& want)
    {
        const size_t before = m_pages.pages.size();
        press();
        const std::vector<std::string> now(m_pages.pages.begin() + long(before), m_pages.pages.end());
        if (now.size() == 1 && now[0] == want)
            return {};
        std::string said = now.empty() ? "nothing" : "";
        for (const std::string& page : now)
            said += (said.empty() ? "" : " and ") + page;
        return said + " opened, not " + want;
    }

    template <typename Field, typename Text>
    void press(QWidget* window, Text text, const std::string& want)
    {
        for (Field* field : window->findChildren<Field*>()) {
            if (!field->isVisible() || !field->isEnabled() || field->isReadOnly())
                continue;
            ++fields;
            const QString before = text(field);
            field->setFocus();
            const std::string wrong = opened([field] { QTest::keyClick(field, Qt::Key_H, Qt::AltModifier); }, want);
            const std::string where = item() + " (" + window->windowTitle().toStdString() + "): " +
                                      (field->objectName().isEmpty() ? std::string(field->metaObject()->className())
                                                                     : field->objectName().toStdString());
            if (text(field) != before)
                typed.push_back(where);
            if (!wrong.empty())
                wrongHelp.push_back(where + ": " + wrong);
        }
    }

    void examine(QWidget* window) override
    {
        const std::string title = window->windowTitle().toStdString();
        auto* dialog = qobject_cast<QDialog*>(window);
        // Qt's own file chooser and message boxes have no page of ours.
        if (!dialog || qobject_cast<QFileDialog*>(dialog) || window->inherits("QMessageBox"))
            return;
        auto* extended = qobject_cast<CExtendedDialog*>(dialog);
        const std::string topic = extended ? extended->GetHelpTopic() : DIALOG_getHelpTopic(dialog);
        const std::string want = pageOf(topic.empty() ? "Main_Page" : topic);
        if (topic.empty())
            firstPage.emplace(title, item());
        else if (extended && title.find("[Alt+H for help]") == std::string::npos)
            noHint.insert(title);
        QWidget* focus = dialog->focusWidget();
        QWidget* target = focus && dialog->isAncestorOf(focus) ? focus : dialog;
        if (const std::string wrong = opened([target] { QTest::keyClick(target, Qt::Key_H, Qt::AltModifier); }, want);
            !wrong.empty())
            wrongHelp.push_back(item() + " (" + title + "): Alt+H: " + wrong);
        // F1 helps as Alt+H does, where the dialog does not pass it on as the contest's
        // message key (a dialog that works beside the entry line).
        if ((extended && extended->ForwardsKeys()) || DIALOG_passesF1(dialog)) {
            passF1.insert(title);
        } else if (QPointer<QWidget> still(target); still) {
            if (const std::string wrong = opened([target] { QTest::keyClick(target, Qt::Key_F1); }, want); !wrong.empty())
                wrongF1.push_back(item() + " (" + title + "): " + wrong);
        }
        press<QLineEdit>(window, [](QLineEdit* f) { return f->text(); }, want);
        press<QPlainTextEdit>(window, [](QPlainTextEdit* f) { return f->toPlainText(); }, want);
        press<QTextEdit>(window, [](QTextEdit* f) { return f->toPlainText(); }, want);
    }

    PageRecorder& m_pages;
};

// The text of the manual's section that promises F1 in every dialog.
std::string helpSection()
{
    const std::string html = qxtest::readFile(std::string(QX_MANUAL_DIR) + "/menu_help.html");
    const size_t at = html.find("id=\"How_help_opens\"");
    if (at == std::string::npos)
        return {};
    std::string text;
    bool tag = false;
    for (size_t i = at; i < html.size() && html.compare(i, 4, "<h2 ") != 0; ++i) {
        const char c = html[i];
        if (c == '<' || c == '>')
            tag = c == '<';
        else if (!tag)
            text += c == '\n' ? ' ' : char(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

TEST(DialogHelpKey, AltHAndF1InEveryDialogOpenItsOwnSectionOnceAndTypeNothing)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    PageRecorder pages;
    const auto [root, log] = cqwwFolder(dir, 20);

    HelpKeySweep sweep(pages);
    size_t items = 0;
    for (const bool withLog : {false, true}) {
        auto frame = qxtest::startQx(root, withLog ? QStringList{QString::fromStdString(log)} : QStringList{QStringLiteral("-n")});
        ASSERT_TRUE(frame);
        pages.listen();
        if (withLog) {
            ASSERT_TRUE(waitFor([&] { return frame->IsLogOpen(); }));
        }
        const std::vector<qxtest::MenuItem> menuItems = qxtest::windowItems(frame->menuBar());
        items += menuItems.size();
        for (const qxtest::MenuItem& item : menuItems) {
            if (frame->isVisible()) // an item that closed the program ends this pass
                sweep.run(item);
        }
        // Dialogs that no menu item with "..." opens: a typed command or a key does (those
        // that work beside the entry line among them).
        auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
        if (withLog && frame->isVisible()) {
            for (const char* word : {"CONVERTMP3", "RECORD"})
                sweep.run(word, [entry, word] {
                    QTest::keyClicks(entry, QString::fromLatin1(word));
                    QTest::keyClick(entry, Qt::Key_Return);
                });
            const std::pair<const char*, std::pair<Qt::Key, Qt::KeyboardModifiers>> keys[] = {
                {"Ctrl+T", {Qt::Key_T, Qt::ControlModifier}}, {"Alt+T", {Qt::Key_T, Qt::AltModifier}},
                {"Alt+F", {Qt::Key_F, Qt::AltModifier}},      {"Ctrl+G", {Qt::Key_G, Qt::ControlModifier}},
                {"Alt+D", {Qt::Key_D, Qt::AltModifier}},      {"Alt+E", {Qt::Key_E, Qt::AltModifier}},
                {"Alt+C", {Qt::Key_C, Qt::AltModifier}},      {"Alt+K", {Qt::Key_K, Qt::AltModifier}},
            };
            for (const auto& [name, key] : keys)
                sweep.run(name, [entry, key] { QTest::keyClick(entry, key.first, key.second); });
        }
        frame.reset();
    }
    unsetenv("XDG_RUNTIME_DIR");

    EXPECT_TRUE(sweep.typed.empty()) << sweep.typed.size() << " fields took Alt+H as text:" << qxtest::listed(sweep.typed);
    EXPECT_TRUE(sweep.wrongHelp.empty()) << sweep.wrongHelp.size() << " Alt+H that did not open the dialog's page once:"
                                         << qxtest::listed(sweep.wrongHelp);
    EXPECT_TRUE(sweep.wrongF1.empty()) << sweep.wrongF1.size() << " F1 that did not open the dialog's page once:"
                                       << qxtest::listed(sweep.wrongF1);
    EXPECT_TRUE(sweep.stuck.empty()) << "dialogs that did not close:" << qxtest::listed(sweep.stuck);
    // A dialog the manual tells of, by its caption or by the item that opens it, opens the
    // page that tells of it: the manual's first page would leave the reader to search.
    const std::string manual = manualText();
    std::vector<std::string> firstPage;
    for (const auto& [title, item] : sweep.firstPage) {
        const std::string last = item.substr(item.rfind(" > ") == std::string::npos ? 0 : item.rfind(" > ") + 3);
        for (const std::string& name : {named(title), named(last)})
            if (name.size() > 3 && manual.find(name) != std::string::npos) {
                firstPage.push_back(item + " (" + title + "): the manual names \"" + name + "\"");
                break;
            }
    }
    EXPECT_TRUE(firstPage.empty()) << "dialogs the manual describes whose Alt+H opens its first page:"
                                   << qxtest::listed(firstPage);
    EXPECT_TRUE(sweep.noHint.empty()) << "dialogs with a page whose caption lacks [Alt+H for help]:"
                                      << qxtest::listed({sweep.noHint.begin(), sweep.noHint.end()});
    // Where the manual promises F1 in every dialog with the hint, it names those that pass
    // F1 on to the entry line instead.
    const std::string promise = helpSection();
    std::vector<std::string> unnamed;
    for (const std::string& title : sweep.passF1)
        if (title.find("[Alt+H for help]") != std::string::npos && promise.find(named(title)) == std::string::npos)
            unnamed.push_back(title);
    EXPECT_TRUE(unnamed.empty()) << "dialogs passing F1 on that the manual's help section does not name:"
                                 << qxtest::listed(unnamed);
    EXPECT_GE(sweep.passF1.size(), 2u);
    EXPECT_GT(items, 60u);
    EXPECT_GT(sweep.dialogs.size(), 40u);
    EXPECT_GT(sweep.fields, 100);
    std::printf("%zu menu items, %zu dialogs, %d text fields\n", items, sweep.dialogs.size(), sweep.fields);
}

// The carrier's window promises help on Alt+H: the key ends the carrier as any key does, and
// the page opens once the window is gone.
TEST(DialogHelpKey, AltHInTheCarrierWindowStopsTheCarrierThenOpensTheHelp)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    PageRecorder pages;
    const auto [root, log] = cqwwFolder(dir, 2);
    auto frame = qxtest::startQx(root, {QString::fromStdString(log)});
    ASSERT_TRUE(frame);
    pages.listen();
    ASSERT_TRUE(waitFor([&] { return frame->IsLogOpen(); }));
    std::string caption;
    size_t helpWhileShown = 0;
    qxtest::onModal<CTuneDlg>([&](CTuneDlg* d) {
        caption = d->windowTitle().toStdString();
        QTest::keyClick(d->StopButton(), Qt::Key_H, Qt::AltModifier);
        helpWhileShown = pages.pages.size();
    });
    QTest::keyClick(reinterpret_cast<QWidget*>(frame->EntryWindow()), Qt::Key_T, Qt::ControlModifier);
    EXPECT_NE(caption.find("[Alt+H for help]"), std::string::npos) << caption;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the carrier window is closed";
    EXPECT_EQ(helpWhileShown, 0u) << "no help while the carrier was on";
    ASSERT_EQ(pages.pages.size(), 1u) << "the help is asked for once the carrier is off";
    EXPECT_EQ(pages.pages[0], "menu_commands.html#Carrier");
    frame.reset();
    unsetenv("XDG_RUNTIME_DIR");
}
