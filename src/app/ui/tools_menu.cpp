// The Tools menu and the countdown timer (see commands_menu.h).
#include "app/ui/commands_menu.h"

#include "foundation/settings_by_name.h"
#include "app/ui/countdown_timer_dlg.h"
#include "app/ui/main_frame.h"
#include "foundation/file_utils.h"
#include "foundation/frame_messages.h"
#include "keying/ui/cw_settings_dlgs.h"
#include "keying/ui/repeat_mode_setting_dlg.h"
#include "log/housekeeping/qso_notes.h"
#include "log/entry/text_commands.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/ui/log_correction_commands.h"
#include "output/ui/bad_exchanges_report_dlg.h"
#include "output/ui/lcr_report_dlg.h"
#include "output/ui/qsy_rules_report_dlg.h"
#include "output/ui/uniques_report_dlg.h"
#include "platform/keyboard_layouts.h"
#include "station/so2r_settings.h"
#include "refdata/callsign_patterns.h"
#include "rules/output_facts.h"
#include "rules/rules_access.h"
#include "windows/ui/rate_sheet_wnd.h"

#include <QAction>
#include <QMenu>

namespace {

// Command id of the quick-QSL item, which is looked up by its object name, "cmd33302".
constexpr int kToolsQuickQsl = 33302;

// The contests whose rate sheet keeps no targets.
bool toolsTargetsRefused() { return RULES_getDxpedition() != RulesDxpedition::None; }

// Puts the actions of a menu into the order of their command ids; the others follow.
void toolsOrderActions(QMenu* menu, std::initializer_list<int> ids)
{
    // With ids 33340 and 33241, a menu holding 33241, X, 33340 ends up as 33340, 33241, X.
    std::vector<QAction*> ordered;
    // An id without an action is skipped, so the list may name items that this menu lacks. Only
    // direct children are searched, which leaves a submenu's own items where they are.
    for (int id : ids)
        if (QAction* a = menu->findChild<QAction*>(QStringLiteral("cmd%1").arg(id), Qt::FindDirectChildrenOnly))
            ordered.push_back(a);
    for (QAction* a : menu->actions())
        if (std::find(ordered.begin(), ordered.end(), a) == ordered.end())
            ordered.push_back(a);
    // Everything is taken out before anything is put back, so the adding order alone decides the
    // result. Removing an action does not delete it, and the pointers stay valid.
    for (QAction* a : ordered)
        menu->removeAction(a);
    for (QAction* a : ordered)
        menu->addAction(a);
}

} // namespace

namespace qxui {

// Copies the current repeat settings into the dialog and, on acceptance, back to the running
// program and the settings file. Any result other than 1 leaves both untouched.
void CQxFrame::ShowRepeatSettings(bool focusInterval)
{
    CRepeatModeSettingDlg dialog(this);
    dialog.m_activated = m_ticks.IsRepeatActive() ? 1 : 0;
    // The interval is kept in tenths and edited as a decimal number: 25 is shown as 2.5, and
    // KEYINGUI_tenths converts it back on acceptance.
    dialog.m_interval = m_ticks.GetRepeatInterval() / 10.0;
    dialog.m_haltWithEsc = m_haltWithEsc;
    dialog.m_focusInterval = focusInterval;
    if (dialog.DoModal() != 1)
        return;
    m_ticks.SetRepeatActive(dialog.m_activated != 0);
    m_ticks.SetRepeatInterval(KEYINGUI_tenths(dialog.m_interval));
    m_haltWithEsc = dialog.m_haltWithEsc;
    APP_writeSetting("Repeat", "Activated", dialog.m_activated ? "1" : "0");
    // Read back from m_ticks after it was set, so the file gets the value in use rather than the
    // number typed.
    APP_writeSettingInt("Repeat", "Interval", m_ticks.GetRepeatInterval());
    APP_writeSetting("Repeat", "HaltWithEsc", m_haltWithEsc ? "1" : "0");
    // Turning the option off also ends a CQ repeat already under way; clearing the active flag is
    // a separate step.
    if (!dialog.m_activated && m_ticks.IsCqRepeatRunning())
        m_ticks.StopCqRepeat();
    if (CChildWnd* w = GetChildWindow(QX_WND_RATE))
        w->update();
}

// Modal: returns only after the timer dialog has closed, and the result is 1 however it was
// closed.
int CQxFrame::ShowCountdownTimer(int hours, int minutes, bool autoStart, int64_t baseTime)
{
    CCountdownTimerDlg dialog(this);
    dialog.m_hours = hours;
    dialog.m_minutes = minutes;
    dialog.m_autoStart = autoStart;
    dialog.m_baseTime = baseTime;
    dialog.exec();
    return 1;
}

// Builds the menu from top to bottom, so the order of the calls is the order of the items. Most
// commands handled here are registered just before their item is added, and the function given
// with an item sets its tick or grey state from the current settings.
void CQxFrame::buildToolsMenu(QMenu* menu)
{
    const auto tick = [](QAction* a, bool on) {
        a->setCheckable(true);
        a->setChecked(on);
    };
    // The keying put its quick-QSL item in first; it goes after the CQ repeat.
    QAction* quickQsl = menu->findChild<QAction*>(QStringLiteral("cmd%1").arg(kToolsQuickQsl));
    // Only detached from the menu, not destroyed, so the same action can be added again below the
    // repeat item.
    if (quickQsl)
        menu->removeAction(quickQsl);
    RegisterCommand(33122, [this] { ShowRepeatSettings(false); });
    addMenuItem(menu, 33122, "Automatic CQ repeat...", [this, tick](QAction* a) { tick(a, m_ticks.IsRepeatActive()); });
    if (quickQsl)
        menu->addAction(quickQsl);
    addMenuItem(menu, 33123, "Redefine keyboard keys...");

    QMenu* entry = menu->addMenu(QStringLiteral("Data entry"));
    QMenu* guessing = entry->addMenu(QStringLiteral("Exchange guessing"));
    QMenu* check = entry->addMenu(QStringLiteral("Callsign check"));
    QMenu* priority = entry->addMenu(QStringLiteral("Priority"));
    // One radio-like choice: the submenu it belongs to, its command, and the value it passes to
    // the setter. Rows of one submenu share a getter, so the tick falls on the row whose value
    // matches.
    struct Mode {
        QMenu* menu;
        int id;
        const char* text;
        int value;
        void (*set)(int);
        int (*get)();
    };
    const Mode modes[] = {
        {guessing, 33124, "Pressing the space bar", 0, LOG_setAutoGuessMode, LOG_getAutoGuessMode},
        {guessing, 33125, "Automatically", 1, LOG_setAutoGuessMode, LOG_getAutoGuessMode},
        {guessing, 33126, "After timeout", 2, LOG_setAutoGuessMode, LOG_getAutoGuessMode},
        {check, 33352, "Disabled", 0, LOG_setCheckCallMode, LOG_getCheckCallMode},
        {check, 33349, "Pressing the space bar", 1, LOG_setCheckCallMode, LOG_getCheckCallMode},
        {check, 33350, "Automatically", 2, LOG_setCheckCallMode, LOG_getCheckCallMode},
        {check, 33351, "After timeout", 3, LOG_setCheckCallMode, LOG_getCheckCallMode},
        {priority, 33207, "Band", 0, LOG_setDataEntryPriority, LOG_getDataEntryPriority},
        {priority, 33208, "Frequency", 1, LOG_setDataEntryPriority, LOG_getDataEntryPriority},
        {priority, 33507, "Callsign", 2, LOG_setDataEntryPriority, LOG_getDataEntryPriority},
    };
    // The lambdas take a copy of the row, because they run long after this local table is gone.
    // Choosing 33350, for example, calls LOG_setCheckCallMode(2), after which only "Automatically"
    // is ticked in that submenu.
    for (const Mode& m : modes) {
        const bool isCheck = m.menu == check;
        RegisterCommand(m.id, [this, m, isCheck] {
            m.set(m.value);
            // Changing the callsign check also redraws the entry line; the guessing and priority
            // choices do not.
            if (isCheck)
                RefreshEntry();
        });
        addMenuItem(m.menu, m.id, m.text, [m, isCheck, tick](QAction* a) {
            tick(a, m.get() == m.value);
            // Without callsign patterns the whole check submenu is greyed, "Disabled" included;
            // the ticks still show the stored mode.
            if (isCheck && !CALLSIGN_getPatterns())
                a->setEnabled(false);
        });
    }
    entry->addSeparator();
    RegisterCommand(33422, [] { SO2R_setEsmMode(SO2R_getEsmMode() ? 0 : 1, 0); });
    addMenuItem(entry, 33422, "Enable ESM", [tick](QAction* a) { tick(a, SO2R_getEsmMode() != 0); });
    RegisterCommand(33363, [this] { SetSearchAndPounceEnabled(!IsSearchAndPounceEnabled()); });
    // In a Qt menu text a single ampersand marks the shortcut letter, so it is doubled to show as
    // "Run/S&P".
    addMenuItem(entry, 33363, "Enable Run/S&&P switching", [this, tick](QAction* a) { tick(a, IsSearchAndPounceEnabled()); });
    // The setting is stored as a negative: a tick means that cut numbers are not translated.
    RegisterCommand(33484, [this] { SetCwCutNumbersTranslationDisabled(!IsCwCutNumbersTranslationDisabled()); });
    addMenuItem(entry, 33484, "Disable CW cut numbers translation",
                [this, tick](QAction* a) { tick(a, IsCwCutNumbersTranslationDisabled()); });
    RegisterCommand(33279, [] { LOG_setRemapSlashToPortable(LOG_getRemapSlashToPortable() ? 0 : 1); });
    addMenuItem(entry, 33279, "Remap / to /P for VHF+ and FD", [this, tick](QAction* a) {
        tick(a, LOG_getRemapSlashToPortable() != 0);
        // Can be changed freely while no log is open; with one open, only if its contest is a
        // portable one.
        a->setEnabled(!m_logOpen || RULES_isPortableContest());
    });
    // With a single keyboard layout there is nothing to switch to.
    addMenuItem(entry, 33389, "Switch keyboard...",
                [](QAction* a) { a->setEnabled(platform::keyboardLayouts().size() > 1); });

    menu->addSeparator();
    RegisterCommand(33618, [] { LOG_openCountdownTimer(1, 0, 0); });
    addMenuItem(menu, 33618, "Countdown timer...");
    addMenuItem(menu, 33455, "Scripts manager...");
    // The rate sheet is looked up when the command runs, not now, since the window may not exist
    // yet or may have been replaced. When there is none, the command does nothing.
    for (int id : {int(CRateSheetWnd::CMD_LOAD_TARGETS), int(CRateSheetWnd::CMD_EXPORT_TARGETS)})
        RegisterCommand(id, [this, id] {
            if (auto* sheet = dynamic_cast<CRateSheetWnd*>(GetChildWindow(QX_WND_RATESHEET)))
                sheet->OnCommand(id);
        });
    // Greyed for every dxpedition type; the same rule applies to the export item.
    addMenuItem(menu, CRateSheetWnd::CMD_LOAD_TARGETS, "Load a targets file...",
                [](QAction* a) { a->setEnabled(!toolsTargetsRefused()); });
    addMenuItem(menu, CRateSheetWnd::CMD_EXPORT_TARGETS, "Export a target file...",
                [](QAction* a) { a->setEnabled(!toolsTargetsRefused()); });

    // The log check creates the submenu and the three report calls below add to it, so this call
    // has to come first.
    QMenu* checkLog = LCRUI_addCheckLogCommands(menu, this);
    BADEXCHUI_addCheckLogCommand(checkLog, this);
    QSYRULESUI_addCheckLogCommands(checkLog, this);
    UNIQUESUI_addCheckLogCommands(checkLog, this);
    // Greyed until the notes file of the current log exists on disk.
    addMenuItem(checkLog, 33521, "Open the notes linked to the current log",
                [](QAction* a) { a->setEnabled(TOOLS_fileExists(NOTE_getFilePath()) != 0); });
    addMenuItem(checkLog, 33522, "Open a different notes file...");
    // Must follow the last addition to the submenu: the items come from several places in their
    // own order, and one added later would stay at the end.
    toolsOrderActions(checkLog, {33340, 33241, 33242, 33390, 33243, 33339, 33462, 33521, 33522, 33543, 33544, 33545});

    menu->addSeparator();
    LOG_addCorrectionCommands(menu);
    addMenuItem(menu, 33451, "Download Files through the Network...");
}

} // namespace qxui
