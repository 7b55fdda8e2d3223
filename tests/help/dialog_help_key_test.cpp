// Alt+H and F1 in every dialog the menus open, without a log and with one: every text field
// of every dialog gets Alt+H and nothing is typed into it; help is asked for instead, and F1
// asks for it too where the dialog does not pass F1 on as the contest's message key.
// The menus' items that open a window ("...") are triggered one by one (menu_sweep.h).
#include "app/ui/main_frame.h"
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
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

namespace {

namespace fs = std::filesystem;
using qxtest::waitFor;

constexpr char kNoManualText[] = "Unable to find a default browser or the documentation files.";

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

// Alt+H in each text field of a window: help asked for, nothing typed.
class HelpKeySweep : public qxtest::DialogSweep {
public:
    // Fields that typed Alt+H or asked no help; dialogs whose F1 asked no help.
    std::vector<std::string> typed, noHelp, noF1;
    // Dialogs whose Alt+H opens the manual's first page, with the item that opened them, and
    // dialogs with a page of their own whose caption does not say "[Alt+H for help]".
    std::map<std::string, std::string> firstPage;
    std::set<std::string> noHint;
    int fields = 0;

    explicit HelpKeySweep(qxtest::MessageBoxRecorder& boxes) : m_boxes(boxes) {}

private:
    int helpAsked() const
    {
        int n = 0;
        for (const auto& box : m_boxes.boxes)
            n += box.text == kNoManualText;
        return n;
    }

    template <typename Field, typename Text>
    void press(QWidget* window, Text text)
    {
        for (Field* field : window->findChildren<Field*>()) {
            if (!field->isVisible() || !field->isEnabled() || field->isReadOnly())
                continue;
            ++fields;
            const QString before = text(field);
            const int asked = helpAsked();
            field->setFocus();
            QTest::keyClick(field, Qt::Key_H, Qt::AltModifier);
            const std::string where = item() + " (" + window->windowTitle().toStdString() + "): " +
                                      (field->objectName().isEmpty() ? std::string(field->metaObject()->className())
                                                                     : field->objectName().toStdString());
            if (text(field) != before)
                typed.push_back(where);
            if (helpAsked() == asked)
                noHelp.push_back(where);
        }
    }

    void examine(QWidget* window) override
    {
        const std::string title = window->windowTitle().toStdString();
        // Qt's own file chooser has no page of ours.
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && !qobject_cast<QFileDialog*>(dialog)) {
            auto* extended = qobject_cast<CExtendedDialog*>(dialog);
            const std::string topic = extended ? extended->GetHelpTopic() : DIALOG_getHelpTopic(dialog);
            if (topic.empty())
                firstPage.emplace(title, item());
            else if (extended && title.find("[Alt+H for help]") == std::string::npos)
                noHint.insert(title);
            // F1 helps as Alt+H does, where the dialog does not pass it on as the contest's
            // message key (a dialog that works beside the entry line).
            if (!(extended && extended->ForwardsKeys()) && !DIALOG_passesF1(dialog)) {
                const int asked = helpAsked();
                QWidget* focus = dialog->focusWidget();
                QTest::keyClick(focus && dialog->isAncestorOf(focus) ? focus : dialog, Qt::Key_F1);
                if (helpAsked() == asked)
                    noF1.push_back(item() + " (" + title + ")");
            }
        }
        press<QLineEdit>(window, [](QLineEdit* f) { return f->text(); });
        press<QPlainTextEdit>(window, [](QPlainTextEdit* f) { return f->toPlainText(); });
        press<QTextEdit>(window, [](QTextEdit* f) { return f->toPlainText(); });
    }

    qxtest::MessageBoxRecorder& m_boxes;
};

} // namespace

TEST(DialogHelpKey, AltHInEveryDialogOfTheMenusTypesNothing)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    const auto [root, log] = cqwwFolder(dir, 20);

    HelpKeySweep sweep(boxes);
    size_t items = 0;
    for (const bool withLog : {false, true}) {
        auto frame = qxtest::startQx(root, withLog ? QStringList{QString::fromStdString(log)} : QStringList{QStringLiteral("-n")});
        ASSERT_TRUE(frame);
        if (withLog) {
            ASSERT_TRUE(waitFor([&] { return frame->IsLogOpen(); }));
        }
        const std::vector<qxtest::MenuItem> menuItems = qxtest::windowItems(frame->menuBar());
        items += menuItems.size();
        for (const qxtest::MenuItem& item : menuItems) {
            if (frame->isVisible()) // an item that closed the program ends this pass
                sweep.run(item);
        }
        // Dialogs that no menu item with "..." opens: a typed command or a key does.
        auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
        if (withLog && frame->isVisible()) {
            for (const char* word : {"CONVERTMP3", "RECORD"})
                sweep.run(word, [entry, word] {
                    QTest::keyClicks(entry, QString::fromLatin1(word));
                    QTest::keyClick(entry, Qt::Key_Return);
                });
            sweep.run("Ctrl+T", [entry] { QTest::keyClick(entry, Qt::Key_T, Qt::ControlModifier); });
            sweep.run("Alt+T", [entry] { QTest::keyClick(entry, Qt::Key_T, Qt::AltModifier); });
        }
        frame.reset();
    }
    unsetenv("XDG_RUNTIME_DIR");

    EXPECT_TRUE(sweep.typed.empty()) << sweep.typed.size() << " fields took Alt+H as text:" << qxtest::listed(sweep.typed);
    EXPECT_TRUE(sweep.noHelp.empty()) << sweep.noHelp.size() << " fields opened no help:" << qxtest::listed(sweep.noHelp);
    EXPECT_TRUE(sweep.noF1.empty()) << sweep.noF1.size() << " dialogs where F1 opened no help:" << qxtest::listed(sweep.noF1);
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
    const auto [root, log] = cqwwFolder(dir, 2);
    auto frame = qxtest::startQx(root, {QString::fromStdString(log)});
    ASSERT_TRUE(frame);
    ASSERT_TRUE(waitFor([&] { return frame->IsLogOpen(); }));
    std::string caption;
    size_t helpWhileShown = 0;
    qxtest::onModal<CTuneDlg>([&](CTuneDlg* d) {
        caption = d->windowTitle().toStdString();
        QTest::keyClick(d->StopButton(), Qt::Key_H, Qt::AltModifier);
        helpWhileShown = boxes.boxes.size();
    });
    QTest::keyClick(reinterpret_cast<QWidget*>(frame->EntryWindow()), Qt::Key_T, Qt::ControlModifier);
    EXPECT_NE(caption.find("[Alt+H for help]"), std::string::npos) << caption;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the carrier window is closed";
    EXPECT_EQ(helpWhileShown, 0u) << "no help while the carrier was on";
    ASSERT_EQ(boxes.boxes.size(), 1u) << "the help is asked for once the carrier is off";
    EXPECT_EQ(boxes.boxes[0].text, kNoManualText);
    frame.reset();
    unsetenv("XDG_RUNTIME_DIR");
}
