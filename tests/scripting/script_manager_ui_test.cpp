// The script manager, script properties, script error and editor settings dialogs on the
// real main window: the manager on a scripts folder of the test's, bindings kept only on
// OK, each row naming its own binding after deletes; the error dialog's Edit opening the
// file at its line in another editor (a recorder script); the settings dialog reached
// from the Options menu.
#include "script_ui_fixture.h"

#include "app/ui/redefine_key_dlg.h"
#include "foundation/settings_store.h"
#include "foundation/system_services.h"
#include "foundation/ui/edit_controls.h"
#include "foundation/ui/static_controls.h"
#include "foundation/ui/generic_string_dlg.h"
#include "scripting/editor_link.h"
#include "scripting/script_bindings.h"
#include "scripting/script_constants.h"
#include "scripting/ui/script_editor_setup_dlg.h"
#include "scripting/ui/script_manager_dlg.h"
#include "ui_wait.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QUrl>
#include <filesystem>
#include <sys/stat.h>

using scriptuitest::ScriptUiTest;

namespace {

class ScriptManagerUi : public ScriptUiTest {
protected:
    void prepare() override
    {
        closeErrorDialogs = false;
        scripts = {{"alpha", "return 1"}, {"beta", "return 2"}, {"gamma", "return 3"}, {"esm", "return 0"}};
        // alpha on F5 with an argument, beta on a text command.
        bindings = {{"Key0", "372 0"}, {"Argument0", "7"}, {"Script0", "alpha"}, {"TextCmd0", ""},
                    {"Key1", "0 0"},   {"Argument1", ""},  {"Script1", "beta"},  {"TextCmd1", "BB"}};
    }
    std::string scriptPath(const std::string& name) const { return QxSettings().GetScriptPath() + name + ".qxs"; }
    std::string column(CScriptManagerDlg& d, int row, int c) const
    {
        return d.List()->topLevelItem(row)->text(c).toStdString();
    }
    int row(CScriptManagerDlg& d, const char* name) const
    {
        for (int r = 0; r < d.List()->topLevelItemCount(); ++r)
            if (column(d, r, 0) == name)
                return r;
        return -1;
    }
    // Another editor: a recorder that writes its arguments, one a line.
    std::string useRecorder()
    {
        const std::string recorder = dir.path() + "recorder.sh", recorded = dir.path() + "recorded.txt";
        qxtest::writeFile(recorder, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + recorded + "'\n");
        ::chmod(recorder.c_str(), 0755);
        SCRIPTEDITOR_setEditorKind(SCRIPTEDITOR_OTHER);
        SCRIPTEDITOR_setEditorPaths(recorder, "\"%F\"", "\"%F/%L\"");
        return recorded;
    }
    std::string waitForRecord(const std::string& recorded)
    {
        qxtest::waitFor([&] { return std::filesystem::exists(recorded) && !qxtest::readFile(recorded).empty(); });
        return std::filesystem::exists(recorded) ? qxtest::readFile(recorded) : std::string();
    }
    std::string bindingName(CScriptManagerDlg& d, int r) const
    {
        const int index = d.BindingIndexes()[size_t(r)];
        return index < 0 ? std::string("-") : SCRIPTS_getName(index);
    }
    static CMyHyperLink* link(CScriptManagerDlg& d, const char* text)
    {
        for (CMyHyperLink* l : d.findChildren<CMyHyperLink*>())
            if (l->text() == QLatin1String(text))
                return l;
        return nullptr;
    }
    static std::string fileUrl(const std::string& path)
    {
        return QUrl::fromLocalFile(QString::fromStdString(path)).toString().toStdString();
    }
    // The desktop's default program is not started: the addresses it would open are kept.
    std::vector<std::string> opened;
    void recordOpenedAddresses()
    {
        tagDESKTOP_HOOKS hooks;
        hooks.openAddress = [this](const std::string& address) {
            opened.push_back(address);
            return true;
        };
        TOOLS_setDesktopHooks(std::move(hooks));
    }
    void TearDown() override
    {
        TOOLS_setDesktopHooks({});
        ScriptUiTest::TearDown();
    }
};

} // namespace

// The list: every *.qxs sorted by name with its key, argument and text command; an
// embedded script's name can be edited but neither bound nor run.
TEST_F(ScriptManagerUi, ListsTheScriptsWithTheirBindings)
{
    CScriptManagerDlg d(frame.get());
    ASSERT_EQ(d.List()->topLevelItemCount(), 4);
    const char* names[] = {"alpha", "beta", "esm", "gamma"};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(column(d, r, 0), names[r]);
    EXPECT_EQ(column(d, 0, 1), "F5");
    EXPECT_EQ(column(d, 0, 2), "7");
    EXPECT_EQ(column(d, 1, 3), "BB");
    for (int c = 1; c < 4; ++c)
        EXPECT_EQ(column(d, 3, c), "") << c;
    EXPECT_EQ(d.List()->headerItem()->text(3).toStdString(), "Text Cmd");

    const int edit = 1355, del = 1642, rename = 1643, properties = 1644, run = 1645;
    for (int id : {edit, del, rename, properties, run})
        EXPECT_FALSE(d.Button(id)->isEnabled()) << id;
    d.SelectRow(row(d, "esm"));
    for (int id : {edit, del, rename})
        EXPECT_TRUE(d.Button(id)->isEnabled()) << id;
    EXPECT_FALSE(d.Button(properties)->isEnabled());
    EXPECT_FALSE(d.Button(run)->isEnabled());
    d.SelectRow(row(d, "gamma"));
    EXPECT_TRUE(d.Button(run)->isEnabled());

    // Run: the script with its binding's argument and key.
    qxtest::writeFile(scriptPath("alpha"), "ranWith = qxArgument; ranKey = qxKey\n");
    d.SelectRow(row(d, "alpha"));
    d.OnRun();
    EXPECT_EQ(global("ranWith"), "7");
    EXPECT_EQ(global("ranKey"), "F5");
    EXPECT_EQ(d.SelectedRow(), row(d, "alpha"));
}

// Deleting the first bound script leaves the second row naming its own binding, so its
// properties change that binding and no other.
TEST_F(ScriptManagerUi, DeleteKeepsEachRowOnItsOwnBinding)
{
    CScriptManagerDlg d(frame.get());
    d.SelectRow(row(d, "alpha"));
    boxes.answers = {platform::IDNO};
    d.OnDelete();
    EXPECT_TRUE(std::filesystem::exists(scriptPath("alpha")));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Do you really want to delete the script alpha?");
    EXPECT_EQ(boxes.boxes[0].caption, "Script Deletion");

    boxes.answers = {platform::IDYES};
    d.OnDelete();
    EXPECT_FALSE(std::filesystem::exists(scriptPath("alpha")));
    EXPECT_EQ(SCRIPTS_findByName("alpha"), -1);
    ASSERT_EQ(d.List()->topLevelItemCount(), 3);
    EXPECT_EQ(bindingName(d, row(d, "beta")), "beta");

    d.SelectRow(row(d, "beta"));
    qxtest::onModal<CScriptPropertiesDlg>([](CScriptPropertiesDlg* p) {
        EXPECT_EQ(p->TextCommandEdit()->text().toStdString(), "BB");
        p->ArgumentEdit()->setText(QStringLiteral("\"x\""));
        p->accept();
    });
    d.OnProperties();
    std::string argument, command;
    int key = -1, modifiers = -1;
    SCRIPTS_getBinding(SCRIPTS_findByName("beta"), argument, key, modifiers, command);
    EXPECT_EQ(argument, "\"x\"");
    EXPECT_EQ(command, "BB");
    EXPECT_EQ(SCRIPTS_getCount(), 1);
    EXPECT_EQ(column(d, row(d, "beta"), 2), "\"x\"");
}

// Properties: Define... captures a key, which the row and a second opening show; Delete
// clears it; an argument without key or text command is cleared after the warning.
TEST_F(ScriptManagerUi, PropertiesBindAndClearAKey)
{
    CScriptManagerDlg d(frame.get());
    d.SelectRow(row(d, "gamma"));
    qxtest::onModal<CScriptPropertiesDlg>([](CScriptPropertiesDlg* p) {
        qxtest::onModal<CSelectKeyToRedefineDlg>(
            [](CSelectKeyToRedefineDlg* k) { QTest::keyClick(k, Qt::Key_F7, Qt::ControlModifier); });
        p->DefineButton()->click();
        EXPECT_EQ(p->KeyEdit()->text().toStdString(), "CTRL + F7");
        EXPECT_EQ(p->KeyEdit()->toolTip().toStdString(), "Code : 374 - Modifiers : 4");
        p->accept();
    });
    d.OnProperties();
    EXPECT_EQ(column(d, row(d, "gamma"), 1), "CTRL + F7");
    EXPECT_EQ(bindingName(d, row(d, "gamma")), "gamma");

    qxtest::onModal<CScriptPropertiesDlg>([](CScriptPropertiesDlg* p) {
        EXPECT_EQ(p->KeyEdit()->text().toStdString(), "CTRL + F7");
        p->DeleteButton()->click();
        EXPECT_EQ(p->KeyEdit()->text().toStdString(), "");
        p->ArgumentEdit()->setText(QStringLiteral("5"));
        p->accept();
    });
    boxes.answers = {platform::IDOK};
    d.OnProperties();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "As no key or text command is defined for this script,\nits argument will be cleared.");
    std::string argument, command;
    int key = -1, modifiers = -1;
    const int index = SCRIPTS_findByName("gamma");
    if (index >= 0) {
        SCRIPTS_getBinding(index, argument, key, modifiers, command);
        EXPECT_EQ(key, 0);
        EXPECT_EQ(argument, "");
    }
    EXPECT_EQ(column(d, row(d, "gamma"), 1), "");
    EXPECT_EQ(column(d, row(d, "gamma"), 2), "");
}

// New asks again for a name already taken, then creates and opens the file; Rename onto
// an existing script replaces it after the question.
TEST_F(ScriptManagerUi, NewAndRenameAskAgainAndReplace)
{
    const std::string recorded = useRecorder();
    CScriptManagerDlg d(frame.get());
    qxtest::onModal<CGenericStringDlg>([](CGenericStringDlg* s) {
        EXPECT_EQ(s->windowTitle().toStdString().rfind("New Script", 0), 0u);
        qxtest::onModal<CGenericStringDlg>([](CGenericStringDlg* again) {
            again->Edit()->setText(QStringLiteral("delta"));
            static_cast<QDialog*>(again)->accept();
        });
        s->Edit()->setText(QStringLiteral("alpha"));
        static_cast<QDialog*>(s)->accept();
    });
    d.OnNew();
    ASSERT_GE(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "This file already exists!");
    EXPECT_TRUE(std::filesystem::exists(scriptPath("delta")));
    EXPECT_EQ(d.SelectedRow(), row(d, "delta"));
    EXPECT_EQ(waitForRecord(recorded), scriptPath("delta") + "\n");

    boxes.boxes.clear();
    d.SelectRow(row(d, "gamma"));
    qxtest::onModal<CGenericStringDlg>([](CGenericStringDlg* s) {
        EXPECT_EQ(s->Edit()->text().toStdString(), "gamma");
        s->Edit()->setText(QStringLiteral("beta"));
        static_cast<QDialog*>(s)->accept();
    });
    boxes.answers = {platform::IDYES};
    d.OnRename();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "This file exists already.\nDo you want to replace it?");
    EXPECT_FALSE(std::filesystem::exists(scriptPath("gamma")));
    EXPECT_EQ(qxtest::readFile(scriptPath("beta")), "return 3");
    EXPECT_EQ(row(d, "gamma"), -1);
    EXPECT_EQ(d.SelectedRow(), row(d, "beta"));
    // The replaced script's binding went with its file.
    EXPECT_EQ(SCRIPTS_findByName("beta"), -1);
}

// "Scripts manager..." keeps binding changes only on OK; a file made with New stays.
TEST_F(ScriptManagerUi, ManagerCommandKeepsBindingsOnlyOnOk)
{
    useRecorder();
    const auto bindGamma = [this](CScriptManagerDlg* d) {
        d->SelectRow(row(*d, "gamma"));
        qxtest::onModal<CScriptPropertiesDlg>([](CScriptPropertiesDlg* p) {
            p->TextCommandEdit()->setText(QStringLiteral("GG"));
            p->accept();
        });
        d->OnProperties();
    };
    qxtest::onModal<CScriptManagerDlg>([&](CScriptManagerDlg* d) {
        bindGamma(d);
        qxtest::onModal<CGenericStringDlg>([](CGenericStringDlg* s) {
            s->Edit()->setText(QStringLiteral("kept"));
            static_cast<QDialog*>(s)->accept();
        });
        d->OnNew();
        d->reject();
    });
    ASSERT_TRUE(frame->OnCommand(33455));
    EXPECT_EQ(SCRIPTS_findByName("gamma"), -1);
    EXPECT_TRUE(std::filesystem::exists(scriptPath("kept")));

    qxtest::onModal<CScriptManagerDlg>([&](CScriptManagerDlg* d) {
        bindGamma(d);
        d->accept();
    });
    ASSERT_TRUE(frame->OnCommand(33455));
    ASSERT_GE(SCRIPTS_findByName("gamma"), 0);
    SCRIPTS_load();
    EXPECT_GE(SCRIPTS_findByName("gamma"), 0) << "saved to [ScriptKeys]";
}

// A script error shows the Script Error dialog; Edit opens the file at the failing line.
// An embedded script's error offers no Edit. The settings dialog comes from the Options
// menu and keeps its enable rules.
TEST_F(ScriptManagerUi, ErrorDialogAndEditorSettings)
{
    QAction* item = nullptr;
    for (QAction* a : frame->findChildren<QAction*>(QStringLiteral("cmd33452")))
        item = a;
    ASSERT_NE(item, nullptr);
    emit qobject_cast<QMenu*>(item->parent())->aboutToShow();
    EXPECT_TRUE(item->isEnabled());
    const std::string recorder = dir.path() + "rec.sh";
    qxtest::onModal<CScriptEditorSetupDlg>([&](CScriptEditorSetupDlg* s) {
        EXPECT_TRUE(s->SciteButton()->isChecked());
        EXPECT_TRUE(s->SciteOutputButton()->isChecked());
        EXPECT_FALSE(s->OpenEdit()->isEnabled());
        s->OtherButton()->click();
        EXPECT_TRUE(s->AlertBoxButton()->isChecked());
        EXPECT_FALSE(s->SciteOutputButton()->isEnabled());
        EXPECT_TRUE(s->OpenEdit()->isEnabled());
        EXPECT_TRUE(s->BrowseButton()->isEnabled());
        s->SciteButton()->click();
        EXPECT_TRUE(s->AlertBoxButton()->isChecked()) << "the alert-box choice stays";
        EXPECT_TRUE(s->SciteOutputButton()->isEnabled());
        s->OtherButton()->click();
        s->PathEdit()->SetPath(recorder);
        s->OpenWithLineEdit()->setText(QStringLiteral("\"%F:%L\""));
        static_cast<QDialog*>(s)->accept();
    });
    item->trigger();
    EXPECT_EQ(SCRIPTEDITOR_getEditorKind(), SCRIPTEDITOR_OTHER);
    EXPECT_TRUE(SCRIPTEDITOR_isOutputAlertBox());
    EXPECT_EQ(SCRIPTEDITOR_getEditorPath(), recorder);
    EXPECT_EQ(SCRIPTEDITOR_getOpenWithLineCommand(), "\"%F:%L\"");

    const std::string recorded = dir.path() + "recorded.txt";
    qxtest::writeFile(recorder, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + recorded + "'\n");
    ::chmod(recorder.c_str(), 0755);
    qxtest::writeFile(scriptPath("broken"), "local a = 1\nerror('boom')\n");
    qxtest::onModal<CScriptErrorDlg>([](CScriptErrorDlg* e) {
        const QString text = e->findChild<QLabel*>(QStringLiteral("message"))->text();
        EXPECT_TRUE(text.startsWith(QStringLiteral("File broken.qxs:2:"))) << text.toStdString();
        EXPECT_TRUE(e->EditButton()->isEnabled());
        e->EditButton()->click();
    });
    LUA_runScriptFile(scriptPath("broken"));
    EXPECT_EQ(waitForRecord(recorded), scriptPath("broken") + ":2\n");
    EXPECT_TRUE(boxes.boxes.empty());

    // The editor gone: the status line says so.
    std::filesystem::remove(recorder);
    qxtest::onModal<CScriptErrorDlg>([](CScriptErrorDlg* e) { e->EditButton()->click(); });
    LUA_runScriptFile(scriptPath("broken"));
    EXPECT_EQ(frame->StatusText(2), "* Unable to use the script editor *");

    qxtest::onModal<CScriptErrorDlg>([](CScriptErrorDlg* e) {
        EXPECT_FALSE(e->EditButton()->isEnabled());
        e->reject();
    });
    LUA_showScriptError("Embedded script ID: 476", nullptr, 0);
}

// The two links open documents that ship with the program: the API reference copied
// with the manual beside the program (here the test program, which stands in for it) and
// the constants script written into the extras folder from the engine's table.
TEST_F(ScriptManagerUi, TheLinksOpenTheShippedReferenceAndTheConstants)
{
    recordOpenedAddresses();
    const std::string reference = QxSettings().GetAppPath() + "docs/LuaApiDoc.txt";
    ASSERT_TRUE(std::filesystem::exists(reference)) << reference;
    EXPECT_EQ(qxtest::readFile(reference), qxtest::readFile(QX_DOC_FOLDER "LuaApiDoc.txt"))
        << "the copy beside the program is out of date";
    {
        CScriptManagerDlg d(frame.get());
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        CMyHyperLink* api = link(d, "Lua API reference");
        CMyHyperLink* constants = link(d, "Lua API constants");
        ASSERT_TRUE(api && constants);
        EXPECT_TRUE(api->isEnabled());
        EXPECT_TRUE(constants->isEnabled());
        QTest::mouseClick(api, Qt::LeftButton);
        QTest::mouseClick(constants, Qt::LeftButton);
        const std::string written = QxSettings().GetExtraPath() + "constants.qxs";
        EXPECT_EQ(opened, (std::vector<std::string>{fileUrl(reference), fileUrl(written)}));
        EXPECT_EQ(qxtest::readFile(written), SCRIPTCONST_buildText());
    }
}
