// The Edit menu: restore, edits of the QSO under the cursor, delete, go-to and
// apply-exchange, and how the cursor scrolls (see commands_menu.h).
#include "app/ui/commands_menu.h"

#include "app/ui/main_frame.h"
#include "foundation/file_utils.h"
#include "log/entry/entry_keys.h"
#include "log/entry/entry_operations.h"
#include "log/exchange_guess.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/log_recount.h"
#include "log/store/qso_record.h"
#include "network/log_sync.h"
#include "platform/message_box.h"
#include "rules/rules_access.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Key code and modifier that "Initialize QSO" hands to RouteKey, so the menu item is carried out
// as a key press.
constexpr int kEditKeyAltW = 343;
constexpr int kEditModAlt = 2;

// The callsign field holds only digits forming a number of at least 1.
int editNumberTyped(const tagQSO_v4* entry)
{
    // strspn counts the leading digits, which equals the length only if there is nothing else:
    // "123" gives 3 of 3 and returns 123, "12A" gives 2 of 3 and returns 0. A null entry, an empty
    // field and "0" also return 0, which the caller takes as no number.
    if (!entry || !entry->szLoggedCall[0] || std::strspn(entry->szLoggedCall, "0123456789") != std::strlen(entry->szLoggedCall))
        return 0;
    return std::atoi(entry->szLoggedCall);
}
} // namespace

namespace qxui {

// Holding Ctrl skips only the question; the synchronisation check and the backup copy still apply.
void CQxFrame::DeleteCurrentQso(bool ctrlHeld)
{
    if (SYNC_isEnabled()) {
        platform::messageBox("Deleting a QSO is not allowed when the\nLOG synchronisation through the network is\nactive.",
                             "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    const int index = LOG_getCurrentQsoIndex();
    // An index equal to the QSO count is the new entry, which is not stored yet; there is nothing
    // to delete and the command ends silently.
    const tagQSO_v4* qso = index < LOG_getQsoCount() ? LOG_getQso(index) : nullptr;
    if (!qso)
        return;
    if (!ctrlHeld) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "Caution! Deletion of a QSO is not reversible.\nWould you like to delete the QSO #%d with %s anyway?",
                      index + 1, qso->szLoggedCall);
        if (platform::messageBox(text, "Quoxtera", platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
            return;
    }
    // The order matters: the backup must be copied while the file still contains the QSO, so it
    // comes before the deletion and the save. From here on only the index is used, not the qso
    // pointer.
    LOG_flushQso();
    // Without its backup copy the deletion would be beyond repair: then nothing is deleted.
    if (!TOOLS_copyFileToBackup(LOG_getFilePath(), nullptr, false))
        return;
    LOG_deleteQso(index);
    LOG_saveLog();
    RefreshAllWindows(false);
}

// Ids that get only addMenuItem here, such as 32861 and 32921, need their command registered
// elsewhere to be usable. The lambdas given to addMenuItem run later, at each opening, and so read
// the state of that moment.
void CQxFrame::buildEditMenu(QMenu* menu)
{
    const auto tick = [](QAction* a, bool on) {
        a->setCheckable(true);
        a->setChecked(on);
    };
    RegisterCommand(32795, [this] {
        LOG_restoreSavedEntry(1);
        RefreshEntry();
    });
    addMenuItem(menu, 32795, "Restore QSO\tCtrl+Z", [](QAction* a) {
        const tagQSO_v4* entry = LOG_getEntryQso(-1);
        const tagQSO_v4* saved = LOG_getSavedEntry();
        // Enabled only if there is something to restore: both records exist, they differ somewhere
        // in their bytes, and neither has a zero time.
        a->setEnabled(entry && saved && std::memcmp(entry, saved, sizeof(tagQSO_v4)) != 0 && entry->lgmtTime != 0 &&
                      saved->lgmtTime != 0);
    });
    RegisterCommand(32796, [this] { RouteKey(kEditKeyAltW, kEditModAlt); });
    addMenuItem(menu, 32796, "Initialize QSO\tF11");
    menu->addSeparator();
    addMenuItem(menu, 32861, "Edit Date, Time, Freq. and Op. of QSO...\tAlt+F");
    addMenuItem(menu, 33042, "Edit serial number...", [](QAction* a) { a->setEnabled(RULES_usesSerialNumbers() != 0); });
    addMenuItem(menu, 33373, "Edit current op. name...", [](QAction* a) { a->setEnabled(LOG_isEnteringNewQso() != 0); });
    menu->addSeparator();
    // The Ctrl key is read when the command runs, not when the menu is built.
    RegisterCommand(32882, [this] { DeleteCurrentQso(QGuiApplication::keyboardModifiers() & Qt::ControlModifier); });
    addMenuItem(menu, 32882, "Delete QSO",
                [](QAction* a) { a->setEnabled(LOG_getCurrentQsoIndex() != LOG_getQsoCount()); });
    addMenuItem(menu, 32921, "Delete all QSO...");
    menu->addSeparator();
    RegisterCommand(33020, [] { LOG_gotoQsoDialog(); });
    RegisterCommand(33519, [] { LOG_searchCallsign(); });
    addMenuItem(menu, 33020, "Go to QSO...\tCtrl+G", [](QAction* a) {
        // A number typed as the callsign of the new entry is offered as the target: "25" turns the
        // item into "Goto QSO #25". On a stored QSO the field is a logged call, so n stays 0 and
        // the general text is used.
        const int n = LOG_getCurrentQsoIndex() == LOG_getQsoCount() ? editNumberTyped(LOG_getEntryQso(-1)) : 0;
        a->setText(n > 0 ? QStringLiteral("Goto QSO #%1\tCtrl+G").arg(n) : QStringLiteral("Goto QSO...\tCtrl+G"));
    });
    addMenuItem(menu, 33519, "Go to callsign...\tShift+Ctrl+G", [](QAction* a) {
        const tagQSO_v4* qso = LOG_getQso(LOG_getCurrentQsoIndex());
        // Names the call of the QSO under the cursor; with no record or an empty call the general
        // text comes back, replacing a call shown at an earlier opening.
        a->setText(qso && qso->szLoggedCall[0]
                       ? QStringLiteral("Goto Callsign %1\tShift+Ctrl+G").arg(QString::fromLatin1(qso->szLoggedCall))
                       : QStringLiteral("Goto Callsign...\tShift+Ctrl+G"));
    });
    RegisterCommand(33535, [this] {
        LOG_applyExchangeToMatchingQsos();
        RefreshEntry();
    });
    addMenuItem(menu, 33535, "Apply exch. to every QSO with ...\tCtrl+F10", [](QAction* a) {
        const tagQSO_v4* qso = LOG_getKeyboardEntryQso();
        a->setText(qso && qso->szLoggedCall[0]
                       ? QStringLiteral("Apply exch. to every QSO with %1...\tCtrl+F10").arg(QString::fromLatin1(qso->szLoggedCall))
                       : QStringLiteral("Apply exch. to every QSO with ...\tCtrl+F10"));
        // Needs both a callsign to match and a received exchange to copy.
        a->setEnabled(qso && qso->szLoggedCall[0] && LOG_getReceivedExchangeTexts(nullptr) != 0);
    });
    menu->addSeparator();
    RegisterCommand(33033, [this] { SetScrollInMyLog(!IsScrollInMyLog()); });
    // tick is captured by value because this rule runs after buildEditMenu has returned and its
    // local is gone.
    addMenuItem(menu, 33033, "Move in my log only", [this, tick](QAction* a) { tick(a, IsScrollInMyLog()); });
}

} // namespace qxui
