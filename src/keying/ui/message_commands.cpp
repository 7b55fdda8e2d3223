/*
 * Decides which message dialogs may open for the current log and mode, and supplies the file
 * chooser and button row they share. KEYINGUI_installMessageHooks stores the frame that tells
 * whether a log is open. Until it has run, keyboard mode and the standard messages do nothing, and
 * the additional messages open with sending off.
 */
#include "keying/ui/message_commands.h"

#include "foundation/ui/main_frame_base.h"
#include "foundation/ui/qt_platform.h"
#include "keying/ui/keyboard_mode_dlg.h"
#include "keying/ui/memory_keyer_dlg.h"
#include "keying/ui/set_cw_messages_dlg.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "qtc/ui/qtc_receive_dlg.h"
#include "rules/rules_tables.h"
#include "station/entry_state.h"

#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QPointer>

namespace {

constexpr int kMsgCmdKeyboardMode = 32856, kMsgCmdMoreMessages = 33015;
constexpr int kMsgCmdStandardCw = 32842, kMsgCmdStandardRtty = 33333;

// Becomes null by itself when the frame is destroyed, so msgLogOpen then answers false.
QPointer<qxui::CQxFrameBase> g_msgFrame;

bool msgIsCwOrRtty(int mode) { return mode == QX_MODE_CW || mode == QX_MODE_RTTY; }
bool msgLogOpen() { return g_msgFrame && g_msgFrame->IsLogOpen(); }

} // namespace

qxui::CQxFrameBase* KEYINGUI_mainFrame() { return g_msgFrame.data(); }

bool KEYINGUI_chooseMessageFile(QWidget* parent, bool save, const std::string& folder, const std::string& filter,
                                const std::string& suffix, std::string& path)
{
    QFileDialog dialog(parent, QString(), qxui::fromLocal8(folder), qxui::fromLocal8(filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet, while loading insists on an existing file.
    // The default suffix is added to a name typed without one.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(qxui::fromLocal8(suffix));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = qxui::toLocal8(dialog.selectedFiles().first());
    return true;
}

void KEYINGUI_installMessageHooks(QWidget* frame)
{
    // The cast gives null when the frame is not a CQxFrameBase, which counts as no log open.
    g_msgFrame = qobject_cast<qxui::CQxFrameBase*>(frame);
    // No mode is passed, so the default -1 applies and the mode is that of the radio's entry QSO.
    QTCUI_receiveHooks().keyboardMode = [](QWidget* owner, int radio) { KEYINGUI_runKeyboardMode(owner, radio); };
}

void KEYINGUI_addMessageCommands(QWidget* frame, const KeyingCommandRegistrar& registerCommand)
{
    QPointer<QWidget> parent(frame);
    registerCommand(kMsgCmdKeyboardMode, [parent] {
        if (msgLogOpen() && msgIsCwOrRtty(LOG_getCurrentModeId()))
            KEYINGUI_runKeyboardMode(parent.data(), LOG_getKeyboardRadio());
    });
    registerCommand(kMsgCmdMoreMessages, [parent] {
        const int mode = LOG_getCurrentModeId();
        if (!msgIsCwOrRtty(mode))
            return;
        // This dialog also opens without a log, for editing only: a send flag of 0 disables the
        // Send buttons and the sending keys.
        CMemoryKeyerDlg dialog(mode, parent.data(), msgLogOpen() ? 1 : 0);
        dialog.DoModal();
    });
    // The messages live in the log's header: it is written once the dialog ended with OK.
    const auto standardMessages = [parent] {
        if (!msgLogOpen())
            return;
        CSetCwMessagesDlg dialog(LOG_getCurrentModeId(), parent.data());
        if (dialog.DoModal() == 1)
            LOG_saveHeader();
    };
    // Both ids share one handler. The dialog's mode comes from the log, not from the command, so
    // the CW command in an RTTY log opens the RTTY mode.
    registerCommand(kMsgCmdStandardCw, standardMessages);
    registerCommand(kMsgCmdStandardRtty, standardMessages);
}

void KEYINGUI_uninstallMessageHooks()
{
    // A freshly built struct supplies the default hook, so the QTC windows get back the behaviour
    // they had before the install.
    QTCUI_receiveHooks().keyboardMode = tagQTC_RECEIVE_HOOKS{}.keyboardMode;
    g_msgFrame = nullptr;
}

tagMSGDLG_FILE_BUTTONS KEYINGUI_addFileButtonRow(QDialog* dialog, int loadId, int saveAsId)
{
    tagMSGDLG_FILE_BUTTONS result;
    result.row = new QHBoxLayout;
    auto addButton = [&](const char* text, int id) {
        auto* b = new QPushButton(QString::fromLatin1(text), dialog);
        b->setObjectName(QString::number(id));
        // Keeps a focused button from taking over Enter; OK is then made the default explicitly.
        b->setAutoDefault(false);
        result.row->addWidget(b);
        return b;
    };
    result.load = addButton("Load...", loadId);
    result.saveAs = addButton("Save as...", saveAsId);
    result.row->addStretch(1);
    // The ids 1 and 2 serve only as object names here; the two connections below make the buttons
    // work.
    QPushButton* ok = addButton("OK", 1);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(addButton("Cancel", 2), &QPushButton::clicked, dialog, &QDialog::reject);
    return result;
}
