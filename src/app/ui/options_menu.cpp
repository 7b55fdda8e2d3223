/*
 * Builds the Options menu, runs most of its commands, and serves the same items as the entry
 * window's context menu. One long builder registers a function for each command id it owns and
 * adds items that run those ids. Every item and submenu it makes leaves a rule in m_optionRules
 * under the menu that shows it; when that menu is about to open, its rules set visibility, grey
 * state and tick from the live state. Commands therefore never touch the menu. The same menu
 * serves with and without a log, with m_logOpen and m_optionsContext choosing what is seen. Small
 * helpers find and start the companion program through /proc and the program folder.
 */
#include "app/ui/options_menu.h"

#include "foundation/settings_by_name.h"
#include "app/qx_app.h"
#include "app/ui/choose_language_dlg.h"
#include "app/ui/main_frame.h"
#include "foundation/ui/qt_platform.h"
#include "control/so2r/ui/so2r_setup_dlgs.h"
#include "audio/recorder_engine.h"
#include "cluster/packet_stream.h"
#include "cluster/ui/packet_dlg.h"
#include "foundation/frame_messages.h"
#include "foundation/string_table.h"
#include "foundation/system_services.h"
#include "foundation/child_wnd_layout.h"
#include "foundation/ui/color_picker.h"
#include "foundation/ui/dialog_help_topic.h"
#include "foundation/ui/generic_files_selection_dlg.h"
#include "foundation/ui/generic_string_dlg.h"
#include "foundation/small_window_rules.h"
#include "keying/cw/morse_engine.h"
#include "keying/keyer.h"
#include "keying/keying_text_command_services.h"
#include "log/entry_fields.h"
#include "log/entry/text_commands.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "maps/hamcap_link.h"
#include "network/log_sync.h"
#include "network/network_transport.h"
#include "network/ui/status_wnd.h"
#include "platform/companion_link.h"
#include "platform/message_box.h"
#include "control/transmit/interlock.h"
#include "ports/ui/interfaces_setup_dlg.h"
#include "ports/ui/interlock_setup_dlg.h"
#include "radio/band_markers.h"
#include "radio/band_segments.h"
#include "radio/frequency_offsets.h"
#include "radio/radio_manager.h"
#include "radio/ui/band_plan_dlg.h"
#include "rules/contest_names.h"
#include "radio/ui/frequency_offsets_dlg.h"
#include "refdata/ui/country_files_dialogs.h"
#include "refdata/ui/data_file_servers_dlg.h"
#include "refdata/ui/exchanges_database_info_dlg.h"
#include "refdata/ui/grid_squares_file_info_dlg.h"
#include "refdata/ui/scp_file_dialogs.h"
#include "rules/output_facts.h"
#include "rules/rules_access.h"
#include "windows/ui/extra_info_wnd.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>

namespace {

// Which of the two menus shows an item: both, only the one with a log (128), only the one
// without (145).
enum OptionWhere { kOptBoth, kOptLog, kOptNoLog };

// The field type by which the "Hide QSO numbers" item finds out whether the open log has such a
// column.
constexpr int kOptFieldQsoNumber = 12;
constexpr int kOptModeCw = 0;
constexpr int kOptModeRtty = 2;
// Both ends are allowed. setEntryFontSize ignores a size outside them, so the fixed sizes in the
// Fonts menu have to stay within 8 to 24.
constexpr int kOptMinFont = 8, kOptMaxFont = 24;
constexpr int kOptMinSpeed = 12, kOptMaxSpeed = 60;
constexpr int kOptHelpCommand = 16000;
// Serves both as the file name looked for in the program folder and as the process name looked for
// in /proc, so the two must stay the same.
constexpr const char* kOptDxTelnet = "qxDxTelnet";

std::string optionText(const char* section, const char* key, const char* defaultText)
{
    return APP_readSetting(section, key, defaultText);
}

// Any text but "0" counts as on, so a stored "2" is on as well. A few items below compare with "1"
// instead, and for them "2" is off.
bool optionBool(const char* section, const char* key, const char* defaultText)
{
    return optionText(section, key, defaultText) != "0";
}

// Text that does not start with a number gives 0, not the default; the default is used for what
// APP_readSetting finds missing.
int optionNumber(const char* section, const char* key, const char* defaultText)
{
    return std::atoi(optionText(section, key, defaultText).c_str());
}

// Only a checkable action can show a tick, so that comes first. Because the rules run at each
// opening, this also overwrites the toggle that Qt makes on a click.
void tickOption(QAction* a, bool on)
{
    a->setCheckable(true);
    a->setChecked(on);
}

bool isDxpeditionContest() { return RULES_getDxpedition() != RulesDxpedition::None; }

// The entry colours, edited in place so that a trial shows at once; Cancel puts them back.
class COptionsEntryColorsDlg : public QDialog {
public:
    // Keeps references to the live and the default colours, so both lists must outlive the dialog.
    // The position in the name list is the colour's index in both, which means names must be in
    // the same order as the colours.
    COptionsEntryColorsDlg(qxui::CQxFrame* frame, std::vector<uint32_t>& live, const std::vector<uint32_t>& defaults,
                    const std::vector<int>& names, std::function<void(int, uint32_t)> set)
        : QDialog(frame), m_live(live), m_defaults(defaults), m_set(std::move(set))
    {
        setWindowTitle(qxui::fromLocal8(APP_string(58276, "Colors...")));
        DIALOG_setHelpTopic(this, "Menu:Options#Colors");
        auto* layout = new QVBoxLayout(this);
        auto* row = new QHBoxLayout;
        m_names = new QComboBox(this);
        m_names->setObjectName(QStringLiteral("colorNames"));
        for (int id : names)
            m_names->addItem(qxui::fromLocal8(APP_string(unsigned(id), "")));
        m_picker = new CColorPickerButton(this, 1380);
        m_picker->setObjectName(QStringLiteral("colorPicker"));
        m_picker->SetDefaultText(APP_string(58277, "Factory color").c_str());
        m_picker->SetCustomText(APP_string(58278, "More colors...").c_str());
        row->addWidget(m_names);
        row->addWidget(m_picker);
        layout->addLayout(row);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(m_names, &QComboBox::currentIndexChanged, this, [this] { loadPicker(); });
        connect(m_picker, &CColorPickerButton::selChange, this, [this](uint32_t c, int) { take(c); });
        // A cancelled pick also reports a colour, and it is applied like a chosen one, so the live
        // colour follows what the button reports.
        connect(m_picker, &CColorPickerButton::selEndCancel, this, [this](uint32_t c, int) { take(c); });
        // The first addItem already made entry 0 current, before the signal was connected, so the
        // picker has to be loaded once by hand.
        loadPicker();
    }

private:
    void loadPicker()
    {
        const int i = m_names->currentIndex();
        // The index is -1 when the list has no names. The test covers m_live alone, so m_defaults
        // must be at least as long.
        if (i < 0 || size_t(i) >= m_live.size())
            return;
        m_picker->SetDefaultColor(m_defaults[size_t(i)]);
        m_picker->SetColor(m_live[size_t(i)]);
    }
    // Hands the colour to the caller's function instead of writing m_live here, because the frame
    // also has to update its background copy and repaint.
    void take(uint32_t color)
    {
        const int i = m_names->currentIndex();
        if (i >= 0 && size_t(i) < m_live.size())
            m_set(i, color);
    }

    std::vector<uint32_t>& m_live;
    const std::vector<uint32_t>& m_defaults;
    std::function<void(int, uint32_t)> m_set;
    QComboBox* m_names;
    CColorPickerButton* m_picker;
};

} // namespace

// The companion program.

pid_t DXTELNET_findWindow()
{
    // Looks through /proc for a process whose short name is exactly kOptDxTelnet and returns the
    // first match, or 0 if there is none or /proc cannot be read. Linux cuts that name to 15
    // characters; the 10 of "qxDxTelnet" fit whole.
    DIR* dir = ::opendir("/proc");
    if (!dir)
        return 0;
    pid_t found = 0;
    while (dirent* e = ::readdir(dir)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        // Process folders have purely numeric names: "1234" passes, "self" gives 0, and "12ab"
        // leaves text at end, so the last two are skipped.
        if (pid <= 0 || *end)
            continue;
        std::ifstream comm(std::string("/proc/") + e->d_name + "/comm");
        std::string name;
        // The process may have ended since its folder was listed. The file then fails to open,
        // getline fails with it, and the search goes on.
        if (std::getline(comm, name) && name == kOptDxTelnet) {
            found = pid_t(pid);
            // Leaves the loop rather than the function so that the folder is still closed.
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// Gives the full path of the companion program beside this one, or an empty string if it is not
// there or cannot be executed. The start command takes the empty string as "not installed".
std::string DXTELNET_programFile()
{
    std::string folder = QxApp().GetAppPath();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const std::string file = folder + kOptDxTelnet;
    const QFileInfo info(qxui::fromLocal8(file));
    return info.isFile() && info.isExecutable() ? file : std::string();
}

namespace qxui {

// Closes the ports and opens them again so that changed device settings take effect. Without a log
// they stay closed. The notifier, radio poll and tick period are brought in line after the ports
// have their new state, and the keyer is reset last.
void CQxFrame::RestartPorts()
{
    NETWORK_closePorts(0);
    if (m_logOpen) {
        NETWORK_openPorts(LOG_getFilePath().c_str(), 0);
        PACKET_loadText();
    }
    SyncNetworkNotifier();
    SyncRadioPoll();
    SyncTickPeriod();
    if (m_keyer)
        m_keyer->Reset();
}

// Passes the work-dupes choice to the engine of the given mode; a negative mode means that of the
// current log. Returns 1 if the mode has such a setting and 0 if not, in which case nothing
// changes.
int CQxFrame::SetWorkDupes(int value, int mode)
{
    if (mode < 0)
        mode = LOG_getCurrentModeId();
    if (mode == kOptModeCw) {
        MORSE_setWorkDupes(value);
        return 1;
    }
    if (mode == kOptModeRtty) {
        RTTY_setWorkDupes(value);
        return 1;
    }
    return 0;
}

// The one way the menu changes the font size. A size out of range is ignored, not clamped:
// "Smaller" at 8 asks for 7 and leaves the font as it is.
void CQxFrame::setEntryFontSize(int size)
{
    if (size == m_fontSize || size < kOptMinFont || size > kOptMaxFont)
        return;
    m_fontSize = size;
    CreateEntryFont();
    RefreshEntry();
}

void CQxFrame::setPlacementMode(bool floating)
{
    // Picking the mode already stored must not ask for a restart.
    if (optionBool("Options", "Popup", "0") == floating)
        return;
    // The choice is stored before the question, so it stays stored even if the operator declines
    // to restart.
    APP_writeSetting("Options", "Popup", floating ? "1" : "0");
    if (!m_logOpen)
        return;
    if (platform::messageBox(LANGCMD_restartText(m_language), "Quoxtera", platform::MB_ICONWARNING | platform::MB_YESNO) !=
        platform::IDYES)
        return;
    // The request has to stand before close() is called, since closing is what ends the program.
    QxApp().RequestRestart();
    // A refused close keeps the program running: it must not restart at a later quit.
    if (!close())
        QxApp().CancelRestart();
}

void CQxFrame::onEntryColors()
{
    if (m_colors.current.empty())
        return;
    // The dialog changes m_colors.current directly, so a full copy is taken first; without it
    // Cancel would have nothing to go back to.
    const std::vector<uint32_t> saved = m_colors.current;
    COptionsEntryColorsDlg dialog(this, m_colors.current, m_colors.defaults, m_colors.nameIds, [this](int index, uint32_t c) {
        m_colors.current[size_t(index)] = c;
        // Colour 0 is the background, which is also held in a member of its own. Both have to
        // change together, here and when Cancel restores the colours.
        if (index == 0)
            m_colors.background = c;
        m_entry->repaint();
    });
    if (dialog.exec() == QDialog::Accepted) {
        APP_writeSetting("Options", "Colors", childwnd::saveColors(m_colors.current).c_str());
    } else {
        m_colors.current = saved;
        m_colors.background = m_colors.current[0];
    }
    RefreshEntry();
}

void CQxFrame::onBlockCaret()
{
    m_blockCaret = !m_blockCaret;
    // The caret goes away before anything is drawn in the new shape. Its position is worked out
    // again only if the entry window has the focus beside an open log.
    showCaret(false);
    if (m_logOpen && m_entry->hasFocus())
        UpdateCaretPos();
    RefreshEntry();
    if (CChildWnd* w = GetChildWindow(QX_WND_SECONDARYRADIO))
        w->update();
}

// Runs the rules filed under this menu in the order they were added, so a later rule for the same
// action has the last word. onlyInItsContest depends on that. A rule must not add rules, as that
// could invalidate the loop.
void CQxFrame::updateOptionsMenu(QMenu* menu)
{
    for (auto& [owner, rule] : m_optionRules)
        if (owner == menu)
            rule();
}

// Makes the entry window's menu on first use and fills it anew at each call. It shows the very
// actions of the Options menu, not copies, so ticks, submenus and commands are shared.
QMenu* CQxFrame::EntryContextMenu()
{
    if (!m_entryContextMenu) {
        m_entryContextMenu = new QMenu(this);
        m_entryContextMenu->setObjectName(QStringLiteral("entryContextMenu"));
        connect(m_entryContextMenu, &QMenu::aboutToShow, this, [this] {
            // While this flag is set, items meant for an open log show even without one. The rules
            // are filed under m_optionsMenu, so they have to be run for that menu and not for this
            // one.
            m_optionsContext = true;
            updateOptionsMenu(m_optionsMenu);
        });
        connect(m_entryContextMenu, &QMenu::aboutToHide, this, [this] { m_optionsContext = false; });
    }
    // Qt's clear() deletes the actions this menu owns and shows alone, the Help item and the
    // separator. The Options actions belong to another menu and are merely taken out.
    m_entryContextMenu->clear();
    m_entryContextMenu->addActions(m_optionsMenu->actions());
    m_entryContextMenu->addSeparator();
    QAction* help = m_entryContextMenu->addAction(QStringLiteral("Help"), this, [this] { OnCommand(kOptHelpCommand); });
    help->setObjectName(QStringLiteral("cmd%1").arg(kOptHelpCommand));
    return m_entryContextMenu;
}

void CEntryWnd::contextMenuEvent(QContextMenuEvent* event)
{
    // exec() returns once the menu is closed. The event is then accepted so that it does not go on
    // to the parent widget and open another menu.
    m_frame->EntryContextMenu()->exec(event->globalPos());
    event->accept();
}

// Fills m_optionsMenu from top to bottom through the small helpers defined first. The rules and
// commands run long after this function has returned, so what they need from it is captured by
// value. keyingOptions may be null; if given, it is emptied at the end.
void CQxFrame::buildOptionsMenu(QMenu* keyingOptions)
{
    QMenu* const top = m_optionsMenu;
    // Items other subsystems put into the menu before it is built: an item this builder
    // makes again gives way to it; any other one joins the device dialogs.
    const QList<QAction*> foreign = top->actions();
    // removeAction takes the action out of the menu without deleting it. The list foreign keeps
    // hold of it until the end, where it is either deleted or put back.
    for (QAction* a : foreign)
        top->removeAction(a);
    // The context menu counts as having a log. With a log, kOptLog gives true == true and shows,
    // while kOptNoLog gives false == true and hides; without one it is the other way round.
    const auto visibleIn = [this](int where) {
        const bool log = m_logOpen || m_optionsContext;
        return where == kOptBoth || (where == kOptLog) == log;
    };
    // Without a log both this and rtty answer yes, so the settings of a mode can be made before a
    // log is opened.
    const auto cw = [this] { return !m_logOpen || LOG_getCurrentModeId() == kOptModeCw; };
    const auto rtty = [this] { return !m_logOpen || LOG_getCurrentModeId() == kOptModeRtty; };
    const auto watch = [this](QMenu* menu) {
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { updateOptionsMenu(menu); });
    };
    watch(top);
    // An item runs its command id; an id nobody registered leaves it grey.
    const auto item = [this, visibleIn](QMenu* menu, int id, const char* text, int where,
                                        std::function<void(QAction*)> rule = {}) {
        QAction* a = menu->addAction(QString::fromLatin1(text));
        // The name built from the id does more than label the item: the last loop compares names
        // to find items put in twice.
        a->setObjectName(QStringLiteral("cmd%1").arg(id));
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_optionRules.emplace_back(menu, [this, a, id, where, rule, visibleIn] {
            a->setVisible(visibleIn(where));
            // Starts from enabled at each opening, so a rule that greys an item in one case need
            // not enable it in the others.
            a->setEnabled(true);
            if (rule)
                rule(a);
            // Comes after the item's own rule, so that no rule can enable an item without a
            // command. The lookup is made at opening, so the id may be registered later than the
            // item, or by another module.
            if (!m_commands.count(id))
                a->setEnabled(false);
        });
        return a;
    };
    const auto popup = [this, visibleIn, watch](QMenu* parent, const char* title, int where,
                                                std::function<bool()> enabled = {}) {
        QMenu* menu = parent->addMenu(QString::fromLatin1(title));
        menu->setObjectName(QStringLiteral("menu") + QString::fromLatin1(title).remove(QLatin1Char(' ')));
        watch(menu);
        QAction* a = menu->menuAction();
        // Filed under the parent, because the submenu's title is seen when the parent opens. The
        // submenu's own items are handled by watch(menu).
        m_optionRules.emplace_back(parent, [a, where, enabled, visibleIn] {
            a->setVisible(visibleIn(where));
            a->setEnabled(!enabled || enabled());
        });
        return menu;
    };
    const auto command = [this](int id, std::function<void()> f) { RegisterCommand(id, std::move(f)); };
    // A popup of one contest's options: with a log of another contest it is not in the menu.
    const auto onlyInItsContest = [this](QMenu* menu, std::function<bool()> applies) {
        QAction* a = menu->menuAction();
        // Must be called after popup() for the same menu: popup's rule sets the visibility from
        // the log alone, and this one, running later, takes it away again. It never shows anything
        // itself.
        m_optionRules.emplace_back(qobject_cast<QMenu*>(menu->parent()), [this, a, applies] {
            if (m_logOpen && !applies())
                a->setVisible(false);
        });
    };

    // General.
    QMenu* startup = popup(top, "Load contest at startup", kOptBoth);
    command(32791, [] { APP_writeSetting("Options", "StartNow", "1"); });
    command(32790, [] { APP_writeSetting("Options", "StartNow", "0"); });
    item(startup, 32791, "Enabled", kOptBoth, [](QAction* a) { tickOption(a, optionText("Options", "StartNow", "0") != "0"); });
    item(startup, 32790, "Disabled", kOptBoth, [](QAction* a) { tickOption(a, optionText("Options", "StartNow", "0") == "0"); });
    item(top, 32799, "Automatic backup...", kOptBoth, [this](QAction* a) { tickOption(a, m_backupMinutes != 0); });
    // With a log the running state is flipped. Without one the stored setting decides, and it says
    // "disabled": a stored "1" means off now, so the command passes 1 to turn synchronization on.
    command(32949, [this] {
        if (m_logOpen)
            SYNC_setEnabled(SYNC_isEnabled() ? 0 : 1);
        else
            SYNC_setEnabled(optionBool("Options", "SynLogsDisabled", "1") ? 1 : 0);
    });
    item(top, 32949, "Disable log synchronization on network", kOptBoth, [this](QAction* a) {
        tickOption(a, m_logOpen ? !SYNC_isEnabled() : optionBool("Options", "SynLogsDisabled", "1"));
    });
    top->addSeparator();

    // CW.
    QMenu* cwMenu = popup(top, "CW", kOptBoth, cw);
    command(32858, [] { MORSE_setNoSound(optionBool("Options", "CwNoSound", "0") ? 0 : 1); });
    item(cwMenu, 32858, "No sound", kOptBoth, [cw](QAction* a) {
        tickOption(a, optionBool("Options", "CwNoSound", "0"));
        a->setEnabled(cw());
    });
    command(33327, [this] {
        // A stored speed outside the range is shown at the nearest limit, for example 70 as 60.
        const int shown = std::clamp(optionNumber("Options", "CwInitialSpeed", "34"), kOptMinSpeed, kOptMaxSpeed);
        char prompt[128];
        // A translated text must keep two %d in this order, minimum first, as the format takes the
        // limits by position.
        std::snprintf(prompt, sizeof prompt,
                      APP_string(58564, "Enter the initial CW speed (between %d and %d WPM):").c_str(), kOptMinSpeed,
                      kOptMaxSpeed);
        CGenericStringDlg dialog(APP_string(58563, "Initial CW speed"), std::to_string(shown), prompt,
                                 smallwnd::STRING_DIGITS, this);
        if (dialog.DoModal() != 1)
            return;
        const int speed = std::atoi(dialog.GetText().c_str());
        // A speed outside 12 to 60 is dropped without a message. The comparison is with the number
        // shown, so pressing OK without a change writes nothing.
        if (speed >= kOptMinSpeed && speed <= kOptMaxSpeed && speed != shown)
            APP_writeSettingInt("Options", "CwInitialSpeed", speed);
    });
    item(cwMenu, 33327, "Initial speed...", kOptBoth);
    cwMenu->addSeparator();
    item(cwMenu, 32842, "Modify standard messages...", kOptBoth,
         [this](QAction* a) { a->setEnabled(m_logOpen && LOG_getCurrentModeId() == kOptModeCw); });
    item(cwMenu, 33015, "Modify additional messages...\tAlt+C", kOptBoth);
    item(cwMenu, 33364, "Modify WAE messages...", kOptLog, [this](QAction* a) {
        a->setEnabled(m_logOpen && LOG_getCurrentModeId() == kOptModeCw && RULES_usesQtcs());
    });
    item(cwMenu, 33419, "Custom variables...", kOptBoth);
    cwMenu->addSeparator();
    QMenu* serial = popup(cwMenu, "Serial number", kOptBoth, cw);
    // An item of the CW menu that is grey while the log is in another mode. An empty ticked
    // function means an item without a tick, as for the custom table.
    const auto cwItem = [&](QMenu* menu, int id, const char* text, int where, std::function<bool()> ticked) {
        return item(menu, id, text, where, [cw, ticked](QAction* a) {
            if (ticked)
                tickOption(a, ticked());
            a->setEnabled(cw());
        });
    };
    command(32929, [] { MORSE_setNoLeadingZeros(optionBool("Options", "CwNoLeadingZeros", "0") ? 0 : 1); });
    // The setting says "no leading zeros" and the item says the opposite, hence the negation: a
    // stored "0" shows the tick.
    cwItem(serial, 32929, "Leading zeros", kOptBoth, [] { return !optionBool("Options", "CwNoLeadingZeros", "0"); });
    command(33561, [] { MORSE_setSpacedDigits(optionBool("Options", "CwSpacedDigits", "0") ? 0 : 1); });
    cwItem(serial, 33561, "Spaced Digits", kOptBoth, [] { return optionBool("Options", "CwSpacedDigits", "0"); });
    serial->addSeparator();
    // The mode is the number stored as CwAbbrevMode and handed to the keyer. A missing setting
    // reads as 1, so "Half abbreviated [0]" is ticked then.
    const struct {
        int id;
        const char* text;
        int mode;
    } cutModes[] = {{32930, "Not abbreviated", 0},
                    {32931, "Half abbreviated [0]", 1},
                    {32932, "Abbreviated [0, 9]", 2},
                    {32933, "Pro [0, 1, 4, 5, 9]", 3},
                    {33271, "Custom", 4}};
    for (const auto& m : cutModes) {
        command(m.id, [mode = m.mode] { MORSE_setCutNumberMode(mode); });
        cwItem(serial, m.id, m.text, kOptBoth, [mode = m.mode] { return optionNumber("Options", "CwAbbrevMode", "1") == mode; });
    }
    serial->addSeparator();
    cwItem(serial, 33272, "Custom table...", kOptBoth, {});
    QMenu* correction = popup(cwMenu, "Correction", kOptBoth, cw);
    command(33206, [] { MORSE_setNoCorrect(optionText("Options", "CwNoCorrect", "0") == "0" ? 1 : 0); });
    cwItem(correction, 33206, "Disable", kOptBoth, [] { return optionText("Options", "CwNoCorrect", "0") != "0"; });
    command(33205, [] { MORSE_setSmartCorrect(optionText("Options", "CwSmartCorrect", "0") == "0" ? 1 : 0); });
    item(correction, 33205, "Smart correction", kOptBoth, [this](QAction* a) {
        tickOption(a, optionText("Options", "CwSmartCorrect", "0") != "0");
        // Beside a log this also needs the correction itself to be on; without a log the item can
        // be set regardless.
        a->setEnabled(!m_logOpen || (LOG_getCurrentModeId() == kOptModeCw && !MORSE_getNoCorrect()));
    });
    command(33104, [] { MORSE_setCtSpace(optionText("Options", "CwCtSpace", "0") == "0" ? 1 : 0); });
    cwItem(cwMenu, 33104, "Shortened spaces (CT spaces)", kOptBoth, [] { return optionText("Options", "CwCtSpace", "0") == "1"; });
    const auto autoSendingTicked = [] { return optionBool("Options", "CwAutoSendingEnabled", "0"); };
    cwItem(cwMenu, 33273, "Auto sending...", kOptLog, autoSendingTicked);
    // The same settings command appears twice: as a plain item with a log, and inside this submenu
    // without one. Their visibilities exclude each other, so just one is seen.
    QMenu* autoSending = popup(cwMenu, "Auto sending", kOptNoLog, cw);
    cwItem(autoSending, 33273, "Settings...", kOptNoLog, autoSendingTicked);
    item(autoSending, 33393, "Enabled", kOptNoLog); // no command: grey, as it always was
    command(33413, [this] {
        if (m_keyer)
            m_keyer->SetRemapKeysInKbdMode(m_keyer->GetRemapKeysInKbdMode(kOptModeCw) ? 0 : 1, kOptModeCw);
    });
    cwItem(cwMenu, 33413, "Remap keys in keyboard mode", kOptLog,
           [this] { return m_keyer && m_keyer->GetRemapKeysInKbdMode(kOptModeCw); });
    // The mode is passed outright, because without a log the menu offers this item whatever the
    // current mode is. The RTTY item does the same with its own mode.
    command(33501, [this] { SetWorkDupes(MORSE_getWorkDupes() ? 0 : 1, kOptModeCw); });
    // Ticked by what the keyer does: its default for a missing key is to work dupes.
    cwItem(cwMenu, 33501, "Work dupes", kOptBoth, [] { return MORSE_getWorkDupes() != 0; });
    command(33518, [] { MORSE_setSpeedBursts(MORSE_getSpeedBursts() ? 0 : 1); });
    cwItem(cwMenu, 33518, "Speed bursts", kOptBoth, [] { return optionBool("Options", "CwSpeedBursts", "1"); });

    // RTTY: usable only beside a log in RTTY.
    QMenu* rttyMenu = popup(top, "RTTY", kOptBoth, [this] { return m_logOpen && LOG_getCurrentModeId() == kOptModeRtty; });
    item(rttyMenu, 33333, "Modify standard messages...", kOptBoth);
    // The RTTY items run the CW items' commands, and are grey while those are not built.
    command(33334, [this] { OnCommand(33015); });
    item(rttyMenu, 33334, "Modify additional messages...\tAlt+C", kOptBoth,
         [this](QAction* a) { a->setEnabled(m_commands.count(33015) != 0); });
    command(33365, [this] { OnCommand(33364); });
    item(rttyMenu, 33365, "Modify WAE messages...", kOptBoth, [this](QAction* a) {
        a->setEnabled(m_commands.count(33364) && m_logOpen && LOG_getCurrentModeId() == kOptModeRtty &&
                      RULES_usesQtcs());
    });
    item(rttyMenu, 33419, "Custom variables...", kOptBoth);
    rttyMenu->addSeparator();
    QMenu* rttySerial = popup(rttyMenu, "Serial number", kOptBoth, rtty);
    command(33417, [] { RTTY_setNoLeadingZeros(optionBool("RTTY", "RttyNoLeadingZeros", "0") ? 0 : 1); });
    item(rttySerial, 33417, "Leading zeros", kOptBoth, [rtty](QAction* a) {
        tickOption(a, !optionBool("RTTY", "RttyNoLeadingZeros", "0"));
        a->setEnabled(rtty());
    });
    command(33414, [this] {
        if (m_keyer)
            m_keyer->SetRemapKeysInKbdMode(m_keyer->GetRemapKeysInKbdMode(kOptModeRtty) ? 0 : 1, kOptModeRtty);
    });
    item(rttyMenu, 33414, "Remap keys in keyboard mode", kOptLog, [this, rtty](QAction* a) {
        tickOption(a, m_keyer && m_keyer->GetRemapKeysInKbdMode(kOptModeRtty));
        a->setEnabled(rtty());
    });
    command(33500, [this] { SetWorkDupes(optionBool("RTTY", "WorkDupes", "0") ? 0 : 1, kOptModeRtty); });
    item(rttyMenu, 33500, "Work dupes", kOptBoth, [rtty](QAction* a) {
        tickOption(a, optionBool("RTTY", "WorkDupes", "0"));
        a->setEnabled(rtty());
    });
    top->addSeparator();

    // Without a log: the key redefinition has no command of its own here.
    item(top, 32800, "Redefine keyboard keys...", kOptNoLog);
    top->addSeparator();

    // Devices.
    command(32868, [this] {
        CInterfaceSetupDlg dialog(this);
        // Without a log there are no open ports to restart; the new settings are read when a log
        // opens them.
        if (dialog.DoModal() != 1 || !m_logOpen)
            return;
        RestartPorts();
        if (m_keyer)
            m_keyer->SetMode(LOG_getCurrentModeId());
        // Adding radio to the first id relies on the two radio windows having consecutive ids. A
        // radio that has lost its CAT connection has its window hidden, and one that has it is
        // redrawn.
        for (int radio = 0; radio < 2; ++radio) {
            const int index = QX_WND_RADIO1 + radio;
            if (RADIO_hasCat(radio)) {
                if (CChildWnd* w = ExistingChildWindow(index))
                    w->update();
            } else {
                ShowChildWindow(index, SW_HIDE, false);
            }
        }
        RefreshEntry();
    });
    item(top, 32868, "Configure interfaces...", kOptBoth);
    item(top, 33108, "WinKey configuration...", kOptBoth);
    // The SO2R devices' dialogs restart the ports after OK so the device modules read the
    // new settings; the RTTY and script editor's dialogs register their commands elsewhere.
    const auto so2rDevice = [this](auto makeDialog) {
        // makeDialog is a factory, so each run of the command builds a new dialog of its own type
        // and destroys it on return. Any result but 1 leaves the ports running untouched.
        return [this, makeDialog] {
            auto dialog = makeDialog();
            if (dialog->DoModal() == 1)
                RestartPorts();
        };
    };
    command(33112, so2rDevice([this] { return std::make_unique<CEZMasterPropertiesDlg>(this); }));
    command(33335, so2rDevice([this] { return std::make_unique<CMk2rSetupDlg>(this); }));
    command(33477, so2rDevice([this] { return std::make_unique<COTRSPSetupDlg>(this); }));
    item(top, 33112, "EZMaster configuration...", kOptBoth);
    item(top, 33335, "MK/MKII/MKIII/MK2R/u2R configuration...", kOptLog);
    item(top, 33477, "OTRSP configuration...", kOptLog);
    item(top, 33257, "RTTY configuration...", kOptLog);
    command(33359, [this] { RADIOUI_runFrequencyOffsetsDialog(this); });
    item(top, 33359, "Frequency Offsets...", kOptLog, [](QAction* a) { tickOption(a, FREQOFFSET_isEnabled() != 0); });
    item(top, 33396, "MP3 configuration...", kOptLog, [](QAction* a) { a->setEnabled(!LIBMP3_isRecording()); });
    item(top, 33452, "Script Editor configuration...", kOptLog);
    command(33644, [this] {
        const int wasEnabled = INTERLOCK_isEnabled();
        CInterlockSetupDlg dialog(this);
        dialog.DoModal();
        // Whatever the dialog returned: the status rows show the interlock's state.
        if (INTERLOCK_isEnabled() != wasEnabled)
            if (auto* status = dynamic_cast<CStatusWnd*>(GetChildWindow(QX_WND_STATUS))) {
                status->BuildColumns();
                status->update();
            }
    });
    item(top, 33644, "Interlock configuration...", kOptLog, [this](QAction* a) {
        if (!m_interlockFeature)
            a->setVisible(false);
    });
    // Kept as an anchor: the items that other modules brought in are inserted just before this
    // separator, at the end of the device group.
    QAction* const devicesEnd = top->addSeparator();

    // Log display.
    QMenu* logMenu = popup(top, "Log", kOptBoth);
    QMenu* fonts = popup(logMenu, "Fonts", kOptBoth);
    // The tick compares sizes, so a size set by "Other..." that is not in the table, such as 9,
    // ticks none of these.
    const struct {
        int id;
        const char* text;
        int size;
    } sizes[] = {{32809, "Small", 8},        {32810, "Medium", 10}, {32812, "Large", 12},
                 {33326, "Extra large", 14}, {33566, "XXL", 18},    {33568, "XXXL", 24}};
    for (const auto& s : sizes) {
        command(s.id, [this, size = s.size] { setEntryFontSize(size); });
        item(fonts, s.id, s.text, kOptBoth, [this, size = s.size](QAction* a) { tickOption(a, m_fontSize == size); });
    }
    command(33573, [this] {
        char prompt[128];
        std::snprintf(prompt, sizeof prompt, APP_string(58527, "Enter font size between %d and %d:").c_str(), kOptMinFont,
                      kOptMaxFont);
        CGenericStringDlg dialog(APP_string(58526, "Set font size"), std::to_string(m_fontSize), prompt,
                                 smallwnd::STRING_DIGITS, this);
        // Text without a number gives 0, which setEntryFontSize refuses as too small.
        if (dialog.DoModal() == 1)
            setEntryFontSize(std::atoi(dialog.GetText().c_str()));
    });
    item(fonts, 33573, "Other...", kOptBoth);
    fonts->addSeparator();
    command(33574, [this] { setEntryFontSize(m_fontSize - 1); });
    item(fonts, 33574, "Smaller", kOptBoth);
    command(33576, [this] { setEntryFontSize(m_fontSize + 1); });
    item(fonts, 33576, "Larger", kOptBoth);
    fonts->addSeparator();
    command(32813, [this] {
        m_fontBold = !m_fontBold;
        CreateEntryFont();
        RefreshEntry();
    });
    item(fonts, 32813, "Bold characters", kOptBoth, [this](QAction* a) { tickOption(a, m_fontBold); });
    QMenu* headers = popup(logMenu, "Headers", kOptBoth);
    command(33204, [this] {
        m_hideHeaders = !m_hideHeaders;
        RefreshEntry();
    });
    item(headers, 33204, "Hide", kOptBoth, [this](QAction* a) { tickOption(a, m_hideHeaders); });
    headers->addSeparator();
    command(33235, [this] {
        m_headersLeftAlign = true;
        RefreshEntry();
    });
    item(headers, 33235, "Left aligned", kOptBoth, [this](QAction* a) {
        tickOption(a, m_headersLeftAlign);
        a->setEnabled(!m_hideHeaders);
    });
    command(33236, [this] {
        m_headersLeftAlign = false;
        RefreshEntry();
    });
    item(headers, 33236, "Centered", kOptBoth, [this](QAction* a) {
        tickOption(a, !m_headersLeftAlign);
        a->setEnabled(!m_hideHeaders);
    });
    command(33347, [this] {
        m_hideQsoNumbers = !m_hideQsoNumbers;
        // Hiding the column moves the fields, so the caret's place is worked out again before the
        // entry is redrawn.
        UpdateCaretPos();
        RefreshEntry();
    });
    item(logMenu, 33347, "Hide QSO numbers", kOptLog, [this](QAction* a) {
        const bool field = m_logOpen && LOG_findEntryFieldByType(kOptFieldQsoNumber) != nullptr;
        // In a log without a QSO number field the item loses its tick box as well as being grey,
        // so an old choice does not show as active.
        a->setCheckable(field);
        a->setChecked(field && m_hideQsoNumbers);
        a->setEnabled(field);
    });
    command(33513, [this] {
        m_alignExchanges = !m_alignExchanges;
        UpdateCaretPos();
        RefreshEntry();
    });
    item(logMenu, 33513, "Align exchanges", kOptLog, [this](QAction* a) { tickOption(a, m_alignExchanges); });
    command(33362, [this] {
        m_stayInField = !m_stayInField;
        APP_writeSetting("Options", "StayInField", m_stayInField ? "1" : "0");
    });
    item(logMenu, 33362, "Stay in field when moving up and down in the log", kOptLog,
         [this](QAction* a) { tickOption(a, m_stayInField); });
    command(33627, [this] { onBlockCaret(); });
    item(logMenu, 33627, "Block cursor", kOptBoth, [this](QAction* a) { tickOption(a, m_blockCaret); });
    command(33258, [this] { onEntryColors(); });
    item(logMenu, 33258, "Colors...", kOptBoth);
    logMenu->addSeparator();
    command(33432, [this] {
        // The context menu shows this item even without a log, and then there is no header to
        // edit.
        if (m_logOpen)
            EditLogNameFormats(LOG_getHeader());
    });
    item(logMenu, 33432, "New contest files properties...", kOptLog);

    // DXpedition information field.
    // The menu without a log names it differently.
    // Greyed by their first item's rule, as every popup whose first item has one.
    const auto dxpedition = [this] { return m_logOpen && isDxpeditionContest(); };
    // Both submenus get the same items and ids, so the commands are registered once, after the
    // loop. Element 0 is the one for an open log, the one that onlyInItsContest can hide.
    QMenu* const dxpedMenus[] = {popup(top, "DXPedition Info field", kOptLog, dxpedition),
                                 popup(top, "DXPedition options", kOptNoLog, dxpedition)};
    // A log of another contest has no use for it: the menu leaves it out, as the WAEDC one below.
    onlyInItsContest(dxpedMenus[0], dxpedition);
    for (QMenu* menu : dxpedMenus) {
        item(menu, 33250, "Show an Info field (name, QTH, ...)", kOptBoth, [this](QAction* a) {
            tickOption(a, LOG_isDxpedInfoFieldShown() != 0);
            a->setEnabled(m_logOpen && isDxpeditionContest());
            // The entry window's menu leaves it out where it never applies.
            if (m_optionsContext && !(m_logOpen && isDxpeditionContest()))
                a->setVisible(false);
        });
        menu->addSeparator();
        // The position is both the offset from id 33253 and the value stored: 0 is the Space Bar,
        // 1 is > or <, 2 is TAB. Reordering the texts alone would change what each item does.
        const char* keys[] = {"Space Bar can access the field", "> or < can access the field", "TAB can access the field"};
        for (int key = 0; key < 3; ++key)
            item(menu, 33253 + key, keys[key], kOptBoth, [this, key](QAction* a) {
                tickOption(a, LOG_getDxpedInfoSwitchingKey() == key);
                a->setEnabled(m_logOpen && isDxpeditionContest() && LOG_isDxpedInfoFieldShown());
            });
    }
    command(33250, [] { LOG_setDxpedInfoFieldShown(LOG_isDxpedInfoFieldShown() ? 0 : 1); });
    for (int key = 0; key < 3; ++key)
        command(33253 + key, [key] { LOG_setDxpedInfoSwitchingKey(key); });

    // Spot warnings: members written when the window goes.
    QMenu* spots = popup(top, "Spots warnings", kOptLog);
    command(32996, [this] { m_showSpotActivated = !m_showSpotActivated; });
    item(spots, 32996, "Enabled", kOptBoth, [this](QAction* a) { tickOption(a, m_showSpotActivated); });
    spots->addSeparator();
    // Makes a toggle for one bool member of the frame, given as a pointer to member, and registers
    // its command. The item is grey while the spot warnings as a whole are off.
    const auto spotItem = [&](int id, const char* text, bool CQxFrame::* member) {
        command(id, [this, member] { this->*member = !(this->*member); });
        item(spots, id, text, kOptBoth, [this, member](QAction* a) {
            tickOption(a, this->*member);
            a->setEnabled(m_showSpotActivated);
        });
    };
    spotItem(32997, "Current band only", &CQxFrame::m_showSpotThisBandOnly);
    spotItem(32998, "Multipliers only", &CQxFrame::m_showSpotMultOnly);
    spotItem(33234, "Hide dupes and invalid QSO", &CQxFrame::m_showSpotHideDupes);
    QMenu* spotted = popup(spots, "Warn when I'm spotted", kOptBoth, [this] { return m_showSpotActivated; });
    const char* spottedTexts[] = {"Never", "Always", "Current band/mode only"};
    for (int value = 0; value < 3; ++value) {
        command(33366 + value, [this, value] { m_imSpotted = value; });
        item(spotted, 33366 + value, spottedTexts[value], kOptBoth, [this, value](QAction* a) {
            tickOption(a, m_imSpotted == value);
            a->setEnabled(m_showSpotActivated);
        });
    }

    // DX cluster: the cluster's own shortcuts menu, its items given their command ids, and
    // the companion DX-telnet program before the local skimmers.
    QMenu* cluster = PACKETUI_addClusterMenu(top);
    // Matches a choice by its submenu's title and the value in its data: "Spots count" with 20
    // becomes cmd33214. The ids do not follow the values, as 10 has 33215. A title or value that
    // changes in the cluster's menu no longer matches and gets no id.
    const struct {
        const char* menu;
        int value;
        int id;
    } shortcutIds[] = {{"Syntax", 0, 33211},           {"Syntax", 1, 33212},           {"Spots count", 0, 33213},
                       {"Spots count", 10, 33215},     {"Spots count", 20, 33214},     {"Spots count", 50, 33216},
                       {"Spots count", 100, 33217},    {"Solar infos count", 0, 33218}, {"Solar infos count", 5, 33222},
                       {"Solar infos count", 10, 33219}, {"Solar infos count", 20, 33220}, {"Solar infos count", 50, 33221}};
    QAction* skimmers = nullptr;
    for (QAction* a : cluster->actions()) {
        if (a->objectName() == QLatin1String("cmdLocalSkimmers"))
            skimmers = a;
        if (!a->menu())
            continue;
        for (QAction* sub : a->menu()->actions())
            if (sub->menu())
                for (QAction* choice : sub->menu()->actions())
                    for (const auto& s : shortcutIds)
                        if (sub->text() == QLatin1String(s.menu) && choice->data().toInt() == s.value) {
                            choice->setObjectName(QStringLiteral("cmd%1").arg(s.id));
                            // Running the id triggers the action itself, so it goes through the
                            // same handler as a click. There is no loop, as these actions are not
                            // connected to OnCommand here.
                            command(s.id, [choice] { choice->trigger(); });
                        }
    }
    if (skimmers) {
        skimmers->setObjectName(QStringLiteral("cmd33633"));
        command(33633, [skimmers] { skimmers->trigger(); });
    }
    command(33303, [this] {
        // A copy that is already running is left alone, so a second one is not started.
        if (DXTELNET_findWindow())
            return;
        const std::string file = DXTELNET_programFile();
        if (file.empty() || !platform::companionStart(file))
            platform::messageBox("qxDxTelnet is not installed: it has no Linux version.", "Quoxtera",
                                 platform::MB_ICONINFORMATION | platform::MB_OK);
    });
    command(33304, [] {
        // Asked to end, not waited for.
        if (const pid_t pid = DXTELNET_findWindow())
            ::kill(pid, SIGTERM);
    });
    command(33301, [] {
        APP_writeSetting("Options", "StartStopQxDxTelnet", optionBool("Options", "StartStopQxDxTelnet", "0") ? "0" : "1");
    });
    for (int where : {kOptLog, kOptNoLog}) {
        const bool log = where == kOptLog;
        QMenu* telnet = cluster->addMenu(QString::fromLatin1(log ? "Local qxDxTelnet" : "qxDxTelnet"));
        telnet->setObjectName(QStringLiteral("menuDxTelnet%1").arg(log ? 128 : 145));
        watch(telnet);
        // Not greyed with its first item "Start" while the program runs: "Stop" must stay reachable.
        QAction* telnetAction = telnet->menuAction();
        m_optionRules.emplace_back(cluster, [telnetAction, where, visibleIn] { telnetAction->setVisible(visibleIn(where)); });
        // addMenu has already put the entry at the end. Inserting the same action again moves it,
        // and without a skimmers item it stays where it is.
        if (skimmers) // before the skimmers, as the menus list them
            cluster->insertAction(skimmers, telnetAction);
        // The process list is searched at each opening, so the item follows a program started or
        // ended outside this one.
        item(telnet, 33303, log ? "Start" : "Start locally", kOptBoth, [](QAction* a) { a->setEnabled(!DXTELNET_findWindow()); });
        item(telnet, 33304, log ? "Stop" : "Stop locally", kOptBoth, [](QAction* a) { a->setEnabled(DXTELNET_findWindow() != 0); });
        item(telnet, 33301, log ? "Start/stop automatically" : "Start/stop locally automatically", kOptBoth,
             [](QAction* a) { tickOption(a, optionBool("Options", "StartStopQxDxTelnet", "0")); });
    }
    // The cluster menu was not made by popup(), so the rules filed under it would not run without
    // this call.
    watch(cluster);

    // HamCAP is a Windows program: its settings stay, greyed, and the title says why.
    const auto usable = [] { return false; };
    QMenu* hamcap = popup(top, "HamCAP (not available on Linux)", kOptBoth, usable);
    const auto hamcapItem = [&](QMenu* menu, int id, const char* text, std::function<bool()> ticked) {
        item(menu, id, text, kOptBoth, [usable, ticked](QAction* a) {
            tickOption(a, ticked());
            a->setEnabled(usable());
        });
    };
    command(33052, [] { HAMCAP_setInBackground(optionText("HamCap", "InBackground", "0") == "0" ? 1 : 0); });
    hamcapItem(hamcap, 33052, "In background", [] { return optionText("HamCap", "InBackground", "0") == "1"; });
    QMenu* tabs = popup(hamcap, "Tab", kOptBoth, usable);
    // popup() has already added the Tab entry, so the separator is inserted above it rather than
    // appended.
    hamcap->insertSeparator(tabs->menuAction());
    const char* tabTexts[] = {"Parameters", "Charts", "Map", "Settings", "Antennas"};
    for (int tab = 0; tab < 5; ++tab) {
        command(33053 + tab, [this, tab] {
            HAMCAP_setTab(tab);
            // Tabs 0 to 3 also notify the frame; tab 4, "Antennas", is just set.
            if (tab < 4)
                OnApp(QX_WND_QSYWIZARD, 0);
        });
        hamcapItem(tabs, 33053 + tab, tabTexts[tab], [tab] { return optionNumber("HamCap", "Tab", "1") == tab; });
    }
    QMenu* passing = popup(hamcap, "Solar indexes passing", kOptBoth, usable);
    // The menu order is not the order of the values: "All" comes last but is 1, which is also what
    // a missing setting reads as.
    const struct {
        int id;
        const char* text;
        int kind;
    } kinds[] = {{33076, "None", 0}, {33077, "WWV only", 2}, {33078, "WCY only", 3}, {33081, "All", 1}};
    for (const auto& k : kinds) {
        command(k.id, [kind = k.kind] { HAMCAP_setIndexPassing(kind); });
        hamcapItem(passing, k.id, k.text, [kind = k.kind] { return optionNumber("HamCap", "IndexPassing", "1") == kind; });
    }
    passing->addSeparator();
    QMenu* priority = popup(passing, "Priority", kOptBoth, [this] {
        // A priority has a meaning only when both sources are passed, which is value 1, "All".
        // Beside a log the running value counts, otherwise the stored one.
        return (m_logOpen ? HAMCAP_getIndexPassing() : optionNumber("HamCap", "IndexPassing", "1")) == 1;
    });
    const char* priorityTexts[] = {"WWV", "WCY"};
    for (int p = 0; p < 2; ++p) {
        command(33079 + p, [p] { HAMCAP_setIndexPriority(p); });
        item(priority, 33079 + p, priorityTexts[p], kOptBoth,
             [p](QAction* a) { tickOption(a, optionNumber("HamCap", "IndexPriority", "0") == p); });
    }

    // The QTC traffic's options, under the name of the contest that exchanges QTCs.
    const auto waedcLog = [this] { return m_logOpen && RULES_usesQtcs(); };
    QMenu* wae = popup(top, "QTC traffic", kOptLog, waedcLog);
    // popup() derives the object name from the title. The title changes with the contest, so the
    // name is set to fixed text.
    wae->setObjectName(QStringLiteral("menuQtcTraffic"));
    onlyInItsContest(wae, waedcLog);
    // The header is read only once waedcLog has confirmed an open log; without one the previous
    // title stays, on a submenu that is then hidden or grey.
    m_optionRules.emplace_back(top, [wae, waedcLog] {
        if (waedcLog())
            wae->menuAction()->setText(QString::fromStdString(RULES_getContestShortName(LOG_getHeader()->nContestId)));
    });
    command(33230, [] { LOG_setWaeSecondWarning(LOG_getWaeSecondWarning() ? 0 : 1); });
    item(wae, 33230, "Show additional information on QTC traffic", kOptBoth, [this](QAction* a) {
        const bool waedc = m_logOpen && RULES_usesQtcs();
        tickOption(a, LOG_getWaeSecondWarning() != 0);
        a->setEnabled(waedc);
        if (m_optionsContext && !waedc)
            a->setVisible(false);
    });

    // Data files: the reference files' dialogs post the log's reload themselves after a change.
    QMenu* dataFiles = popup(top, "Data files", kOptBoth);
    command(33275, [this] { COUNTRYUI_runCountryFilesDialog(this, m_logOpen); });
    item(dataFiles, 33275, "Country files...", kOptBoth);
    command(33542, [this] { SCPUI_runMasterFileUpdate(this); });
    item(dataFiles, 33542, "Master file...", kOptLog);
    command(33546, [this] { DTBUI_runExchangesDatabaseDialog(this); });
    item(dataFiles, 33546, "Exchanges database...", kOptLog);
    command(33642, [this] { GRIDSUI_runGridSquaresDialog(this); });
    item(dataFiles, 33642, "Grid squares checking...", kOptLog);
    command(33990, [this] { DATAFILESUI_runServersDialog(this); });
    item(dataFiles, 33990, "Download servers...", kOptBoth);
    // The title and its text are for the dialog's caption, and after is what brings the program in
    // line once the selection is accepted. Cancel runs nothing.
    const struct {
        int id;
        unsigned title;
        const char* titleText;
        const char* extension;
        const char* section;
        std::function<void()> after;
    } fileLists[] = {
        {33286, 58605, "Default extra data files (.xdt extension)", "xdt", "ExtraInfo",
         [this] {
             // The reload is queued with the window as its target, so it runs after this command
             // is over, and Qt drops it if the window is destroyed first.
             if (auto* w = dynamic_cast<CExtraInfoWnd*>(GetChildWindow(QX_WND_EXTRAINFO)))
                 QMetaObject::invokeMethod(w, [w] { w->OnCommand(CExtraInfoWnd::CMD_RELOAD); }, Qt::QueuedConnection);
         }},
        {33341, 58606, "Markers files (.mkr extension)", "mkr", "Markers",
         [] {
             // The old list is freed before the new one is loaded, and the message is posted last,
             // so that it is handled when the new markers are in place.
             MARKERS_free();
             MARKERS_load();
             platform::postMessage(platform::WM_APP, QX_WND_RADIO1, 0);
         }},
        {33343, 58608, "Segments files (.seg extension)", "seg", "Segments",
         [] {
             SEGMENTS_free();
             SEGMENTS_load();
             platform::postMessage(platform::WM_APP, QX_WND_RADIO1, 0);
         }},
    };
    for (const auto& f : fileLists) {
        // f is copied, function included, because the table is gone by the time the command runs.
        command(f.id, [this, f] {
            CGenericFilesSelectionDlg dialog(this);
            DIALOG_setHelpTopic(&dialog, "Menu:Options#Extra_data_files");
            dialog.SetCaption(APP_string(f.title, f.titleText));
            dialog.SetExtension(f.extension);
            dialog.SetLastIndex(9);
            dialog.SetSection(f.section);
            if (dialog.DoModal() == 1)
                f.after();
        });
        item(dataFiles, f.id, f.id == 33286 ? "Default extra data files..." : f.id == 33341 ? "Markers files..." : "Segments files...",
             kOptLog);
    }
    command(33292, [this] {
        CBandPlanDlg dialog(this);
        dialog.SetDisableUseForCurrentLog(!m_logOpen);
        // Only the low byte is the plan's number here: 0x102 would be edited as plan 2. Without a
        // log the dialog gets no plan from this command, and its choice for the current log is
        // disabled.
        if (m_logOpen)
            dialog.SetEditedPlan(LOG_getBandPlan() & 0xFF);
        if (dialog.DoModal() == 1 && m_logOpen && dialog.IsUseForCurrentLog())
            LOG_setBandPlan(uint8_t(dialog.GetEditedPlan()));
    });
    item(top, 33292, "Band plans...", kOptBoth);
    command(33356, [this] {
        LOG_setDistancesInMiles(LOG_getDistancesInMiles() ? 0 : 1);
        RefreshEntry();
        RefreshAllWindows(false);
    });
    item(top, 33356, "Distances in miles", kOptBoth, [](QAction* a) { tickOption(a, LOG_getDistancesInMiles() != 0); });
    top->addSeparator();

    // Windows, then the toolbar (its item goes in after this submenu) and the language.
    QMenu* windows = popup(top, "Windows", kOptBoth);
    command(32859, [this] { setPlacementMode(false); });
    item(windows, 32859, "Included in the main window", kOptBoth,
         [](QAction* a) { tickOption(a, optionText("Options", "Popup", "0") == "0"); });
    command(32860, [this] { setPlacementMode(true); });
    item(windows, 32860, "Floating", kOptBoth, [](QAction* a) { tickOption(a, optionText("Options", "Popup", "0") != "0"); });
    windows->addSeparator();
    command(33482, [this] { SetAlwaysOnTop(!m_alwaysOnTop, false); });
    item(windows, 33482, "Always on top", kOptBoth, [this](QAction* a) { tickOption(a, m_alwaysOnTop); });
    windows->addSeparator();
    command(33288, [this] { OnDefaultLayout(); });
    item(windows, 33288, "Default layout...", kOptLog);
    command(33040, [this] { LANGCMD_chooseLanguage(*this); });
    item(top, 33040, "Language...", kOptBoth);

    // The context menu's Help item runs this id, too, although the Options menu itself has no item
    // for it.
    command(kOptHelpCommand, [] { TOOLS_showHelp("Menu:Options"); });

    // The keying module's own option items: their commands are run from the items above.
    if (keyingOptions)
        keyingOptions->clear();
    // Settles each item set aside at the start. If another object in the frame has the same
    // command name, the old item goes; otherwise it returns to the menu. Each is inserted before
    // the same separator, so they keep their order. They get no rule here, so their owner has to
    // look after their state.
    for (QAction* a : foreign) {
        bool known = false;
        // The old item may still be a child of the frame and find itself, hence the test against
        // a. An item without a name is never taken for a duplicate.
        for (QAction* mine : findChildren<QAction*>(a->objectName()))
            known |= mine != a && !a->objectName().isEmpty();
        if (known)
            a->deleteLater();
        else
            top->insertAction(devicesEnd, a);
    }
}

} // namespace qxui
