/*
 * Shows and works the radio that is not current: its transmit and receive lamps, the listening,
 * mode and scenario buttons, and its entry line. A click on a button posts a message to be acted
 * on elsewhere, and syncButtons later sets the checks from the real state. PaintClient draws the
 * panel, then the entry line, then the caret, whose position the entry line has just worked out.
 * The rectangles come from layoutWindow, which SetFontSize runs once fonts and button texts are
 * set. Two timers, running while the window is shown, blink the caret and look for lamp changes.
 */
#include "control/so2r/ui/secondary_radio_wnd.h"

#include "foundation/ui/main_frame_base.h"
#include "foundation/ui/qt_platform.h"
#include "app/window_table.h"
#include "keying/voice/voice_keyer.h"
#include "foundation/file_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "foundation/frame_text_command_hooks.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "foundation/ui/color_picker.h"
#include "keying/cw/morse_engine.h"
#include "keying/keyer.h"
#include "keying/rtty/rtty_keyer.h"
#include "keying/multikeyer/multikeyer.h"
#include "station/entry_state.h"
#include "log/entry_fields.h"
#include "log/entry/entry_keys.h"
#include "log/entry/entry_store.h"
#include "log/index/mode_functions.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/log_recount.h"
#include "platform/post_queue.h"
#include "station/so2r_settings.h"
#include "control/so2r/ezmaster_link.h"
#include "control/so2r/microham_link.h"
#include "control/so2r/otrsp_link.h"
#include "control/so2r/so2r_operating.h"
#include "control/so2r/ui/secondary_radio_state.h"
#include "control/transmit/transmit_lines.h"
#include "radio/radio_manager.h"
#include "rules/rules_access.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <string>
#include <utility>

namespace {

// In the order of the listen buttons made in createButtons; the button's index picks its action.
constexpr int kListenActions[3] = {8, 10, 11}; // Primary, Secondary, Both
constexpr int kLatchAction = 9;
constexpr int kEditScenariosCommand = 33132;
constexpr int kScenarioStatusSlot = 4; // the entry window's third line, which clears itself
const char* const kRadioLabels[2] = {" RADIO 1 ", " RADIO 2 "};

// The context names the entry window; the main window is its top-level window.
QWidget* mainWindow()
{
    QWidget* entry = CChildWnd::Context().mainWindow;
    return entry ? entry->window() : nullptr;
}

// Null when there is no entry window or its top-level window is of another class, so callers test
// the result before use.
qxui::CQxFrameBase* mainFrame() { return qobject_cast<qxui::CQxFrameBase*>(mainWindow()); }

// The secondary radio is whichever is not current, so the answer changes when the radios swap; ask
// again rather than keep it.
int secondaryRadio() { return RADIO_getCurrentRadio() == 1 ? 0 : 1; }

int secondaryMode()
{
    const tagQSO_v4* q = LOG_getSecondaryEntryQso();
    return q ? q->nModeID : LOG_getCurrentModeId();
}

// A fresh snapshot at each call, taken by both the painting and the lamp watch so that they
// compare like with like. It collects every source, in use or not; SO2RWND_getTxRadio and
// SO2RWND_getHeardRadios do the choosing.
tagSO2R_LAMP_INPUT lampInput()
{
    tagSO2R_LAMP_INPUT in;
    in.currentRadio = RADIO_getCurrentRadio() == 1 ? 1 : 0;
    in.transmitting = PORTS_isTransmitting();
    in.ezmaster = EZMASTER_isOpen();
    in.ezSelectedRadio = EZMASTER_getSelectedRadio();
    in.ezAudioMode = EZMASTER_getAudioState();
    in.microham = MICROHAM_isOpen();
    in.microhamTxRadio = MICROHAM_getTxRadio();
    in.otrsp = OTRSP_isOpen();
    in.otrspTxRadio = OTRSP_getTxRadio();
    const tagQSO_v4* keyboard = LOG_getKeyboardEntryQso();
    in.keyboardMode = keyboard ? keyboard->nModeID : LOG_getCurrentModeId();
    in.morseTxRadio = MORSE_getTxRadio();
    in.voiceTxRadio = VOICE_getTxRadio();
    const CKeyer* keyer = KEYER_getLive();
    in.keyerTxRadio = keyer ? keyer->GetTxRadio() : 0;
    in.modemTxRadio = RTTY_getModemTransmittingRadio();
    // Without a main frame the three headphone flags keep their default of 0.
    if (const qxui::CQxFrameBase* f = mainFrame()) {
        in.headphoneLatch = f->IsHeadphoneLatch();
        in.headphoneSplit = f->IsHeadphoneSplit();
        in.headphoneToggle = f->IsHeadphoneToggle();
    }
    in.stereoRxAudio = PORTS_getStereoRxAudio();
    in.headphonesControl = PORTS_getHeadphonesControl();
    return in;
}

} // namespace

// The order matters: SetFontSize works on the buttons, so they are made first, and both timers
// exist before the window's event filter goes in, because the filter starts and stops them. When
// the base window cannot be made, nothing else is created.
bool CSecondaryRadioWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_SECONDARYRADIO);
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_SECONDARYRADIO, e->titleBar,
                          e->resizable, e->vScroll, e->hScroll))
        return false;
    SetBackground(Colors()[COL_BACKGROUND]);
    createButtons();
    SetFontSize(0);
    m_timer = new QTimer(this);
    m_timer->setInterval(BLINK_MS);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (isVisible())
            blink();
    });
    m_lampTimer = new QTimer(this);
    m_lampTimer->setInterval(LAMP_MS);
    connect(m_lampTimer, &QTimer::timeout, this, [this] {
        if (isVisible())
            watchLamps();
    });
    // The caret blinks and the lamps are watched while the window is shown: a window that
    // is made with the log but never shown (in SO1R) wakes nobody.
    installEventFilter(this);
    return true;
}

bool CSecondaryRadioWnd::CanShow() const { return SO2R_getTechnique() != SO2R_TECHNIQUE_SO1R; }

// The rows of the table must follow the order of the COL_ constants, since the row number is the
// colour's index. The defaults are registered before LoadColors runs.
void CSecondaryRadioWnd::RegisterColors()
{
    struct Entry {
        uint32_t color;
        const char* name;
    };
    static const Entry kColors[COL_COUNT] = {
        {childwnd::rgb(0xEC, 0xE9, 0xD8), "Background"},
        {childwnd::rgb(0, 0, 0), "Text"},
        {childwnd::rgb(0xFF, 0, 0), "Cursor"},
        {childwnd::rgb(0, 0, 0), "Button label"},
        {childwnd::rgb(0xFF, 0, 0), "Button label (selected)"},
        {childwnd::rgb(0xDC, 0xDC, 0x64), "LCD background"},
        {childwnd::rgb(0, 0, 0), "LCD text ON"},
        {childwnd::rgb(0xB4, 0xB4, 0x28), "LCD indicator OFF"},
        {childwnd::rgb(0xFF, 0, 0), "LCD indicator ON"},
        {childwnd::rgb(0xFF, 0xFF, 0xFF), "QSO area background (no focus)"},
        {childwnd::rgb(0xFF, 0xFF, 0), "QSO area background (focused)"},
        {childwnd::rgb(0xFF, 0, 0), "Warning text"},
        {childwnd::rgb(0xAC, 0xA8, 0xA3), "3D effect rect top-left"},
        {childwnd::rgb(0xFF, 0xFF, 0xFF), "3D effect rect bottom-right"},
        {childwnd::rgb(0, 0, 0), "Header text"},
    };
    for (int i = 0; i < COL_COUNT; ++i)
        RegisterColor(i, kColors[i].color, 0, kColors[i].name);
    LoadColors();
}

// An index past the end of the list gives colour value 0 instead of reading outside it.
QColor CSecondaryRadioWnd::color(int index) const
{
    const auto& colors = Colors();
    return COLOR_toQColor(index < int(colors.size()) ? colors[size_t(index)] : 0);
}

// The connections use clicked, which a setChecked call does not emit; syncButtons can therefore
// set the checks at any time without posting an action. The buttons take no keyboard focus, so
// typing stays with the entry line, and they pass their mouse events through eventFilter.
void CSecondaryRadioWnd::createButtons()
{
    const auto radio = [this](const char* text) {
        auto* b = new QRadioButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(text));
        b->setFocusPolicy(Qt::NoFocus);
        b->installEventFilter(this);
        return b;
    };
    // Radio buttons under one parent exclude each other by default. Separate groups let the
    // listen, mode and scenario sets each keep a checked button of their own.
    const auto group = [this](auto& buttons) {
        auto* g = new QButtonGroup(this);
        for (QAbstractButton* b : buttons)
            g->addButton(b);
        return g;
    };
    const char* const listen[3] = {"Primary", "Secondary", "Both"};
    for (int i = 0; i < 3; ++i) {
        m_listen[size_t(i)] = radio(listen[i]);
        connect(m_listen[size_t(i)], &QAbstractButton::clicked, this,
                [i] { platform::postMessage(QXM_SO2R_ACTION, uintptr_t(kListenActions[i]), 0); });
    }
    m_listenGroup = group(m_listen);
    m_latch = new QCheckBox(QStringLiteral("Latch mode"), this);
    m_latch->setObjectName(QStringLiteral("Latch mode"));
    m_latch->setFocusPolicy(Qt::NoFocus);
    m_latch->installEventFilter(this);
    connect(m_latch, &QAbstractButton::clicked, this,
            [] { platform::postMessage(QXM_SO2R_ACTION, uintptr_t(kLatchAction), 0); });
    m_run = radio("RUN");
    m_sp = radio("S/P");
    // The radio is looked up when the click comes, not when the button is made, because the radios
    // may have swapped in between.
    connect(m_run, &QAbstractButton::clicked, this,
            [] { platform::postMessage(QXM_SET_OPERATING_MODE, uintptr_t(secondaryRadio()), SO2R_MODE_RUN); });
    connect(m_sp, &QAbstractButton::clicked, this,
            [] { platform::postMessage(QXM_SET_OPERATING_MODE, uintptr_t(secondaryRadio()), SO2R_MODE_SP); });
    std::array<QRadioButton*, 2> modes{m_run, m_sp};
    m_modeGroup = group(modes);
    for (int i = 0; i < 8; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "Scenario %d", i + 1);
        m_scenarios[size_t(i)] = radio(text);
        // Replaces the object name given by the helper. Names count from 0 and stay fixed, while
        // the text counts from 1 and later changes to the scenario's own name.
        m_scenarios[size_t(i)]->setObjectName(QStringLiteral("scenario%1").arg(i));
        connect(m_scenarios[size_t(i)], &QAbstractButton::clicked, this,
                [i] { platform::postMessage(QXM_SO2R_SCENARIO, uintptr_t(i), 0); });
    }
    m_scenarioGroup = group(m_scenarios);
}

// Size 0 means the saved size, and any other value is saved as the new one. The measures m_cw,
// m_lh and m_gap are taken from the new font here, and the painting and the layout both use them,
// so a font change has to come through this method.
void CSecondaryRadioWnd::SetFontSize(int size)
{
    if (size == 0)
        size = LoadFontSize("8 0");
    else
        SaveFontSize(size);
    CreateContentFont("", size, 400, 0);
    m_buttonFont = QFont(QStringLiteral("Arial"));
    // Two pixels below the line height, but never under 6: a line of 16 gives 14.
    m_buttonFont.setPixelSize(std::max(6, LineHeight() - 2));
    m_cw = std::max(1, CharWidth());
    m_lh = std::max(1, LineHeight());
    m_gap = std::max(2, HalfCharWidth());
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        b->setFont(m_buttonFont);

    // The scenario buttons, the current scenario checked, then the default scenario.
    const int current = SO2R_getScenario();
    if (current >= 0 && current < 8)
        m_scenarios[size_t(current)]->setChecked(true);
    // Has to come before the choice below, which tests whether buttons are enabled, and this call
    // is what decides that.
    UpdateScenarioButtons();
    int choice = SO2R_getDefaultScenario();
    // A default that is out of range or disabled falls back to the first scenario; if that is
    // disabled too, the choice is -1 and none is selected.
    if (choice < 0 || choice >= 8 || !m_scenarios[size_t(choice)]->isEnabled())
        choice = m_scenarios[0]->isEnabled() ? 0 : -1;
    if (choice >= 0)
        SelectScenarioButton(choice);
    syncButtons();
    // Comes after the fonts and texts are set, since the layout measures the buttons.
    layoutWindow();
    update();
}

// A scenario's name depends on the secondary radio's mode, so this must run again when that mode
// changes. One without a name shows its number and is disabled; a named one is enabled only under
// the advanced technique.
void CSecondaryRadioWnd::UpdateScenarioButtons()
{
    const int mode = secondaryMode();
    const bool advanced = SO2R_getTechnique() == SO2R_TECHNIQUE_ADVANCED;
    for (int i = 0; i < 8; ++i) {
        const std::string name = SO2R_getScenarioName(i, mode);
        QRadioButton* b = m_scenarios[size_t(i)];
        if (name.empty()) {
            char text[32];
            std::snprintf(text, sizeof text, "Scenario %d", i + 1);
            b->setText(QString::fromLatin1(text));
            b->setEnabled(false);
        } else {
            b->setText(qxui::fromLocal8(name));
            b->setEnabled(advanced);
        }
        b->adjustSize();
    }
    update();
}

// An index outside 0 to 7 is ignored, and a scenario without a name for the current mode only
// produces the status text.
void CSecondaryRadioWnd::SelectScenarioButton(int index)
{
    if (index < 0 || index >= 8)
        return;
    if (SO2R_getScenarioName(index, secondaryMode()).empty()) {
        SayScenarioMissing(index);
        return;
    }
    // Checking the button in code emits no clicked signal, so the message is posted here by hand,
    // and just once.
    m_scenarios[size_t(index)]->setChecked(true);
    platform::postMessage(QXM_SO2R_SCENARIO, uintptr_t(index), 0);
}

void CSecondaryRadioWnd::SayScenarioMissing(int index)
{
    // A scenario key or button that does nothing must say why: the scenarios come from a
    // file the operator writes with the scenario editor.
    std::string text;
    if (!TOOLS_fileExists(QxSettings().GetCfgPath() + SO2R_SCENARIO_FILE)) {
        text = "No SO2R scenario file: Operating > Modify the scenarios";
    } else {
        char line[80];
        // Scenarios are indexed from 0 but shown from 1: index 2 is reported as "Scenario 3".
        std::snprintf(line, sizeof line, "Scenario %d is not set: Operating > Modify the scenarios", index + 1);
        text = line;
    }
    FRAME_setStatusText(kScenarioStatusSlot, text);
}

void CSecondaryRadioWnd::SetKeyboardFocus(bool on)
{
    m_focus = on;
    // m_qso is held in client coordinates while update takes window coordinates, hence the shift
    // by the client area's corner. Only the background changes with the focus, so the captions
    // above need no repaint.
    update(m_qso.translated(ClientRect().topLeft()));
}

void CSecondaryRadioWnd::RefreshStatus()
{
    syncButtons();
    update();
}

// Brings the buttons in line with the settings and the main frame. It runs inside PaintClient too,
// so it must change nothing when the state is unchanged, or painting would keep asking for more
// painting.
void CSecondaryRadioWnd::syncButtons()
{
    const qxui::CQxFrameBase* f = mainFrame();
    const bool toggle = f && f->IsHeadphoneToggle();
    const bool split = f && f->IsHeadphoneSplit();
    // Toggle is tested before split, so with both set the Secondary button is checked. The group
    // clears the other two.
    m_listen[toggle ? 1 : split ? 2 : 0]->setChecked(true);
    m_latch->setChecked(f && f->IsHeadphoneLatch());
    m_latch->setEnabled(SO2R_getTechnique() != SO2R_TECHNIQUE_SO1R && (MULTIKEYER_isActive() || EZMASTER_isOpen()));
    // Any mode other than Run shows as S/P.
    const bool sp = SO2R_getOperatingMode(secondaryRadio()) != SO2R_MODE_RUN;
    (sp ? m_sp : m_run)->setChecked(true);
    const bool spShown = !f || f->IsSearchAndPounceEnabled();
    m_run->setVisible(spShown);
    m_sp->setVisible(spShown);
    const int scenario = SO2R_getScenario();
    // A disabled scenario is not checked; the group then keeps the check it had.
    if (scenario >= 0 && scenario < 8 && m_scenarios[size_t(scenario)]->isEnabled())
        m_scenarios[size_t(scenario)]->setChecked(true);
    // Button labels: the selected colour when checked, on the window's background.
    // Set only when they differ: a new palette repaints the button, and this runs on every
    // refresh and paint.
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        QPalette pal = b->palette();
        const QColor label = color(b->isChecked() ? COL_BUTTON_LABEL_SELECTED : COL_BUTTON_LABEL);
        const QColor background = color(COL_BACKGROUND);
        // Looks at the three colour groups one by one and also asks whether the brush was set on
        // this palette: an inherited colour may match today and change with the application's
        // palette.
        const auto holds = [&pal](QPalette::ColorRole role, const QColor& wanted) {
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                if (!pal.isBrushSet(group, role) || pal.color(group, role) != wanted)
                    return false;
            return true;
        };
        if (holds(QPalette::WindowText, label) && holds(QPalette::ButtonText, label) && holds(QPalette::Window, background))
            continue;
        pal.setColor(QPalette::WindowText, label);
        pal.setColor(QPalette::ButtonText, label);
        pal.setColor(QPalette::Window, background);
        b->setPalette(pal);
    }
}

// Works from the top down in client coordinates; only the button widgets are shifted by the client
// area's origin. Runs from SetFontSize, and the stored m_panel and m_qso then serve both the
// painting and the partial updates.
void CSecondaryRadioWnd::layoutWindow()
{
    const QPoint origin = ClientRect().topLeft();
    // The LCD panel: a label column ("TX", "RX") and one column per radio; a title row and
    // a lamp row for each of TX and RX.
    const int panelWidth = (3 + 9 + 9) * m_cw + 2 * m_gap;
    // Three characters for the row names and nine per radio: with a character width of 8 and a gap
    // of 4 the panel is 21 * 8 + 8 = 176 wide.
    m_panel = QRect(m_gap, m_gap, panelWidth, 3 * m_lh + 2 * m_gap);
    int x = m_panel.right() + 2 * m_gap;
    int y = m_gap;
    const auto place = [&](QAbstractButton* b) {
        b->adjustSize();
        b->move(origin + QPoint(x, y));
        x += b->width() + m_gap;
    };
    for (QRadioButton* b : m_listen)
        place(b);
    place(m_latch);
    int right = x;
    x = m_panel.right() + 2 * m_gap;
    y += m_listen[0]->height() + m_gap;
    place(m_run);
    place(m_sp);
    right = std::max(right, x);
    x = m_gap;
    // The scenarios start below whichever reaches lower, the RUN and S/P row or the panel.
    y = std::max(y + m_run->height(), m_panel.bottom()) + m_gap;
    int rowHeight = 0;
    for (size_t i = 0; i < m_scenarios.size(); ++i) {
        // The eight scenarios stand in two rows of four. The first row's right edge is noted
        // before x goes back to the left.
        if (i == 4) {
            right = std::max(right, x);
            x = m_gap;
            y += rowHeight + 2;
        }
        place(m_scenarios[i]);
        rowHeight = std::max(rowHeight, m_scenarios[i]->height());
    }
    right = std::max(right, x);
    y += rowHeight + m_gap;
    // The captions line, then the QSO area of three lines.
    const auto cells = SO2RWND_layoutFields(true, 0);
    // The arguments true and 0 above leave out only the report part; columns and widths do not
    // depend on them. The two extra characters are the left margin that paintQso also uses and a
    // blank after the field: column 30 and width 6 at 8 pixels with a gap of 4 need 38 * 8 + 4 =
    // 308.
    int lineWidth = 0;
    for (const tagSO2R_FIELD_CELL& c : cells)
        lineWidth = std::max(lineWidth, (c.column + c.width + 2) * m_cw + m_gap);
    const int width = std::max({right, lineWidth, 60 * m_cw});
    // One line is left free above the area for the captions; paintQso finds them by going back up
    // by that same line height.
    m_qso = QRect(0, y + m_lh, width, 3 * m_lh);
    // QRect::bottom() is the last row inside the rectangle, so the height is one more.
    SetClientSize(width, m_qso.bottom() + 1);
}

void CSecondaryRadioWnd::frame3d(QPainter& p, const QRect& r) const
{
    p.setPen(color(COL_3D_TOP_LEFT));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(color(COL_3D_BOTTOM_RIGHT));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// The painter is moved to the client corner so that the parts draw in the same coordinates as
// layoutWindow. paintQso must come before paintCaret, because it sets m_caretX and paints the
// background that wipes the old caret.
void CSecondaryRadioWnd::PaintClient(QPainter& p, const QRect& client)
{
    syncButtons();
    p.fillRect(client, color(COL_BACKGROUND));
    p.save();
    p.translate(client.topLeft());
    p.setFont(ContentFont());
    paintPanel(p);
    paintQso(p);
    paintCaret(p);
    p.restore();
}

void CSecondaryRadioWnd::paintPanel(QPainter& p)
{
    p.fillRect(m_panel, color(COL_LCD_BACKGROUND));
    frame3d(p, m_panel);
    const int left = m_panel.left() + m_gap;
    const int top = m_panel.top() + m_gap;
    const int current = RADIO_getCurrentRadio() == 1 ? 1 : 0;
    const tagSO2R_LAMPS lamps = SO2RWND_getLamps(lampInput());
    // Kept for watchLamps, which asks for a repaint only when the lamps differ from these.
    m_paintedLamps = lamps;
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    p.setPen(color(COL_LCD_TEXT_ON));
    p.drawText(QRect(left, top + m_lh, 3 * m_cw, m_lh), flags, QStringLiteral("TX"));
    p.drawText(QRect(left, top + 2 * m_lh, 3 * m_cw, m_lh), flags, QStringLiteral("RX"));
    for (int r = 0; r < 2; ++r) {
        // The radio columns start after 3 and 12 characters, and the current radio's label is
        // drawn with the colours swapped.
        const QRect label(left + (3 + 9 * r) * m_cw, top, 9 * m_cw, m_lh);
        if (r == current) {
            p.fillRect(label, color(COL_LCD_TEXT_ON));
            p.setPen(color(COL_LCD_BACKGROUND));
        } else {
            p.setPen(color(COL_LCD_TEXT_ON));
        }
        p.drawText(label, flags, QString::fromLatin1(kRadioLabels[r]));
        const int size = std::max(4, m_lh - 6);
        for (int row = 0; row < 2; ++row) {
            const bool lit = row == 0 ? lamps.tx[r] : lamps.rx[r];
            // Centred under the label and within its row: a line height of 16 gives a lamp of 10
            // pixels, 3 below the top of its row.
            const QRect lamp(label.center().x() - size / 2, top + (row + 1) * m_lh + (m_lh - size) / 2, size, size);
            p.fillRect(lamp, color(lit ? COL_LCD_ON : COL_LCD_OFF));
        }
    }
}

// Without a secondary QSO the captions are still drawn, but no text, and m_caretX stays at -1 so
// no caret appears. The text goes on the middle one of the area's three lines.
void CSecondaryRadioWnd::paintQso(QPainter& p)
{
    p.fillRect(m_qso, color(m_focus ? COL_QSO_BACKGROUND_FOCUSED : COL_QSO_BACKGROUND));
    frame3d(p, m_qso);
    // While the disk is asked to take it (a write-error message may be up) the QSO is
    // drawn as typed, as the main window draws its own entry line.
    tagQSO_v4* q = LOG_getQsoAsShown(LOG_getSecondaryEntryQso());
    const int row = m_qso.top() + m_lh;
    const int captions = m_qso.top() - m_lh;
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const int reportLength = q ? MODE_getDefaultRstLength(q->nModeID) : 0;
    const auto cells = SO2RWND_layoutFields(RULES_hasComplexExchange() != 0, reportLength);
    m_caretX = -1;
    for (const tagSO2R_FIELD_CELL& c : cells) {
        const tagENTRY_FIELD& f = *LOG_getEntryField(c.field);
        const int left = (c.column + 1) * m_cw;
        p.setPen(color(COL_HEADER));
        // A caption may be longer than its field ("Sent" over a three-character report):
        // it runs on into the blank column after the field rather than being cut.
        p.drawText(QRect(left, captions, c.width * m_cw, m_lh), flags | Qt::TextDontClip,
                   qxui::fromLocal8(LOG_getFieldCaption(f.type)));
        if (!q)
            continue;
        // The text pointer may be null, which must not reach a std::string, so it becomes an empty
        // text.
        const char* raw = LOG_getQsoFieldText(q, LOG_getQsoCount(), c.field, 1);
        const std::string text = raw ? raw : "";
        p.setPen(color(COL_TEXT));
        int caret = q->byCurrentField == c.field ? q->abyCaret[c.field] : -1;
        // Example: "599014" with a report length of 3 is drawn as "599", a gap, then "014". A
        // caret at 4 lands one character into the second part, and a caret at 3 at its start,
        // after the gap.
        if (c.reportLength > 0) {
            const size_t n = size_t(c.reportLength);
            p.drawText(QRect(left, row, (c.width + 1) * m_cw, m_lh), flags, qxui::fromLocal8(text.substr(0, n)));
            const int rest = left + c.reportLength * m_cw + m_gap;
            if (text.size() > n)
                p.drawText(QRect(rest, row, (c.width + 1) * m_cw, m_lh), flags, qxui::fromLocal8(text.substr(n)));
            if (caret >= 0)
                m_caretX = caret < c.reportLength ? left + caret * m_cw : rest + (caret - c.reportLength) * m_cw;
            continue;
        }
        p.drawText(QRect(left, row, c.width * m_cw + m_gap, m_lh), flags, qxui::fromLocal8(text));
        if (caret >= 0)
            m_caretX = left + caret * m_cw;
    }
    // The secondary radio's RTTY window follows its entry line (not on a caret blink).
    if (!std::exchange(m_blinkOnly, false))
        platform::postMessage(platform::WM_APP, RADIO_getCurrentRadio() == 1 ? QX_WND_RTTY1 : QX_WND_RTTY2, 0);
}

// Draws the caret in its visible phase while the main window is the active one; otherwise the
// freshly painted background is left as it is.
void CSecondaryRadioWnd::paintCaret(QPainter& p)
{
    if (m_caretX < 0)
        return;
    // After a move the caret is shown at once and the blink interval starts anew, so it does not
    // vanish while the operator types.
    if (m_caretX != m_paintedCaretX) {
        m_paintedCaretX = m_caretX;
        m_phase = true;
        m_timer->start();
    }
    const QWidget* main = mainWindow();
    const bool mainHasFocus = main && QApplication::activeWindow() == main;
    const qxui::CQxFrameBase* f = mainFrame();
    const bool block = f && f->IsBlockCaret();
    const int row = m_qso.top() + m_lh;
    const QRect caret = block ? QRect(m_caretX, row, m_cw, m_lh) : QRect(m_caretX, row + m_lh - 3, m_cw, 3);
    if (!(m_phase && mainHasFocus))
        return; // the QSO area's background is already there
    if (block) {
        p.save();
        // Exclusive-or with white inverts the cell, which keeps the character under a block caret
        // readable.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(caret, Qt::white);
        p.restore();
    } else {
        p.fillRect(caret, color(COL_CURSOR));
    }
}

// Polls, because the lamps depend on several devices and keyers. Only the panel is repainted, and
// only when a lamp differs from what was last drawn.
void CSecondaryRadioWnd::watchLamps()
{
    const tagSO2R_LAMPS now = SO2RWND_getLamps(lampInput());
    if (std::equal(std::begin(now.tx), std::end(now.tx), std::begin(m_paintedLamps.tx)) &&
        std::equal(std::begin(now.rx), std::end(now.rx), std::begin(m_paintedLamps.rx)))
        return;
    update(m_panel.translated(ClientRect().topLeft()));
}

void CSecondaryRadioWnd::blink()
{
    m_phase = !m_phase;
    // Tells paintQso that the text has not changed, so it skips the message to the RTTY window;
    // paintQso clears the flag as it reads it.
    m_blinkOnly = true;
    update(m_qso.translated(ClientRect().topLeft()));
}

// Serves the window itself, for showing and hiding, and its buttons, for the mouse. Events go on
// to the base class except a double click on a scenario button, which ends here.
bool CSecondaryRadioWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        for (QTimer* t : {m_timer, m_lampTimer}) {
            if (event->type() == QEvent::Show)
                t->start();
            else
                t->stop();
        }
    }
    if (auto* b = qobject_cast<QAbstractButton*>(watched)) {
        // An event filter sees the press even though the disabled button will discard it. A
        // scenario that has a name but is disabled by the technique gets no text.
        if (event->type() == QEvent::MouseButtonPress && !b->isEnabled()) {
            // A disabled scenario button takes no click; the press still says why.
            for (int i = 0; i < 8; ++i)
                if (m_scenarios[size_t(i)] == b && SO2R_getScenarioName(i, secondaryMode()).empty())
                    SayScenarioMissing(i);
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // A double click on any scenario button, enabled or not, opens the scenario editor; on
            // other buttons it passes through.
            for (QRadioButton* s : m_scenarios)
                if (s == b) {
                    FRAME_postCommand(kEditScenariosCommand);
                    return true;
                }
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // After the click itself, the keyboard goes back to the entry line.
            QTimer::singleShot(0, this, [this] {
                platform::postMessage(QXM_FOCUS_MAIN, 0, 0);
                syncButtons();
            });
        }
    }
    return CChildWnd::eventFilter(watched, event);
}
