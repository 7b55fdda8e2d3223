/*
 * Lets the user edit a log's contest settings by moving values between Qt widgets and the member
 * m, which holds the settings and decides what is valid. The constructor only creates widgets; the
 * first show fills the lists and copies m into them, so m has to be filled before that. Handlers
 * that work on the typed texts copy the widgets into m, call m and then show the result. OK takes
 * the same path and closes once m.CheckForOk() returns 0 and any Field Day class has been given.
 * InstallRunners() registers the functions that open the settings and working-conditions dialogs.
 */
#include "rules/ui/contest_settings_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/string_table.h"
#include "foundation/ui/edit_controls.h"
#include "foundation/ui/generic_string_dlg.h"
#include "log/store/log_header.h"
#include "platform/message_box.h"
#include "radio/band_plan.h"
#include "radio/ui/band_plan_dlg.h"
#include "rules/config/config_dialog_hooks.h"
#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"
#include "rules/rules_tables.h"

#include <cstring>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

constexpr int kDialogTemplate = 143;
constexpr int kFieldDayTemplate = 386;
constexpr int kWorkingCondxTemplate = 221;

constexpr int IDC_CATEGORY = 1008;
constexpr int IDC_POWER_CLASS = 1009;
constexpr int IDC_MODE = IDC_CS_MODE;
constexpr int IDC_OVERLAY = 1011;
constexpr int IDC_EXCHANGE_PLACEHOLDER = 1007;
constexpr int IDC_EXCHANGE2_PLACEHOLDER = 1018;
constexpr int IDC_TIME_DISTRIBUTION = 1032;
constexpr int IDC_THIS_MONTH_ONLY = 1144;
constexpr int IDC_POWER_LABEL = 1376;
constexpr int IDC_EXCHANGE_HELP = 1404;
constexpr int IDC_BAND_PLAN = 1454;
constexpr int IDC_SETUP = 1455;
constexpr int IDC_DAYS = 1555;
constexpr int IDC_SET_DEFAULT = 1722;
constexpr int IDC_FIELD_DAY_CLASS = 1392;
constexpr int IDC_WORKING_CONDITIONS = 1095;
// Both arrays are indexed by station number minus one: 1452 loads station 1 and 1104 saves it.
// They need an id for each profile, since a missing initializer would become id 0 and two buttons
// could then share one entry in m_controls.
const int kLoadButtons[CONTESTCFG_PROFILE_COUNT] = {1452, 1453, 1427, 1428, 1429};
const int kSaveButtons[CONTESTCFG_PROFILE_COUNT] = {1104, 1105, 1434, 1435, 1436};


// Ties one line edit to one string of the form through a pointer to member, so that loading and
// saving are loops over m_texts instead of a statement per field.
struct TextField {
    int id;
    std::string CContestSettings::*member;
    int maxLength;
};
// A row here gets its widget, its length limit and its transfer in both directions without further
// code. It gets no place on the form: build() must also put the control in a layout by its id.
const TextField kTextFields[] = {
    {IDC_CS_CALLSIGN, &CContestSettings::strCallsign, 13},
    {IDC_CS_GRID, &CContestSettings::strGrid, 6},
    {IDC_CS_EXCHANGE, &CContestSettings::strExchange, 9},
    {IDC_CS_EXCHANGE2, &CContestSettings::strExchange2, 9},
    {1489, &CContestSettings::strDxccPrefix, 5},
    {1490, &CContestSettings::strWazZone, 2},
    {1491, &CContestSettings::strItuZone, 2},
    {1492, &CContestSettings::strStateProvince, 4},
    {1004, &CContestSettings::strName, 79},
    {1005, &CContestSettings::strAddress1, 79},
    {1012, &CContestSettings::strAddress2, 79},
    {1006, &CContestSettings::strAddress3, 59},
    {1020, &CContestSettings::strCity, 39},
    {1021, &CContestSettings::strState, 5},
    {1022, &CContestSettings::strZip, 11},
    {1023, &CContestSettings::strCountry, 29},
    {1019, &CContestSettings::strEmail, 39},
    {1016, &CContestSettings::strClub, 39},
    {1013, &CContestSettings::strOperators, 254},
    {1014, &CContestSettings::strStationName, 10},
    {IDC_CS_POWER, &CContestSettings::strPower, 6},
};

QString text(const std::string& s) { return qxui::fromLocal8(s); }

// A key that the list lacks selects the first row, so a stored value that is no longer offered is
// replaced by that row's key at the next save. On an empty list the index stays at -1.
void selectKey(QComboBox* box, int key)
{
    const int index = box->findData(key);
    box->setCurrentIndex(index >= 0 ? index : 0);
}

// Returns 0 both for a row whose key is 0 and for no selection. Callers that must tell these apart
// test currentIndex() first, as is done for the band plan.
int selectedKey(const QComboBox* box)
{
    return box->currentIndex() >= 0 ? box->currentData().toInt() : 0;
}

// Reads rows from 0 until keyOf() returns -1, so -1 can't be a real key. The key is stored as the
// item's data, which is what selectKey() and selectedKey() work with; the row position has no
// meaning outside the box. A null text still adds an empty item, so its key stays selectable.
template <typename KeyFn, typename TextFn>
void fillTable(QComboBox* box, KeyFn keyOf, TextFn textOf)
{
    for (int row = 0; keyOf(row) != -1; ++row) {
        const char* t = textOf(row, -1);
        box->addItem(text(t ? t : ""), keyOf(row));
    }
}

// Asks for one line of text in a modal dialog that starts with the present value. Only OK, which
// is result 1, writes to value; on Cancel the caller's string stays as it was.
bool askLine(QWidget* parent, const std::string& title, const std::string& prompt, std::string& value)
{
    CGenericStringDlg dialog(parent);
    dialog.SetTitleText(title);
    dialog.SetPromptText(prompt);
    dialog.SetValue(value);
    if (dialog.DoModal() != 1)
        return false;
    value = dialog.GetText();
    return true;
}

} // namespace

// Creates the widgets but leaves them unfilled, because the caller fills m only after
// construction, as the runner below does with FromHeader().
CContestSettingsDlg::CContestSettingsDlg(QWidget* parent) : CExtendedDialog(kDialogTemplate, parent)
{
    SetCaption("Contest configuration");
    SetHelpTopic("Menu:File_new#Contest_Configuration");
    // The form lists the radio's band plans; it is only ever shown through this dialog.
    CONTESTCFG_setBandPlanNames(&BANDPLAN_readTitle, &BANDPLAN_caption);
    build();
}

QWidget* CContestSettingsDlg::Control(int id) const
{
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

// Both casts give null when the id is unknown or belongs to another kind of widget. The callers
// here use the result unchecked, so an id passed in must have been created by build() with the
// matching type.
QLineEdit* CContestSettingsDlg::edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }
QComboBox* CContestSettingsDlg::combo(int id) const { return qobject_cast<QComboBox*>(Control(id)); }

// Works in a fixed order: the text fields and lists are created and registered first, because the
// layout code below fetches them with Control(id) and would get null for one that does not exist
// yet. Signals are connected last.
void CContestSettingsDlg::build()
{
    auto keep = [this](int id, QWidget* w) {
        w->setObjectName(QString::number(id));
        m_controls[id] = w;
        return w;
    };
    auto makeButton = [&](int id, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        keep(id, b);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field
        // could then press one of these instead of OK.
        b->setAutoDefault(false);
        return b;
    };
    for (const TextField& f : kTextFields) {
        QLineEdit* e = f.id == IDC_CS_CALLSIGN ? new CCallsignEdit(this) : new QLineEdit(this);
        e->setMaxLength(f.maxLength);
        if (f.id == IDC_CS_GRID)
            e->setValidator(new CUpperCaseValidator(e));
        keep(f.id, e);
        // Only edits entered here are read and written by ShowMembers() and SaveControls(). The
        // placeholders made below are left out, so they never reach m.
        m_texts[e] = f.member;
    }
    // The placeholders stand where a hidden exchange field would be.
    for (int id : {IDC_EXCHANGE_PLACEHOLDER, IDC_EXCHANGE2_PLACEHOLDER}) {
        auto* e = new QLineEdit(this);
        e->setEnabled(false);
        keep(id, e);
    }
    // The first id has another type than the constants; the cast gives the list the single element
    // type that the loop needs.
    for (int id : {int(IDC_CS_CONTEST), IDC_MODE, IDC_CATEGORY, IDC_OVERLAY, IDC_POWER_CLASS, IDC_BAND_PLAN}) {
        auto* c = new QComboBox(this);
        keep(id, c);
    }
    combo(IDC_CS_CONTEST)->setMaxVisibleItems(30);

    auto* grid = new QGridLayout;
    int row = 0;
    // The fields a new log always needs are reached from the keyboard by their labels'
    // Alt+letter (the "&" of the caption).
    auto label = [this](const char* caption, QWidget* buddy) {
        auto* l = new QLabel(QString::fromLatin1(caption), this);
        // The buddy is resolved once, when the label is made. A focus proxy set just for this call
        // can therefore be removed afterwards and the shortcut still leads to the inner field,
        // which the exchange row relies on.
        if (std::strchr(caption, '&'))
            l->setBuddy(buddy->focusProxy() ? buddy->focusProxy() : buddy);
        return l;
    };
    // Adds one line to the station grid. A single widget spans the three columns after the label,
    // while two or three widgets take one column each; c is ignored when b is null.
    auto addRow = [&](const char* caption, QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr) {
        grid->addWidget(label(caption, a), row, 0);
        if (!b) {
            grid->addWidget(a, row, 1, 1, 3);
        } else {
            grid->addWidget(a, row, 1);
            grid->addWidget(b, row, 2);
            if (c)
                grid->addWidget(c, row, 3);
        }
        ++row;
    };
    // Puts two widgets side by side in a container without margins. Calls can be nested: pair(a,
    // pair(label, b)) shows a, label and b on one line, and the grid sees one widget.
    auto pair = [&](QWidget* first, QWidget* second) {
        auto* box = new QWidget(this);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(first);
        if (second)
            h->addWidget(second);
        return box;
    };
    addRow("Ca&llsign:", Control(IDC_CS_CALLSIGN));
    addRow("Grid Square:", Control(IDC_CS_GRID));
    // Both exchange fields and their placeholders share this row. All four are laid out once, and
    // OnContestChanged() later decides which of each couple is visible.
    auto* exchanges = new QWidget(this);
    {
        auto* h = new QHBoxLayout(exchanges);
        h->setContentsMargins(0, 0, 0, 0);
        for (int id : {int(IDC_CS_EXCHANGE), int(IDC_EXCHANGE_PLACEHOLDER), int(IDC_CS_EXCHANGE2),
                       int(IDC_EXCHANGE2_PLACEHOLDER)})
            h->addWidget(Control(id));
        h->addWidget(makeButton(IDC_EXCHANGE_HELP, "?"));
        Control(IDC_EXCHANGE_HELP)->setMaximumWidth(28);
    }
    // The label's Alt+X reaches the exchange field; the row itself takes no focus, or Tab
    // would stop at it while the contest hides the field and the keys typed next would
    // stay in the grid square.
    exchanges->setFocusProxy(Control(IDC_CS_EXCHANGE));
    addRow("E&xchange (zone, ...):", exchanges);
    exchanges->setFocusProxy(nullptr);
    addRow("DXCC Prefix:", pair(Control(1489), pair(new QLabel(QStringLiteral("WAZ zone:"), this), Control(1490))));
    addRow("ITU zone:", pair(Control(1491), pair(new QLabel(QStringLiteral("State/Province/Other:"), this),
                                                 Control(1492))));
    addRow("Name:", Control(1004));
    addRow("Address:", Control(1005));
    addRow("Address:", Control(1012));
    addRow("Address:", Control(1006));
    addRow("City:", pair(Control(1020), pair(new QLabel(QStringLiteral("State:"), this), Control(1021))));
    addRow("Zip:", pair(Control(1022), pair(new QLabel(QStringLiteral("Ctry:"), this), Control(1023))));
    addRow("E-mail:", Control(1019));
    addRow("Club:", Control(1016));
    addRow("Operators:", Control(1013));
    m_powerLabel = new QLabel(this);
    keep(IDC_POWER_LABEL, m_powerLabel);
    addRow("Station:", pair(Control(1014), pair(m_powerLabel, Control(IDC_CS_POWER))));

    auto* contestGrid = new QGridLayout;
    int crow = 0;
    auto addContestRow = [&](const char* caption, QWidget* w, QWidget* extra = nullptr) {
        contestGrid->addWidget(label(caption, w), crow, 0);
        contestGrid->addWidget(w, crow, 1);
        if (extra)
            contestGrid->addWidget(extra, crow, 2);
        ++crow;
    };
    addContestRow("Con&test:", Control(IDC_CS_CONTEST), makeButton(IDC_DAYS, "Days..."));
    addContestRow("&Mode:", Control(IDC_MODE));
    addContestRow("Category:", Control(IDC_CATEGORY));
    addContestRow("Overlay:", Control(IDC_OVERLAY));
    addContestRow("Class:", Control(IDC_POWER_CLASS), makeButton(IDC_SET_DEFAULT, "Set Default"));
    addContestRow("Band plan:", Control(IDC_BAND_PLAN), makeButton(IDC_SETUP, "Setup..."));
    auto* thisMonth = new QCheckBox(QStringLiteral("This month only"), this);
    keep(IDC_THIS_MONTH_ONLY, thisMonth);
    contestGrid->addWidget(thisMonth, crow++, 1);
    m_timeDistribution = new QCheckBox(QStringLiteral("Enable time distribution across the network"), this);
    keep(IDC_TIME_DISTRIBUTION, m_timeDistribution);
    contestGrid->addWidget(m_timeDistribution, crow++, 0, 1, 3);

    auto* load = new QGroupBox(QStringLiteral("Load"), this);
    auto* save = new QGroupBox(QStringLiteral("Save as"), this);
    auto* loadLayout = new QHBoxLayout(load);
    auto* saveLayout = new QHBoxLayout(save);
    for (int i = 0; i < CONTESTCFG_PROFILE_COUNT; ++i) {
        // The form counts stations from 1, so i = 0 serves station 1. The lambdas capture n by
        // value, since the loop is long finished when a button is clicked.
        const int n = i + 1;
        QPushButton* l = makeButton(kLoadButtons[i], "");
        QPushButton* s = makeButton(kSaveButtons[i], "");
        loadLayout->addWidget(l);
        saveLayout->addWidget(s);
        connect(l, &QPushButton::clicked, this, [this, n] { OnLoadStation(n); });
        connect(s, &QPushButton::clicked, this, [this, n] { OnSaveStation(n); });
    }
    auto* hint = new QLabel(QStringLiteral("Shift-click on the buttons above to rename or delete a station"), this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Goes to this class's accept(), which may refuse and leave the dialog open. Cancel uses the
    // plain QDialog::reject, so nothing is copied from the widgets on that path.
    connect(buttons, &QDialogButtonBox::accepted, this, &CContestSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* station = new QGroupBox(QStringLiteral("Station"), this);
    station->setLayout(grid);
    auto* contest = new QGroupBox(QStringLiteral("Contest"), this);
    auto* right = new QVBoxLayout(contest);
    right->addLayout(contestGrid);
    right->addWidget(load);
    right->addWidget(save);
    right->addWidget(hint);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addWidget(station, 3);
    columns->addWidget(contest, 2);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(columns);
    outer->addWidget(buttons);

    // QComboBox sends activated only for a choice by the user, not for setCurrentIndex().
    // OnContestChanged() can thus reselect the mode itself without being called again.
    connect(combo(IDC_CS_CONTEST), &QComboBox::activated, this, [this] { OnContestChanged(); });
    connect(combo(IDC_MODE), &QComboBox::activated, this, [this] { OnContestChanged(); });
    connect(qobject_cast<QPushButton*>(Control(IDC_EXCHANGE_HELP)), &QPushButton::clicked, this,
            [this] { OnBnClickedExchangeHelp(); });
    connect(qobject_cast<QPushButton*>(Control(IDC_SET_DEFAULT)), &QPushButton::clicked, this,
            [this] { OnBnClickedSetDefault(); });
    connect(qobject_cast<QPushButton*>(Control(IDC_DAYS)), &QPushButton::clicked, this, [this] { OnBnClickedDays(); });
    connect(qobject_cast<QPushButton*>(Control(IDC_SETUP)), &QPushButton::clicked, this, [this] { OnBnClickedSetup(); });
    connect(m_timeDistribution, &QCheckBox::clicked, this, [this](bool on) { OnBnClickedTimeDistribution(on); });
    // Lets eventFilter() see the keys typed in the exchange field before the field does.
    Control(IDC_CS_EXCHANGE)->installEventFilter(this);
}

// A dialog can receive several show events, for instance when it is hidden and shown again. The
// flag keeps OnInitDialog() to the first, because a second run would append every table row again
// and reset the user's choices.
void CContestSettingsDlg::showEvent(QShowEvent* event)
{
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    CExtendedDialog::showEvent(event);
}

// The order matters. Lists must be filled before a key can be selected in them, and ShowMembers()
// must come before OnContestChanged(), which starts by saving the controls: with the edits still
// empty it would wipe the texts in m. The contest and mode are selected early for the same reason,
// as they are read back there.
void CContestSettingsDlg::OnInitDialog()
{
    Control(IDC_THIS_MONTH_ONLY)->setEnabled(false);
    fillTable(combo(IDC_CS_CONTEST), RULES_getDxpeditionKey, RULES_getDxpeditionText);
    fillTable(combo(IDC_MODE), RULES_getModeCategoryKey, RULES_getModeCategoryText);
    fillTable(combo(IDC_CATEGORY), RULES_getCategoryKey, RULES_getCategoryText);
    fillTable(combo(IDC_OVERLAY), RULES_getOverlayKey, RULES_getOverlayText);
    fillTable(combo(IDC_POWER_CLASS), RULES_getPowerClassKey, RULES_getPowerClassText);
    selectKey(combo(IDC_CS_CONTEST), m.nContestId);
    selectKey(combo(IDC_MODE), m.nModeCategory);
    selectKey(combo(IDC_CATEGORY), m.nCategory);
    selectKey(combo(IDC_OVERLAY), m.nOverlay);
    selectKey(combo(IDC_POWER_CLASS), m.nPowerClass);
    ShowMembers();
    OnContestChanged();
    FillBandPlans();
    UpdateStationButtons();
    Control(IDC_CS_CALLSIGN)->setFocus();
}

// Copies m into the text fields and the check box. The lists are not touched here, so a caller
// that changes a selection in m has to select it in the box as well.
void CContestSettingsDlg::ShowMembers()
{
    for (const auto& [e, member] : m_texts)
        e->setText(text(m.*member));
    // A callsign kept in lower case in the settings shows as it will be stored.
    edit(IDC_CS_CALLSIGN)->setText(edit(IDC_CS_CALLSIGN)->text().toUpper());
    m_timeDistribution->setChecked(m.nTimeDistribution != 0);
}

// The reverse of ShowMembers(). Hidden exchange fields are saved too, so their text survives a
// change to a contest that doesn't show them.
void CContestSettingsDlg::SaveControls()
{
    for (const auto& [e, member] : m_texts)
        m.*member = qxui::toLocal8(e->text());
    m.nTimeDistribution = m_timeDistribution->isChecked() ? 1 : 0;
}

void CContestSettingsDlg::SaveSelections()
{
    m.nContestId = selectedKey(combo(IDC_CS_CONTEST));
    m.nModeCategory = selectedKey(combo(IDC_MODE));
    m.nCategory = selectedKey(combo(IDC_CATEGORY));
    m.nOverlay = selectedKey(combo(IDC_OVERLAY));
    m.nPowerClass = selectedKey(combo(IDC_POWER_CLASS));
    // The band plan list can have no selection, for example when there are no plans. The number
    // already in m is then kept instead of being replaced by the 0 that selectedKey() would
    // return.
    if (combo(IDC_BAND_PLAN)->currentIndex() >= 0)
        m.nBandPlan = selectedKey(combo(IDC_BAND_PLAN));
}

// Runs after a new contest or mode is chosen, and once at the start. m must hold the current texts
// and both keys before m.OnContestChanged() is called; the flags read afterwards then decide what
// the exchange row shows.
void CContestSettingsDlg::OnContestChanged()
{
    SaveControls();
    m.nContestId = selectedKey(combo(IDC_CS_CONTEST));
    m.nModeCategory = selectedKey(combo(IDC_MODE));
    m.OnContestChanged();
    // The form may settle on another mode than the one picked, so the box is set again from m.
    selectKey(combo(IDC_MODE), m.nModeCategory);
    const bool shown = m.flags.nExchangeShown != 0;
    const bool second = m.flags.nExchange2Required != 0;
    Control(IDC_CS_EXCHANGE)->setVisible(shown);
    // Each placeholder is visible exactly when its field is hidden, so the row keeps two boxes in
    // every contest.
    Control(IDC_EXCHANGE_PLACEHOLDER)->setVisible(!shown);
    Control(IDC_CS_EXCHANGE2)->setVisible(second);
    Control(IDC_EXCHANGE2_PLACEHOLDER)->setVisible(!second);
    Control(IDC_EXCHANGE_HELP)->setEnabled(m.flags.nExplanationId != 0);
    m_powerLabel->setText(text(CONTESTCFG_getPowerLabel(m.nContestId)));
    Control(IDC_DAYS)->setEnabled(CONTESTCFG_hasDuration(m.nContestId));
}

// Also runs after the band plan dialog closes, hence the clear() before filling. If m.nBandPlan is
// no longer in the list, selectKey() shows the first plan, and OK will store that one.
void CContestSettingsDlg::FillBandPlans()
{
    QComboBox* box = combo(IDC_BAND_PLAN);
    box->clear();
    for (const auto& [number, title] : m.FillBandPlans())
        box->addItem(text(title), number);
    selectKey(box, m.nBandPlan);
}

// Both buttons of a station carry the same caption. Only the load button is disabled for an
// undefined station, since saving is the way to define it.
void CContestSettingsDlg::UpdateStationButtons()
{
    for (int i = 0; i < CONTESTCFG_PROFILE_COUNT; ++i) {
        const QString caption = text(m.GetStationCaption(i + 1));
        auto* l = qobject_cast<QPushButton*>(Control(kLoadButtons[i]));
        auto* s = qobject_cast<QPushButton*>(Control(kSaveButtons[i]));
        l->setText(caption);
        s->setText(caption);
        l->setEnabled(m.IsStationDefined(i + 1));
    }
}

// The typed texts go into m first. Without that, ShowMembers() would put older values back over
// anything the user typed in a field that the profile does not replace.
void CContestSettingsDlg::OnLoadStation(int n)
{
    SaveControls();
    m.LoadStation(n);
    ShowMembers();
}

void CContestSettingsDlg::OnSaveStation(int n)
{
    // The modifier is read while the click is being handled. With Shift held the click only
    // renames, and neither the profile nor m receives the typed texts.
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) {
        OnRenameStation(n);
        return;
    }
    SaveControls();
    auto ask = [this](const std::string& title, const std::string& prompt, std::string& value) {
        return askLine(this, title, prompt, value);
    };
    // The form asks its questions through the callback, so it needs no widget code of its own.
    // Captions and enabled states are refreshed afterwards because a first save can change both.
    m.SaveStation(n, ask);
    ShowMembers();
    UpdateStationButtons();
}

void CContestSettingsDlg::OnRenameStation(int n)
{
    m.RenameStation(n, [this](const std::string& title, const std::string& prompt, std::string& value) {
        return askLine(this, title, prompt, value);
    });
    UpdateStationButtons();
}

void CContestSettingsDlg::OnBnClickedSetDefault()
{
    // Takes the key from the list and not from m.nPowerClass, which this dialog updates from the
    // list only at OK.
    m.SetDefaultPowerClass(selectedKey(combo(IDC_POWER_CLASS)));
}

void CContestSettingsDlg::OnBnClickedSetup()
{
    QComboBox* plans = combo(IDC_BAND_PLAN);
    CBandPlanDlg dialog(this);
    // Opens the plan now selected in the list, or the one in m when nothing is selected.
    dialog.SetEditedPlan(plans->currentIndex() >= 0 ? selectedKey(plans) : m.nBandPlan);
    if (dialog.DoModal() != 1)
        return;
    // FillBandPlans() rebuilds the list and selects m.nBandPlan, so the choice has to be in m
    // beforehand. If the list shows plan 3 while m still holds 1, and plan 5 was edited without
    // being taken for this log, 3 is stored and stays selected.
    if (dialog.IsUseForCurrentLog())
        m.nBandPlan = dialog.GetEditedPlan();
    else if (plans->currentIndex() >= 0)
        m.nBandPlan = selectedKey(plans);
    FillBandPlans();
}

void CContestSettingsDlg::OnBnClickedDays()
{
    std::string value = m.GetDurationValue();
    // The duration is set only after OK. OnContestChanged() enables the button just for contests
    // that have a duration.
    if (askLine(this, APP_string(58693, "DXPedition duration..."), m.GetDurationPrompt(), value))
        m.SetDuration(value);
}

void CContestSettingsDlg::OnBnClickedExchangeHelp()
{
    // When the help reports false, focus and selection stay where they are. Otherwise the whole
    // exchange is selected, so typing replaces it.
    if (!m.ShowExchangeHelp())
        return;
    Control(IDC_CS_EXCHANGE)->setFocus();
    edit(IDC_CS_EXCHANGE)->selectAll();
}

// Only warns. The setting itself reaches m through SaveControls(). QCheckBox sends clicked for
// user actions and not for setChecked(), so ShowMembers() does not bring up the message.
void CContestSettingsDlg::OnBnClickedTimeDistribution(bool checked)
{
    if (checked)
        platform::messageBox(APP_string(57676, "Check that time distribution is disabled\non all the other computers "
                                               "of the network."),
                             "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
}

bool CContestSettingsDlg::eventFilter(QObject* watched, QEvent* event)
{
    // F1 in the exchange field acts like the help button. Returning true consumes the key; when
    // the contest has no explanation, it goes on to the base class.
    if (watched == Control(IDC_CS_EXCHANGE) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 && m.flags.nExplanationId) {
        OnBnClickedExchangeHelp();
        return true;
    }
    return CExtendedDialog::eventFilter(watched, event);
}

// Saves everything into m, lets m check it and closes only if nothing is refused. Each early
// return leaves the dialog open with the user's input in place.
void CContestSettingsDlg::accept()
{
    SaveSelections();
    SaveControls();
    // The result is 0 for acceptance, or the id of the control to correct. The members are shown
    // again in both cases, since the check may have changed some of them.
    const int refused = m.CheckForOk();
    ShowMembers();
    // The contest is chosen from a list, so its popup is opened. It must be handled before the
    // general case, where edit() would return null for a combo box.
    if (refused == IDC_CS_CONTEST) {
        combo(IDC_CS_CONTEST)->showPopup();
        return;
    }
    if (refused) {
        Control(refused)->setFocus();
        edit(refused)->selectAll();
        return;
    }
    // Asked last, once all other settings have passed. Cancel returns to this dialog and keeps the
    // previous class, because m is written only after OK.
    if (m.NeedsFieldDayClass()) {
        CContestSettingsArrlFdDlg fieldDay(this, CONTESTCFG_fieldDayClassCaption(m.nContestId));
        fieldDay.strClass = m.strFieldDayClass;
        if (fieldDay.DoModal() != 1)
            return;
        m.strFieldDayClass = fieldDay.strClass;
    }
    CExtendedDialog::accept();
}

void CContestSettingsDlg::InstallRunners()
{
    // The header is written only after OK, and the caller sees 1 for that and 0 for Cancel. The
    // lambda captures nothing; each call builds a new dialog from the header it is given.
    CONTESTCFG_setDialogRunner([](tagLOG_HEADER* header) {
        CContestSettingsDlg dialog(qxui::dialogParent());
        dialog.m.FromHeader(*header);
        if (dialog.DoModal() != 1)
            return 0;
        dialog.m.ToHeader(*header);
        return 1;
    });
    // The dialog result is not needed: strText is assigned only in accept(), so Cancel yields an
    // empty string.
    CONTESTCFG_setWorkingConditionsRunner([](const std::string& caption) {
        CWorkingCondxDlg dialog(qxui::dialogParent(), caption);
        dialog.DoModal();
        return dialog.strText;
    });
}

// ---- ARRL Field Day class -----------------------------------------------------------------

CContestSettingsArrlFdDlg::CContestSettingsArrlFdDlg(QWidget* parent, const std::string& caption)
    : CExtendedDialog(kFieldDayTemplate, parent)
{
    SetCaption(caption);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Operating class:"), this));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(IDC_FIELD_DAY_CLASS));
    m_edit->setMaxLength(3);
    row->addWidget(m_edit);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CContestSettingsArrlFdDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CContestSettingsArrlFdDlg::showEvent(QShowEvent* event)
{
    // The text is taken at show time because the caller sets strClass after construction.
    // Selecting it all lets a new class be typed straight over the old one.
    m_edit->setText(text(strClass));
    m_edit->selectAll();
    m_edit->setFocus();
    CExtendedDialog::showEvent(event);
}

void CContestSettingsArrlFdDlg::accept()
{
    strClass = qxui::toLocal8(m_edit->text());
    // An empty class keeps the dialog open, so a result of 1 guarantees that strClass holds
    // something.
    if (strClass.empty())
        return;
    CExtendedDialog::accept();
}

// ---- REF working conditions ---------------------------------------------------------------

CWorkingCondxDlg::CWorkingCondxDlg(QWidget* parent, const std::string& caption)
    : CExtendedDialog(kWorkingCondxTemplate, parent)
{
    SetCaption(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Working conditions:"), this));
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QString::number(IDC_WORKING_CONDITIONS));
    layout->addWidget(m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CWorkingCondxDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CWorkingCondxDlg::accept()
{
    // No check is made here: an empty text is accepted and then looks the same to the runner as
    // Cancel.
    strText = qxui::toLocal8(m_edit->toPlainText());
    CExtendedDialog::accept();
}
