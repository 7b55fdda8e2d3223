/*
 * Builds the frame's Operating menu and runs its commands: choosing the technique, editing the
 * scenarios, binding keys to the secondary radio and routing the headphones. Each item runs a
 * registered command id and has a rule that sets its tick and grey state just before the menu
 * opens, so a command changes the state and leaves the menu alone. The headphone commands change
 * the frame's members and the stored settings, then hand the new values to the devices. They also
 * set m_manualHeadphone, which the command for automatic control clears.
 */
#include "app/ui/operating_menu.h"
#include "foundation/settings_by_name.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_store.h"
#include "keying/multikeyer/multikeyer.h"
#include "log/entry_window_link.h"
#include "log/file/log_accessors.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "control/so2r/ezmaster_link.h"
#include "control/so2r/microham_link.h"
#include "control/so2r/otrsp_link.h"
#include "control/so2r/so2r_operating.h"
#include "control/so2r/ui/secondary_radio_wnd.h"
#include "control/so2r/ui/so2r_scenario_dlg.h"
#include "control/transmit/transmit_lines.h"
#include "radio/radio_manager.h"
#include "rules/rules_tables.h"
#include "station/so2r_settings.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <cstdio>

namespace {

// Receive settings of the line-protocol devices (MICROHAM_setRx, OTRSP_setRx).
enum : int { kRxFocus = 1, kRxLatch = 2, kRxStereo = 3 };
// The value sent with kRxFocus, not another kind of setting. It has the same number as kRxLatch,
// so the order of the arguments in a setRx call matters: first the kind, then the value.
enum : int { kRxFocusSecondary = 2 };

// Stores one headphone flag as the text "1" or "0" and leaves the frame's member alone; a caller
// that wants both changed has to do both.
void writeHeadphone(const char* key, bool on) { APP_writeSetting("So2r", key, on ? "1" : "0"); }

} // namespace

bool OPERATINGMENU_hasScenarios(int mode) { return mode == QX_MODE_CW || mode == QX_MODE_SSB || mode == QX_MODE_RTTY; }

namespace qxui {

void CQxFrame::buildOperatingMenu()
{
    QMenu* menu = menuBar()->addMenu(QStringLiteral("O&perating"));
    menu->setObjectName(QStringLiteral("menuOperating"));
    m_logOnlyActions.push_back(menu->menuAction());
    std::vector<std::pair<QAction*, std::function<void(QAction*)>>> rules;
    // The accelerators are labels: the keys take the key road to the same command ids.
    const auto add = [&](QMenu* into, int id, const char* text, const char* accel, std::function<void(QAction*)> rule) {
        QString label = QString::fromLatin1(text);
        if (*accel)
            label += QLatin1Char('\t') + QString::fromLatin1(accel);
        QAction* a = into->addAction(label);
        a->setObjectName(QStringLiteral("cmd%1").arg(id));
        // Items start checkable, and the two that have no state undo it in their rules. A click
        // toggles the tick by itself; the rule sets it from the real state at the next opening.
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
        rules.emplace_back(a, std::move(rule));
        return a;
    };
    const auto advanced = [] { return SO2R_getTechnique() == SO2R_TECHNIQUE_ADVANCED; };
    const auto so2r = [] { return SO2R_getTechnique() != SO2R_TECHNIQUE_SO1R; };

    QMenu* technique = menu->addMenu(QStringLiteral("Technique"));
    const struct {
        int id, technique;
        const char* text;
    } techniques[] = {{ID_SO2R_TECHNIQUE_SO1R, SO2R_TECHNIQUE_SO1R, "SO1R / Multi-Op"},
                      {ID_SO2R_TECHNIQUE_SO2R, SO2R_TECHNIQUE_SO2R, "SO2R "},
                      {ID_SO2R_TECHNIQUE_ADVANCED, SO2R_TECHNIQUE_ADVANCED, "Advanced SO2R"}};
    for (const auto& t : techniques) {
        RegisterCommand(t.id, [this, value = t.technique] { SetOperatingTechnique(value); });
        add(technique, t.id, t.text, "", [value = t.technique](QAction* a) { a->setChecked(SO2R_getTechnique() == value); });
    }
    RegisterCommand(ID_SO2R_EDIT_SCENARIOS, [this] { EditSo2rScenarios(); });
    add(menu, ID_SO2R_EDIT_SCENARIOS, "Modify the scenarios...", "", [advanced](QAction* a) {
        a->setCheckable(false);
        a->setEnabled(advanced());
    });
    menu->addSeparator();
    // Once the binding flips, the keys are read again, so a Shift already held down counts at once
    // and not from its next press.
    RegisterCommand(ID_SO2R_SHIFT_BINDING, [this] {
        SO2R_setShiftBinding(!SO2R_isShiftBoundToSecondary());
        UpdateSecondaryKeyBinding();
    });
    add(menu, ID_SO2R_SHIFT_BINDING, "Shift binds to the secondary radio", "", [advanced](QAction* a) {
        a->setEnabled(advanced());
        a->setChecked(SO2R_isShiftBoundToSecondary() != 0);
    });
    RegisterCommand(ID_SO2R_CAPSLOCK_BINDING, [this] {
        SO2R_setCapsLockBinding(!SO2R_isCapsLockBoundToSecondary());
        UpdateSecondaryKeyBinding();
    });
    add(menu, ID_SO2R_CAPSLOCK_BINDING, "Caps Lock binds to the secondary radio", "", [advanced](QAction* a) {
        a->setEnabled(advanced());
        a->setChecked(SO2R_isCapsLockBoundToSecondary() != 0);
    });
    RegisterCommand(ID_SO2R_FOOTSWITCH_BINDING, [this] {
        SO2R_setFootSwitchBinding(!SO2R_isFootSwitchBoundToSecondary());
        UpdateSecondaryKeyBinding();
    });
    add(menu, ID_SO2R_FOOTSWITCH_BINDING, "The second footswitch binds to the secondary radio", "",
        [advanced](QAction* a) {
            a->setEnabled(advanced() && EZMASTER_isOpen());
            a->setChecked(SO2R_isFootSwitchBoundToSecondary() != 0);
        });
    menu->addSeparator();
    RegisterCommand(ID_SO2R_LISTEN_PRIMARY, [this] { OnListenToPrimary(); });
    add(menu, ID_SO2R_LISTEN_PRIMARY, "Listen to the primary radio", "AltGr+A", [this, so2r](QAction* a) {
        a->setEnabled(so2r());
        // Ticked when none of the three headphone modes is on; this item has no flag of its own.
        a->setChecked(!m_headphoneLatch && !m_headphoneSplit && !m_headphoneToggle);
    });
    RegisterCommand(ID_SO2R_HEADPHONE_LATCH, [this] { OnHeadphoneLatch(); });
    add(menu, ID_SO2R_HEADPHONE_LATCH, "Listen to the secondary radio during transmit (headphone latch)", "AltGr+L",
        [this, so2r](QAction* a) {
            // The same condition guards OnHeadphoneLatch, so the two have to change together.
            a->setEnabled(so2r() && (MULTIKEYER_isActive() || EZMASTER_isOpen()));
            a->setChecked(m_headphoneLatch);
        });
    RegisterCommand(ID_SO2R_HEADPHONE_SPLIT, [this] { OnHeadphoneSplit(); });
    add(menu, ID_SO2R_HEADPHONE_SPLIT, "Listen to both radio (headphone Split)", "AltGr+S", [this, so2r](QAction* a) {
        a->setEnabled(so2r());
        a->setChecked(m_headphoneSplit);
    });
    RegisterCommand(ID_SO2R_HEADPHONE_TOGGLE, [this] { OnHeadphoneToggle(); });
    add(menu, ID_SO2R_HEADPHONE_TOGGLE, "Listen to the secondary radio (headphone toggle)", "AltGr+T",
        [this, so2r](QAction* a) {
            a->setEnabled(so2r());
            a->setChecked(m_headphoneToggle);
        });
    // Clears the flag and nothing else: no device is called here, and latch, split and toggle keep
    // their values.
    RegisterCommand(ID_SO2R_AUTOMATIC_HEADPHONES, [this] { m_manualHeadphone = false; });
    add(menu, ID_SO2R_AUTOMATIC_HEADPHONES, "Revert to automatic control", "AltGr+R", [this, advanced](QAction* a) {
        a->setCheckable(false);
        a->setEnabled(advanced() && m_manualHeadphone);
    });
    // The list is copied into the handler at this point, so an item added further down would never
    // have its rule run.
    connect(menu, &QMenu::aboutToShow, this, [rules] {
        for (const auto& [action, rule] : rules)
            rule(action);
    });
    // The Technique items have their rules in the same list, so opening the submenu emits the
    // parent's signal again to run them.
    connect(technique, &QMenu::aboutToShow, menu, &QMenu::aboutToShow);
}

void CQxFrame::SetOperatingTechnique(int technique)
{
    if (technique == SO2R_TECHNIQUE_SO1R) {
        // The headphones go back to the primary radio before the technique forbids it.
        OnListenToPrimary();
        SO2R_setTechnique(SO2R_TECHNIQUE_SO1R);
        ShowChildWindow(QX_WND_SECONDARYRADIO, SW_HIDE, false);
    } else {
        SO2R_setTechnique(technique);
        // Only Advanced SO2R enables the named scenario buttons.
        if (auto* w = static_cast<CSecondaryRadioWnd*>(GetChildWindow(QX_WND_SECONDARYRADIO)))
            w->UpdateScenarioButtons();
    }
    if (CChildWnd* w = GetChildWindow(QX_WND_STATUS))
        w->update();
    UpdateSecondaryKeyBinding();
    if (m_entry)
        RefreshEntry();
}

// Runs the scenario editor for the mode of the current log. A mode without scenarios gets a
// message instead, and any dialog result but 1 skips the reread and the update of the buttons.
void CQxFrame::EditSo2rScenarios()
{
    const int mode = LOG_getCurrentModeId();
    if (!OPERATINGMENU_hasScenarios(mode)) {
        char text[128];
        std::snprintf(text, sizeof text, "Mode %s is not yet available in the scenarios!", RULES_getModeTextOf(mode, 0));
        platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    CAdvSo2rEditCwScenariiDlg editor(mode, this);
    if (editor.DoModal() != 1)
        return;
    SO2R_readAdvancedScenarios();
    if (auto* w = static_cast<CSecondaryRadioWnd*>(GetChildWindow(QX_WND_SECONDARYRADIO)))
        w->UpdateScenarioButtons();
}

void CQxFrame::refreshHeadphoneWindows()
{
    for (int index : {int(QX_WND_RATE), int(QX_WND_SECONDARYRADIO)})
        if (CChildWnd* w = GetChildWindow(index))
            w->update();
}

void CQxFrame::OnListenToPrimary()
{
    // Keys reach the command id without passing the menu's grey state, so the technique is tested
    // here again.
    if (SO2R_getTechnique() == SO2R_TECHNIQUE_SO1R)
        return;
    writeHeadphone("HeadphoneToggle", false);
    writeHeadphone("HeadphoneSplit", false);
    writeHeadphone("HeadphoneLatch", false);
    m_headphoneLatch = m_headphoneSplit = m_headphoneToggle = false;
    refreshHeadphoneWindows();
    syncSo2rOptions();
    MULTIKEYER_setHeadphoneLatch(0);
    MULTIKEYER_setHeadphoneSplit(0);
    MULTIKEYER_setHeadphoneToggle(0);
    EZMASTER_setHeadphoneLatch(0);
    EZMASTER_setStereo(0);
    EZMASTER_updateRxRadio();
    PORTS_setStereoRxAudio(0);
    for (int what : {int(kRxLatch), int(kRxStereo)}) {
        MICROHAM_setRx(what, 0);
        OTRSP_setRx(what, 0);
    }
    // With radio 1 current the line gets 1, with radio 0 it gets 0. OnHeadphoneToggle tests the
    // other way round, so the same radio gives the opposite value there.
    PORTS_setHeadphonesControl(RADIO_getCurrentRadio() == 1 ? 1 : 0);
    // Going back to the primary radio counts as a manual choice too, which lets the operator pick
    // "Revert to automatic control" in Advanced SO2R.
    m_manualHeadphone = true;
}

void CQxFrame::OnHeadphoneLatch()
{
    if (SO2R_getTechnique() == SO2R_TECHNIQUE_SO1R || !(MULTIKEYER_isActive() || EZMASTER_isOpen()))
        return;
    m_headphoneLatch = !m_headphoneLatch;
    writeHeadphone("HeadphoneLatch", m_headphoneLatch);
    refreshHeadphoneWindows();
    // m_manualHeadphone still has its value from before this command, as it is set at the end.
    // With a multi-keyer active, the first latch under automatic control therefore drops the
    // split, while a later one keeps it. The stored split is not rewritten.
    if (MULTIKEYER_isActive() && !m_manualHeadphone)
        m_headphoneSplit = false;
    syncSo2rOptions();
    MULTIKEYER_setHeadphoneLatch(m_headphoneLatch);
    EZMASTER_setHeadphoneLatch(m_headphoneLatch);
    EZMASTER_setStereo(m_headphoneSplit);
    EZMASTER_updateRxRadio();
    MICROHAM_setRx(kRxLatch, m_headphoneLatch);
    OTRSP_setRx(kRxLatch, m_headphoneLatch);
    m_manualHeadphone = true;
}

void CQxFrame::OnHeadphoneSplit()
{
    if (SO2R_getTechnique() == SO2R_TECHNIQUE_SO1R)
        return;
    m_headphoneSplit = !m_headphoneSplit;
    writeHeadphone("HeadphoneSplit", m_headphoneSplit);
    refreshHeadphoneWindows();
    // Toggle and split exclude each other while running; the stored toggle stays as it was.
    m_headphoneToggle = false;
    syncSo2rOptions();
    MULTIKEYER_setHeadphoneSplit(m_headphoneSplit);
    EZMASTER_setStereo(m_headphoneSplit);
    PORTS_setStereoRxAudio(m_headphoneSplit);
    MICROHAM_setRx(kRxStereo, m_headphoneSplit);
    OTRSP_setRx(kRxStereo, m_headphoneSplit);
    m_manualHeadphone = true;
}

void CQxFrame::OnHeadphoneToggle()
{
    if (SO2R_getTechnique() == SO2R_TECHNIQUE_SO1R)
        return;
    m_headphoneToggle = !m_headphoneToggle;
    writeHeadphone("HeadphoneToggle", m_headphoneToggle);
    refreshHeadphoneWindows();
    // The running split ends here while its stored setting stays, the mirror image of what
    // OnHeadphoneSplit does with the toggle.
    m_headphoneSplit = false;
    syncSo2rOptions();
    PORTS_setStereoRxAudio(0);
    MULTIKEYER_setHeadphoneToggle(m_headphoneToggle);
    EZMASTER_updateRxRadio();
    MICROHAM_setRx(kRxFocus, kRxFocusSecondary);
    OTRSP_setRx(kRxFocus, kRxFocusSecondary);
    PORTS_setHeadphonesControl(RADIO_getCurrentRadio() == 0 ? 1 : 0);
    m_manualHeadphone = true;
}

// Works out whether a bound key now ties the keyboard to the secondary radio. Shift held sets
// 0x8000 and Caps Lock on sets 1, each only while its binding is on; both together give 0x8001.
void CQxFrame::UpdateSecondaryKeyBinding()
{
    const tagENTRY_WINDOW_LINK& link = LOG_entryWindowLink();
    int state = 0;
    if (SO2R_isShiftBoundToSecondary() && link.shiftDown())
        state |= 0x8000;
    if (SO2R_isCapsLockBoundToSecondary() && link.capsLockOn())
        state |= 1;
    // The full state is compared, but the message carries just 0 or 1. Going from 0x8000 to 0x8001
    // posts 1 again, and an unchanged state posts nothing however often this is called.
    if (state == m_secondaryKeyBinding)
        return;
    m_secondaryKeyBinding = state;
    platform::postMessage(QXM_SECONDARY_KEY_BINDING, state != 0 ? 1 : 0, 0);
}

} // namespace qxui
