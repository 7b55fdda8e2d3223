/*
 * Builds the Commands menu of the main frame and carries out the station type changes and the
 * frequency swap between two radios. A command is an id with two halves: a handler stored by
 * RegisterCommand and a menu item made by addMenuItem, whose click only passes the id to
 * OnCommand. Ticks, greying and changing labels are worked out afresh each time a menu opens, from
 * the log, rules, radio and keyer state of that moment. The finished menu is kept in
 * m_commandsMenu, which placeGabCommandItems needs later to reorder it.
 */
#include "app/ui/commands_menu.h"

#include "foundation/settings_by_name.h"
#include "app/ui/main_frame.h"
#include "foundation/ui/qt_platform.h"
#include "cluster/self_spotting.h"
#include "cluster/ui/packet_dlg.h"
#include "cluster/ui/spot_dlg.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_text_command_hooks.h"
#include "foundation/ui/child_wnd.h"
#include "keying/cw/morse_engine.h"
#include "keying/keyer.h"
#include "keying/winkey/winkey_port.h"
#include "log/entry/entry_keys.h"
#include "log/entry/entry_operations.h"
#include "log/entry/entry_run_frequency.h"
#include "log/entry/entry_store.h"
#include "log/entry/text_commands.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/entry_window_link.h"
#include "maps/hamcap_link.h"
#include "control/transmit/radio_free_access.h"
#include "station/so2r_settings.h"
#include "control/so2r/so2r_operating.h"
#include "control/transmit/interlock.h"
#include "qtc/ui/qtc_frame_commands.h"
#include "radio/radio_manager.h"
#include "rules/rules_access.h"
#include "log/store/log_header.h"
#include "network/status_list.h"

#include <QAction>
#include <QMenu>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr int kCmdModeCw = 0, kCmdModeSsb = 1, kCmdModeRtty = 2, kCmdModeFm = 3;
constexpr int kCmdKeyF1 = 368, kCmdKeyF2 = 369, kCmdKeyF3 = 370, kCmdKeyInsert = 301, kCmdKeyPlus = 43, kCmdKeyEnter = 13;
constexpr int kCmdModAlt = 2, kCmdModCtrl = 4;
constexpr int kCmdKeyEscape = 27;
constexpr int kRadioFreeTries = 1000;

bool cmdIsPhoneMode(int mode) { return mode == kCmdModeSsb || mode == kCmdModeFm; }
bool cmdIsCwOrRtty() { return LOG_getCurrentModeId() == kCmdModeCw || LOG_getCurrentModeId() == kCmdModeRtty; }
bool cmdBothRadiosHaveCat() { return RADIO_hasCat(0) && RADIO_hasCat(1); }

} // namespace

namespace qxui {

bool CQxFrame::HasCommand(int id) const { return m_commands.count(id) != 0; }

// Adds an item whose state is recomputed at each opening of its menu. The rule may disable, tick
// or rename the item; it receives the action because it is written before the action exists.
QAction* CQxFrame::addMenuItem(QMenu* menu, int id, const char* text, std::function<void(QAction*)> rule)
{
    QAction* a = menu->addAction(fromLocal8(text));
    // The name lets other code find the item by its id, as placeGabCommandItems does with
    // cmd33239.
    a->setObjectName(QStringLiteral("cmd%1").arg(id));
    connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    connect(menu, &QMenu::aboutToShow, this, [this, a, id, rule] {
        // Enabled first, so a rule that only disables under some condition need not undo its last
        // result.
        a->setEnabled(true);
        if (rule)
            rule(a);
        // Comes after the rule and overrides it: an item without a handler stays grey. The test is
        // made at opening time, so a handler may be registered after the item was added.
        if (!HasCommand(id))
            a->setEnabled(false);
    });
    return a;
}

void CQxFrame::repaintRadioWindows()
{
    // Only windows that already exist are repainted; none is created for it.
    for (int index : {QX_WND_RADIO1, QX_WND_RADIO2})
        if (CChildWnd* w = ExistingChildWindow(index))
            w->update();
    RefreshEntry();
}

void CQxFrame::SetStationType(int flags)
{
    LOG_setStationFlags(flags);
    // The serials are renumbered after the flags are stored and before the repaint, so that the
    // entry shows numbers that go with the new type.
    LOG_renumberEntrySerials();
    RefreshEntry();
}

void CQxFrame::SetStationTypeSticky(bool on)
{
    m_stationTypeSticky = on;
    APP_writeSetting("Options", "StationTypeSticky", on ? "1" : "0");
    // Switching the setting on also sets the station flags at once from those of the entry;
    // switching it off leaves them alone.
    if (on)
        LOG_setStationFlags(LOG_getEntryStationFlags());
}

bool CQxFrame::SwapFrequencyOnBothRadios()
{
    RouteKey(kCmdKeyEscape, 0);
    // Nothing is retuned under a keyed radio: wait up to a second, then give up.
    for (int tries = 0; !TOOLS_isRadioFree(-1); ++tries) {
        if (tries >= kRadioFreeTries)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // What is read from each radio before anything is changed. Both must be read first: once radio
    // 0 is retuned, its old frequencies could no longer be given to radio 1.
    struct Snapshot {
        int vfo;
        bool split;
        uint32_t frequency[2];
        int mode;
    } radios[2];
    for (int r = 0; r < 2; ++r) {
        const tagQSO_v4* entry = LOG_getEntryQso(r);
        // The entry's mode is preferred; the radio's own is used only when that radio has no
        // entry.
        radios[r] = {RADIO_getVfo(r) ? 1 : 0, RADIO_isSplit(r) != 0,
                     {RADIO_getVfoFrequency(r, 0), RADIO_getVfoFrequency(r, 1)},
                     entry ? entry->nModeID : RADIO_getMode(r)};
    }
    // One radio with protocol 1 is enough to send both through the route that selects each VFO in
    // turn.
    const bool direct = RADIO_getProtocol(0) == 1 || RADIO_getProtocol(1) == 1;
    for (int r = 0; r < 2; ++r) {
        const Snapshot& own = radios[r];
        const Snapshot& other = radios[1 - r];
        // The VFO the other radio is not using: if it is on VFO 1, this is frequency[0].
        const uint32_t otherUnselected = other.frequency[1 - other.vfo];
        // With direct set, the call on the right is not made at all. Otherwise a zero result from
        // it leads to the same fallback of selecting the VFO and tuning it.
        if (direct || !RADIO_setOtherVfoFrequency(r, otherUnselected, own.mode)) {
            RADIO_selectVfo(r, 1 - other.vfo);
            RADIO_setFrequencyAndMode(otherUnselected, other.mode, r);
        }
        // Done last, so that the radio ends on the VFO number the other one was using.
        RADIO_selectVfo(r, other.vfo);
        RADIO_setFrequencyAndMode(other.frequency[other.vfo], other.mode, r);
        // The split takes the frequency of the other radio's unselected VFO; 0 turns it off.
        RADIO_setSplit(other.split ? otherUnselected : 0, r);
    }
    RADIO_selectRadio(-1, 1); // the typed callsign goes with the current radio
    repaintRadioWindows();
    return true;
}

// Needs m_commandsMenu, so it has to run after buildCommandsMenu, and after the remote command
// item was added; if either item is absent the menu is left as it is.
void CQxFrame::placeGabCommandItems()
{
    // The gab's side puts "Remote command..." last; it belongs after the frequency swap.
    QAction* remote = m_commandsMenu->findChild<QAction*>(QStringLiteral("cmd33278"));
    QAction* swap = m_commandsMenu->findChild<QAction*>(QStringLiteral("cmd33239"));
    if (!remote || !swap)
        return;
    // A copy taken before the removal. The remote item stands behind the swap, so taking it out
    // does not shift the swap's position.
    const QList<QAction*> items = m_commandsMenu->actions();
    const qsizetype at = items.indexOf(swap);
    m_commandsMenu->removeAction(remote);
    if (at + 1 < items.size())
        m_commandsMenu->insertAction(items[at + 1], remote);
    else
        m_commandsMenu->addAction(remote);
}

// Adds the items in the order they are shown. Those without a RegisterCommand here rely on a
// handler registered elsewhere and stay grey until there is one.
void CQxFrame::buildCommandsMenu(QMenu* menu)
{
    // Clicking a checkable action flips its tick by itself; setting the tick again at each opening
    // brings it back to the real state.
    const auto tick = [](QAction* a, bool on) {
        a->setCheckable(true);
        a->setChecked(on);
    };

    // Messages: the menu plays the message; only the F1 key arms the CQ repeat.
    QMenu* messages = menu->addMenu(QStringLiteral("CW/RTTY messages"));
    // The submenu's own title has no command id, so addMenuItem cannot manage it and the parent's
    // opening does. Without an open log it stays enabled whatever the mode.
    connect(menu, &QMenu::aboutToShow, this, [this, messages] {
        const int mode = LOG_getCurrentModeId();
        messages->menuAction()->setEnabled(!m_logOpen || mode == kCmdModeCw || mode == kCmdModeRtty);
    });
    static const char* const messageTexts[] = {"CQ\tF1", "RST + exchange\tF2", "Exchange\tF3", "My callsign\tF4",
                                               "His callsign\tF5", "Custom message 1\tF6", "Custom message 2\tF7"};
    for (int i = 0; i < 7; ++i) {
        // Ids and key codes run in parallel: i = 4 gives command 33010 and key 372, which is F5,
        // his callsign.
        RegisterCommand(33006 + i, [this, i] {
            if (m_keyer)
                m_keyer->PlayMessage(kCmdKeyF1 + i, LOG_getKeyboardRadio());
        });
        addMenuItem(messages, 33006 + i, messageTexts[i]);
    }
    RegisterCommand(33013, [this] {
        if (m_keyer)
            m_keyer->PlayMessage(cmdIsPhoneMode(LOG_getCurrentModeId()) ? kCmdKeyF2 : kCmdKeyInsert, LOG_getKeyboardRadio());
    });
    addMenuItem(messages, 33013, "Make QSO\tInsert");
    RegisterCommand(33014, [this] {
        if (!m_keyer)
            return;
        // In phone modes the F3 message is played and Enter is then routed separately; in the
        // other modes only the message of the + key is played.
        if (cmdIsPhoneMode(LOG_getCurrentModeId())) {
            m_keyer->PlayMessage(kCmdKeyF3, LOG_getKeyboardRadio());
            RouteKey(kCmdKeyEnter, 0);
        } else {
            m_keyer->PlayMessage(kCmdKeyPlus, LOG_getKeyboardRadio());
        }
    });
    addMenuItem(messages, 33014, "Thanks and validate\t+");
    addMenuItem(messages, 33015, "Additional messages...\tAlt+C");

    QMenu* qsy = menu->addMenu(QStringLiteral("QSY"));
    RegisterCommand(32779, [] { LOG_routeEntryKey(kCmdKeyF1, kCmdModAlt); });
    RegisterCommand(32776, [] { LOG_routeEntryKey(kCmdKeyF2, kCmdModAlt); });
    addMenuItem(qsy, 32779, "Next lower band\tAlt+F1");
    addMenuItem(qsy, 32776, "Next higher band\tAlt+F2");

    QMenu* radio = menu->addMenu(QStringLiteral("Active radio"));
    for (int r = 0; r < 2; ++r)
        RegisterCommand(32884 + r, [this, r] {
            RADIO_selectRadio(r, 1);
            repaintRadioWindows();
        });
    addMenuItem(radio, 32884, "Radio 1", [tick](QAction* a) { tick(a, RADIO_isCurrent(0) != 0); });
    // Radio 2 can be chosen only when both radios have CAT, while Radio 1 has no such condition.
    addMenuItem(radio, 32885, "Radio 2", [tick](QAction* a) {
        tick(a, RADIO_isCurrent(1) != 0);
        a->setEnabled(cmdBothRadiosHaveCat());
    });
    RegisterCommand(32904, [this] { RouteKey(256 + 0xBF, kCmdModAlt); }); // Alt+slash
    addMenuItem(radio, 32904, "Swap radios\t*", [](QAction* a) { a->setEnabled(cmdBothRadiosHaveCat()); });

    RegisterCommand(32905, [this] { RouteKey(256 + 13, kCmdModCtrl); });
    addMenuItem(menu, 32905, "Insert into BandMap\tCtrl+Enter");
    RegisterCommand(32906, [this] {
        // The spot dialog runs only with a log open, and the entry is refreshed only when the
        // command reports success.
        if (m_logOpen && SPOTDLG_runSpotCommand(this))
            RefreshEntry();
    });
    addMenuItem(menu, 32906, "Spot...\tAlt+F3", [](QAction* a) {
        const tagQSO_v4* entry = LOG_getEntryQso(-1);
        // Greyed only when there is an entry with an empty callsign and the current index is 0 or
        // less; at index 5 the item stays available even with an empty entry.
        a->setEnabled(!(entry && !entry->szLoggedCall[0] && LOG_getCurrentQsoIndex() <= 0));
    });
    addMenuItem(menu, 32856, "Keyboard mode\tAlt+K", [](QAction* a) { a->setEnabled(cmdIsCwOrRtty()); });
    addMenuItem(menu, 32867, "Carrier\tCtrl+T");
    addMenuItem(menu, 33622, "Carrier timer...", [tick](QAction* a) { tick(a, MORSE_isTuneTimerEnabled() != 0); });
    RegisterCommand(32879, [this] {
        if (m_packetDlg)
            m_packetDlg->ShowTerminal(!m_packetDlg->isVisible());
    });
    addMenuItem(menu, 32879, "DX-Cluster\tAlt+T", [this, tick](QAction* a) { tick(a, m_packetDlg && m_packetDlg->isVisible()); });

    // Station type.
    QMenu* station = menu->addMenu(QStringLiteral("Station type"));
    // A function rather than a value: the flags are read when a command runs or a menu opens, not
    // when the menu is built.
    const auto flags = [] { return LOG_getEntryStationFlags(); };
    // Run and Run 1 set the same flags, neither Run 2 nor Mult; the category decides which of them
    // is offered. Run 2 and Mult each clear the other, so the two are never set together by these
    // commands.
    RegisterCommand(32924, [this, flags] { SetStationType(flags() & ~(STATIONFLAG_RUN2 | STATIONFLAG_MULT)); });
    RegisterCommand(32925, [this, flags] { SetStationType(flags() & ~(STATIONFLAG_RUN2 | STATIONFLAG_MULT)); });
    RegisterCommand(32926, [this, flags] { SetStationType((flags() | STATIONFLAG_RUN2) & ~STATIONFLAG_MULT); });
    RegisterCommand(32927, [this, flags] { SetStationType((flags() | STATIONFLAG_MULT) & ~STATIONFLAG_RUN2); });
    // Support is independent of the run and mult flags, so it is flipped alone. It does not
    // renumber the serials, but the partner window is told to update.
    RegisterCommand(32928, [this, flags] {
        LOG_setStationFlags(flags() ^ STATIONFLAG_SUPPORT);
        RefreshEntry();
        MessageToChildWindow(QX_WND_PARTNER, true, QXM_BAND_DISPLAY_CHANGED, 0, 0);
    });
    const auto single = [] { return RULES_isSingleOperatorCategory() != 0; };
    const auto two = [] { return RULES_isMultiTwoCategory() != 0; };
    const auto option = [](int n) { return RULES_hasCategoryOption(n) != 0; };
    // The helper lambdas are captured by value because the rules outlive this function. In a
    // multi-two category with option 2, Run is greyed and Run 1 and Run 2 take its place.
    addMenuItem(station, 32924, "Run", [=](QAction* a) {
        a->setEnabled(!single() && !(two() && option(2)));
        tick(a, !(flags() & (STATIONFLAG_RUN2 | STATIONFLAG_MULT)) && !two());
    });
    addMenuItem(station, 32925, "Run 1", [=](QAction* a) {
        a->setEnabled(!single() && two() && option(2));
        tick(a, !(flags() & STATIONFLAG_RUN2) && two());
    });
    addMenuItem(station, 32926, "Run 2", [=](QAction* a) {
        a->setEnabled(!single() && two() && option(2));
        tick(a, (flags() & STATIONFLAG_RUN2) && two());
    });
    addMenuItem(station, 32927, "Mult", [=](QAction* a) {
        a->setEnabled(!single() && !two() && option(4));
        tick(a, (flags() & STATIONFLAG_MULT) != 0);
    });
    addMenuItem(station, 32928, "Support", [=](QAction* a) { tick(a, (flags() & STATIONFLAG_SUPPORT) != 0); });
    RegisterCommand(33624, [this] { ToggleStationFlag(); });
    addMenuItem(station, 33624, "Toggle Run / Mult\tAlt+Y", [=](QAction* a) {
        a->setEnabled((RULES_isMultiSingleCategory() && option(4)) || two());
    });
    station->addSeparator();
    RegisterCommand(33317, [this] { SetStationTypeSticky(!m_stationTypeSticky); });
    addMenuItem(station, 33317, "Sticky setting", [this, tick](QAction* a) { tick(a, m_stationTypeSticky); });

    menu->addSeparator();
    addMenuItem(menu, 32938, "Pass frequency...");
    addMenuItem(menu, 32939, "Split frequency...\t-");
    addMenuItem(menu, 32946, "Take a sked...\tAlt+E");
    addMenuItem(menu, 32947, "Pass a station...\tAlt+D");
    RegisterCommand(33016, [this] {
        LOG_copyPreviousCallToEntry();
        RefreshEntry();
    });
    addMenuItem(menu, 33016, "Copy-paste the previous QSO\tAlt+Up", [](QAction* a) {
        // Needs at least one QSO and a current index equal to the count: with 120 QSOs the item
        // works at index 120 and is grey at 119.
        a->setEnabled(LOG_getCurrentQsoIndex() == LOG_getQsoCount() && LOG_getQsoCount() > 0);
    });
    RegisterCommand(33022, [this] {
        LOG_setCwSpeedFromEntry();
        RefreshEntry();
    });
    addMenuItem(menu, 33022, "CW Speed...\tAlt+V", [](QAction* a) {
        const tagQSO_v4* entry = LOG_getEntryQso(-1);
        char text[64] = "CW speed...\tAlt+V";
        if (LOG_getCurrentModeId() != kCmdModeCw || WINKEYPORT_isSpeedLocked()) {
            // Outside CW, or with the speed locked, the item is grey and keeps its plain label.
            a->setEnabled(false);
        } else if (entry && LOG_getCurrentQsoIndex() == LOG_getQsoCount() && entry->szLoggedCall[0] &&
                   std::strspn(entry->szLoggedCall, "0123456789") == std::strlen(entry->szLoggedCall) && std::atoi(entry->szLoggedCall) > 0) {
            // A callsign field holding only digits is taken as a speed: 28 gives "CW speed set at
            // 28 WPM". A 0 or a real callsign leaves the plain label.
            std::snprintf(text, sizeof text, "CW speed set at %d WPM\tAlt+V", std::atoi(entry->szLoggedCall));
        }
        a->setText(QString::fromLatin1(text));
    });
    addMenuItem(menu, 33048, "CW weight...", [](QAction* a) { a->setEnabled(LOG_getCurrentModeId() == kCmdModeCw); });
    m_qtc->AddMenuItems(menu);
    addMenuItem(menu, 33049, "QSY to run frequency\tAlt+F4", [](QAction* a) {
        const uint32_t f = LOG_getRunFrequency();
        char text[64] = "QSY to run frequency\tAlt+F4";
        // The frequency is held in tenths of the unit shown: 140255 reads "QSY to 14025.5". Zero
        // means that there is no run frequency, and the item is greyed.
        if (f)
            std::snprintf(text, sizeof text, "QSY to %.1f\tAlt+F4", f / 10.0);
        a->setText(QString::fromLatin1(text));
        a->setEnabled(f != 0);
    });
    addMenuItem(menu, 33280, "Set run frequency\tAlt+F5");
    RegisterCommand(33050, [] { LOG_showPropagation(); });
    addMenuItem(menu, 33050, "Propagation forecast\tCtrl+P", [](QAction* a) { a->setEnabled(HAMCAP_isReady() != 0); });
    RegisterCommand(33239, [this] {
        // Ctrl+S, the menu and SWAP alike: with one radio the swap would move the entry to
        // a radio that is not there.
        if (SO2R_getTechnique() == SO2R_TECHNIQUE_SO1R) {
            char text[96];
            std::snprintf(text, sizeof text, "Swap: %s", TEXTCMD_ONE_RADIO_REFUSAL);
            LOG_setStatusText(0, text, 1);
            m_entry->update();
            return;
        }
        SwapFrequencyOnBothRadios();
    });
    addMenuItem(menu, 33239, "Swap the frequency on both radios\tCtrl+S",
                [](QAction* a) { a->setEnabled(SO2R_getTechnique() != SO2R_TECHNIQUE_SO1R); });
    m_commandsMenu = menu;
    RegisterCommand(33631, [] { SELFSPOT_showSettings(); });
    addMenuItem(menu, 33631, "Self-Spotting...", [tick](QAction* a) {
        a->setEnabled(RULES_isSelfSpotPermitted() != 0);
        tick(a, SELFSPOT_isEnabled() != 0);
    });
    menu->addSeparator();
    // The short path and locator items share one action; they differ in label, and only one of
    // them is visible at a time.
    RegisterCommand(33371, [this] { PointAntennaByPress(); });
    RegisterCommand(33448, [this] { PointAntennaByPress(); });
    RegisterCommand(33408, [this] { PointAntenna(true); });
    QAction* shortPath = addMenuItem(menu, 33371, "Turn antenna to Logged Call (Short Path)\tCtrl+F12");
    QAction* locator = addMenuItem(menu, 33448, "Turn antenna to the Locator of the Logged Station\tCtrl+F12");
    QAction* longPath = addMenuItem(menu, 33408, "Turn antenna to Logged Call (Long Path)\tAlt+F12");
    // Locator contests show the single locator item, others the short and long path. The test runs
    // at each opening, so it follows a change of contest.
    connect(menu, &QMenu::aboutToShow, this, [shortPath, locator, longPath] {
        const bool grids = RULES_isLocatorContest() != 0;
        shortPath->setVisible(!grids);
        longPath->setVisible(!grids);
        locator->setVisible(grids);
    });
    menu->addSeparator();
    addMenuItem(menu, 33372, "Operator login...", [](QAction* a) {
        const tagLOG_HEADER* header = LOG_getHeader();
        const int c = header ? header->nCategoryId : 0;
        // Only these category ids allow a login; without a log header the id counts as 0 and the
        // item is grey.
        a->setEnabled(c == 3 || c == 4 || c == 5 || c == 10 || c == 12);
    });
}

} // namespace qxui
