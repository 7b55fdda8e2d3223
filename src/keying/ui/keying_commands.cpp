/*
 * Connects the keying modules to the dialogs and menus of the main window. Installing the hooks
 * gives the modules functions that open a dialog and report its result. Adding the commands
 * registers a handler for each id and builds menu entries that go back through the command runner,
 * so a menu click starts the handler by its id. The frame is held in a QPointer, so a handler that
 * outlives it opens its dialog with a null parent.
 */
#include "keying/ui/keying_commands.h"

#include "foundation/ui/qt_platform.h"
#include "keying/cw_message_store.h"
#include "keying/messages/custom_variables.h"
#include "keying/messages/quick_qsl.h"
#include "keying/ui/custom_variables_dlg.h"
#include "keying/ui/cw_settings_dlgs.h"
#include "keying/ui/message_commands.h"
#include "keying/ui/quick_qsl_dlg.h"
#include "keying/ui/winkey_properties_dlg.h"
#include "keying/winkey/winkey_port.h"
#include "keying/winkey/winkey_protocol.h"
#include "control/control_text_command_services.h"
#include "scripting/script_bindings.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <QStringList>

namespace {
constexpr int kKeyingCustomVariablesCmd = 33419, kKeyingQuickQslCmd = 33302, kKeyingWinkeyCmd = 33108;

// "text|pattern|text|pattern||" becomes Qt's "text;;text" (the patterns are in the texts).
QString keyingQtFilter(const std::string& filter)
{
    // SkipEmptyParts drops the empty ends left by the closing bars. For example "Text
    // (*.txt)|*.txt|All (*.*)|*.*||" gives four parts, of which 0 and 2 are kept: "Text
    // (*.txt);;All (*.*)".
    const QStringList parts = qxui::fromLocal8(filter).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList texts;
    for (int i = 0; i < parts.size(); i += 2)
        texts << parts[i];
    return texts.join(QStringLiteral(";;"));
}
} // namespace

void KEYINGUI_installHooks(QWidget* frame)
{
    QPointer<QWidget> parent(frame);
    CUSTOMVARS_setDialogRunner([parent](CustomVarArray& names, CustomVarArray& values, int focus) {
        CCustomVariablesDlg dialog(names, values, focus, parent.data());
        return dialog.DoModal() == 1;
    });
    MORSEMSG_setFileChooser([parent](const std::string& folder, const std::string& filter, std::string& path) {
        QFileDialog dialog(parent.data(), QString(), qxui::fromLocal8(folder), keyingQtFilter(filter));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::ReadOnly, false);
        // On Cancel the path is left untouched, so a caller may use it only after true.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        path = qxui::toLocal8(dialog.selectedFiles().first());
        return true;
    });
    KEYINGUI_installCwDialogs(frame);
    KEYINGUI_installMessageHooks(frame);
    // A command item of a message the UI thread starts runs here at once, as the main
    // window runs a posted one: the UI thread cannot answer a post while the sender waits.
    WINKEY_setCommandHandler([] {
        std::string call;
        // The command leaves the queue before it runs, and the wait is released only when the
        // script call returns true.
        WINKEY_takeQueuedCommand(call);
        if (SCRIPTS_runKeyerCall(call))
            WINKEY_releaseWait();
    });
}

std::vector<QAction*> KEYINGUI_addCommands(QWidget* frame, const KeyingCommandRegistrar& registerCommand,
                                           const KeyingCommandRunner& runCommand, QMenu* options, QMenu* tools)
{
    QPointer<QWidget> parent(frame);
    KEYINGUI_addCwCommands(frame, registerCommand);
    KEYINGUI_addMessageCommands(frame, registerCommand);
    registerCommand(kKeyingCustomVariablesCmd, [] { CUSTOMVARS_editDialog(-1); });
    registerCommand(kKeyingQuickQslCmd, [parent] {
        CIntelligentQuickQslDlg dialog(parent.data());
        if (dialog.DoModal() == 1)
            QQSL_load();
    });
    registerCommand(kKeyingWinkeyCmd, [parent] {
        CWinkeyPropertiesDlg dialog(parent.data());
        // Anything but OK ends here, so the port gets a new setup and the defaults are loaded
        // again only after accepted changes.
        if (dialog.DoModal() != 1)
            return;
        WINKEYPORT_sendSetup();
        EZMASTER_winkeyLoadDefaults();
    });
    std::vector<QAction*> actions;
    // With or without a log: not among the log-only actions.
    QAction* winkey = options->addAction(QStringLiteral("WinKey configuration..."), frame,
                                         [runCommand] { runCommand(kKeyingWinkeyCmd); });
    winkey->setObjectName(QStringLiteral("cmd%1").arg(kKeyingWinkeyCmd));
    QAction* variables = options->addAction(QStringLiteral("Custom variables..."), frame,
                                            [runCommand] { runCommand(kKeyingCustomVariablesCmd); });
    variables->setObjectName(QStringLiteral("cmd%1").arg(kKeyingCustomVariablesCmd));
    actions.push_back(variables);
    QAction* quickQsl = tools->addAction(QStringLiteral("Intelligent Quick QSL..."), frame,
                                         [runCommand] { runCommand(kKeyingQuickQslCmd); });
    quickQsl->setObjectName(QStringLiteral("cmd%1").arg(kKeyingQuickQslCmd));
    quickQsl->setCheckable(true);
    // Qt flips the mark of a checkable action on every click, even if the dialog is then
    // cancelled. The mark is therefore set again from the setting each time the menu is about to
    // open.
    QObject::connect(tools, &QMenu::aboutToShow, quickQsl, [quickQsl] { quickQsl->setChecked(QQSL_isAdaptive() != 0); });
    actions.push_back(quickQsl);
    return actions;
}

// Mirrors KEYINGUI_installHooks: a hook set there is cleared here or by its own uninstall
// function, so a new hook needs its counterpart in both.
void KEYINGUI_uninstall()
{
    KEYINGUI_uninstallMessageHooks();
    CUSTOMVARS_setDialogRunner({});
    MORSEMSG_setFileChooser({});
    WINKEY_setCommandHandler({});
    KEYINGUI_uninstallCwDialogs();
}
