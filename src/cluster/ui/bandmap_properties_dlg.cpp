/*
 * Builds the band-map options dialog in code and carries its values between the controls, the
 * stores behind them and the log. BANDMAPPROPS_run copies the store's values into the dialog's
 * members, the first show puts them into the controls, and accept() checks the fields and copies
 * them back for BANDMAPPROPS_run to apply. The search-and-pounce options bypass the members:
 * OnInitDialog reads them from the SO2R settings and accept() writes them there. Controls are
 * found by their numeric id, kept as the Qt object name, so an id has to be unique within the
 * dialog.
 */
#include "cluster/ui/bandmap_properties_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "cluster/bandmap_properties.h"
#include "cluster/spot_store.h"
#include "cluster/ui/cluster_dlg_fields.h"
#include "foundation/band_utils.h"
#include "log/file/log_accessors.h"
#include "radio/band_plan.h"
#include "radio/radio_manager.h"
#include "radio/ui/band_plan_dlg.h"
#include "station/so2r_settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// These limits are also spelled out in the hints beside the fields, such as "(1 - 60)", so the two
// have to change together.
constexpr int kBandmapMaxClusterLifetime = 60;
constexpr int kBandmapMaxLocalLifetime = 120;
constexpr int kBandmapMinThreshold = 100, kBandmapMaxThreshold = 2000;
constexpr int kBandmapMaxBandwidth = 5000;
// The store's bandwidth modes of the rows CW, SSB, RTTY and the others (-1, its default).
constexpr int kBandmapBandwidthModes[CBandmapPropertiesDlg::BANDWIDTH_ROWS] = {0, 1, 2, -1};
// Runs parallel to kBandmapBandwidthModes and to the row captions in the constructor: index 1 is
// the SSB field, store mode 1 and m_bandwidth[1].
constexpr int kBandmapBandwidthIds[CBandmapPropertiesDlg::BANDWIDTH_ROWS] = {
    CBandmapPropertiesDlg::IDC_BANDWIDTH_CW, CBandmapPropertiesDlg::IDC_BANDWIDTH_SSB,
    CBandmapPropertiesDlg::IDC_BANDWIDTH_RTTY, CBandmapPropertiesDlg::IDC_BANDWIDTH_OTHERS};

} // namespace

// Creates the controls empty; OnInitDialog fills them at the first show, after the opener has set
// the members.
CBandmapPropertiesDlg::CBandmapPropertiesDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetHelpTopic("Menu:Windows#Band_Map_properties");
    SetCaption("Bandmaps properties");
    auto* layout = new QVBoxLayout(this);

    auto* lifetimes = new QGroupBox(QStringLiteral("Spots lifetime (minutes)"), this);
    auto* lifetimeGrid = new QGridLayout(lifetimes);
    addNumber(lifetimes, lifetimeGrid, 0, "From DX cluster:", IDC_CLUSTER_LIFETIME, "(1 - 60)");
    addNumber(lifetimes, lifetimeGrid, 1, "Local spots:", IDC_LOCAL_LIFETIME, "(1 - 120)");
    layout->addWidget(lifetimes);

    auto* clearing = new QGroupBox(QStringLiteral("Log fields clearing after a spot"), this);
    auto* clearingRow = new QHBoxLayout(clearing);
    m_clearing = new QButtonGroup(this);
    const struct {
        const char* text;
        int id;
    } kChoices[] = {{"Always", IDC_CLEARING_ALWAYS}, {"Never", IDC_CLEARING_NEVER}, {"When dupe", IDC_CLEARING_DUPE}};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(kChoices[i].text), clearing);
        b->setObjectName(QString::number(kChoices[i].id));
        // The button's group id is its index 0 to 2, which is the value m_logFieldsClearing holds;
        // the IDC number serves as the object name alone.
        m_clearing->addButton(b, i);
        clearingRow->addWidget(b);
    }
    layout->addWidget(clearing);

    layout->addWidget(addBox("Do not automatically fill the log fields when one grabs a spot", IDC_DONT_FILL));
    layout->addWidget(addBox("Randomize TX frequency in CW (-100/0/+100 Hz)", IDC_RANDOMIZE));

    auto* qsy = new QGroupBox(QStringLiteral("When the frequency changes in search and pounce"), this);
    auto* qsyLayout = new QVBoxLayout(qsy);
    qsyLayout->addWidget(addBox("Wipe the QSO", IDC_WIPE_QSO));
    qsyLayout->addWidget(addBox("Populate the Band Map", IDC_POPULATE));
    auto* checkCall = addBox("Only if the callsign looks valid", IDC_POPULATE_CHECK_CALL);
    checkCall->setContentsMargins(20, 0, 0, 0);
    qsyLayout->addWidget(checkCall);
    auto* thresholdGrid = new QGridLayout;
    addNumber(qsy, thresholdGrid, 0, "Frequency Change Threshold (in Hz):", IDC_THRESHOLD, "(100 - 2000)");
    qsyLayout->addLayout(thresholdGrid);
    layout->addWidget(qsy);
    // clicked comes from the user and not from setChecked, so OnInitDialog has to call
    // ApplyEnablingRules itself.
    for (QCheckBox* b : {Box(IDC_WIPE_QSO), Box(IDC_POPULATE)})
        connect(b, &QCheckBox::clicked, this, [this] { ApplyEnablingRules(); });

    auto* bandwidths = new QGroupBox(QStringLiteral("Spot bandwidth (Hz)"), this);
    auto* bandwidthGrid = new QGridLayout(bandwidths);
    const char* const kRows[BANDWIDTH_ROWS] = {"CW", "SSB", "RTTY", "Others"};
    for (int i = 0; i < BANDWIDTH_ROWS; ++i)
        addNumber(bandwidths, bandwidthGrid, i, kRows[i], kBandmapBandwidthIds[i], "(0 - 5000)");
    auto* note = new QLabel(QStringLiteral("Use multiples of 200 Hz."), bandwidths);
    bandwidthGrid->addWidget(note, BANDWIDTH_ROWS, 0, 1, 3);
    layout->addWidget(bandwidths);

    auto* planRow = new QHBoxLayout;
    planRow->addWidget(new QLabel(QStringLiteral("Current band plan in use:"), this));
    m_plans = new QComboBox(this);
    m_plans->setObjectName(QString::number(IDC_BAND_PLAN));
    planRow->addWidget(m_plans, 1);
    m_setup = new QPushButton(QStringLiteral("Setup..."), this);
    m_setup->setObjectName(QString::number(IDC_BAND_PLAN_SETUP));
    // Keeps Enter from opening the band plan setup when the user means OK.
    m_setup->setAutoDefault(false);
    planRow->addWidget(m_setup);
    layout->addLayout(planRow);
    // activated reports a choice made by the user, so refilling the list in FillBandPlans doesn't
    // set m_bandPlanChanged.
    connect(m_plans, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index < 0)
            return;
        m_bandPlan = m_plans->itemData(index).toInt();
        m_bandPlanChanged = true;
    });
    connect(m_setup, &QPushButton::clicked, this, [this] { OnSetup(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CBandmapPropertiesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QLineEdit* CBandmapPropertiesDlg::addNumber(QWidget* box, QGridLayout* grid, int row, const char* label, int id,
                                            const char* unit)
{
    auto* edit = new QLineEdit(box);
    edit->setObjectName(QString::number(id));
    edit->setMaximumWidth(70);
    grid->addWidget(new QLabel(QString::fromLatin1(label), box), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(new QLabel(QString::fromLatin1(unit), box), row, 2);
    return edit;
}

QCheckBox* CBandmapPropertiesDlg::addBox(const char* text, int id)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), this);
    box->setObjectName(QString::number(id));
    return box;
}

// The search goes through all descendants, so it also finds fields whose parent is a group box; an
// id that isn't a line edit gives null.
QLineEdit* CBandmapPropertiesDlg::Field(int id) const { return findChild<QLineEdit*>(QString::number(id)); }

QCheckBox* CBandmapPropertiesDlg::Box(int id) const { return findChild<QCheckBox*>(QString::number(id)); }

void CBandmapPropertiesDlg::showEvent(QShowEvent* event)
{
    CExtendedDialog::showEvent(event);
    // The controls are filled once, so a dialog hidden and shown again keeps what the user typed.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
}

void CBandmapPropertiesDlg::OnInitDialog()
{
    Field(IDC_CLUSTER_LIFETIME)->setText(QString::number(m_clusterLifetime));
    Field(IDC_LOCAL_LIFETIME)->setText(QString::number(m_localLifetime));
    // A stored value outside 0 to 2 selects "Always", so that one radio button is checked from the
    // start.
    if (QAbstractButton* b = m_clearing->button(m_logFieldsClearing >= 0 && m_logFieldsClearing <= 2 ? m_logFieldsClearing : 0))
        b->setChecked(true);
    Box(IDC_DONT_FILL)->setChecked(m_dontFill);
    Box(IDC_RANDOMIZE)->setChecked(m_randomize);
    for (int i = 0; i < BANDWIDTH_ROWS; ++i)
        Field(kBandmapBandwidthIds[i])->setText(QString::number(m_bandwidth[i]));
    Box(IDC_WIPE_QSO)->setChecked(SO2R_getAutoWipeQso() != 0);
    Box(IDC_POPULATE)->setChecked(SO2R_getAutoPopulateBandMap() != 0);
    Box(IDC_POPULATE_CHECK_CALL)->setChecked(SO2R_getAutoPopulateBandMapCheckCall() != 0);
    Field(IDC_THRESHOLD)->setText(QString::number(SO2R_getFrequencyChangeThreshold()));
    FillBandPlans();
    ApplyEnablingRules();
    Field(IDC_CLUSTER_LIFETIME)->setFocus();
    Field(IDC_CLUSTER_LIFETIME)->selectAll();
}

// Lists the plans that have a title. Each item carries its plan number, because skipped plans make
// the list index differ from it: with titles on plans 0 and 3 alone, plan 3 sits at index 1.
void CBandmapPropertiesDlg::FillBandPlans()
{
    m_plans->clear();
    for (int n = 0; n < BANDPLAN_COUNT; ++n) {
        std::string title = BANDPLAN_readTitle(n);
        if (title.empty() && n == 0)
            title = BANDPLAN_caption(0); // made now, listed as "Default"
        if (!title.empty())
            m_plans->addItem(qxui::fromLocal8(title), n);
    }
    // A plan that isn't listed shows plan 0 instead, while m_bandPlan keeps its number here.
    int index = m_plans->findData(m_bandPlan);
    if (index < 0)
        index = m_plans->findData(0);
    m_plans->setCurrentIndex(index);
}

void CBandmapPropertiesDlg::ApplyEnablingRules()
{
    const bool wipe = Box(IDC_WIPE_QSO)->isChecked();
    const bool populate = Box(IDC_POPULATE)->isChecked();
    Box(IDC_POPULATE_CHECK_CALL)->setEnabled(populate);
    // The threshold serves both options, so it stays editable while either is on.
    Field(IDC_THRESHOLD)->setEnabled(wipe || populate);
}

// Opens the plan editor on the plan shown in the list. OK counts as a change even when the number
// stays the same, so that BANDMAPPROPS_run selects the plan again, as its contents may have been
// edited.
void CBandmapPropertiesDlg::OnSetup()
{
    const int index = m_plans->currentIndex();
    CBandPlanDlg dialog(this);
    dialog.SetEditedPlan(index >= 0 ? m_plans->itemData(index).toInt() : m_bandPlan);
    dialog.SetCurrentBand(m_band);
    if (dialog.DoModal() == 1) {
        m_bandPlanChanged = true;
        if (dialog.IsUseForCurrentLog())
            m_bandPlan = dialog.GetEditedPlan();
        // Titles may have been edited too, so the list is built again.
        FillBandPlans();
    }
    m_ok->setFocus();
}

// Reads all the numbers into locals before storing any, so a refused field leaves the members and
// the settings as they were and the dialog open.
void CBandmapPropertiesDlg::accept()
{
    int cluster = 0, local = 0, threshold = 0, bandwidth[BANDWIDTH_ROWS] = {};
    if (!CLUSTERDLG_readInt(Field(IDC_CLUSTER_LIFETIME), 1, kBandmapMaxClusterLifetime, cluster) ||
        !CLUSTERDLG_readInt(Field(IDC_LOCAL_LIFETIME), 1, kBandmapMaxLocalLifetime, local) ||
        !CLUSTERDLG_readInt(Field(IDC_THRESHOLD), kBandmapMinThreshold, kBandmapMaxThreshold, threshold))
        return;
    for (int i = 0; i < BANDWIDTH_ROWS; ++i)
        if (!CLUSTERDLG_readInt(Field(kBandmapBandwidthIds[i]), 0, kBandmapMaxBandwidth, bandwidth[i]))
            return;
    m_clusterLifetime = cluster;
    m_localLifetime = local;
    // checkedId is -1 with no button checked, which is stored as 0, "Always".
    m_logFieldsClearing = m_clearing->checkedId() >= 0 ? m_clearing->checkedId() : 0;
    m_dontFill = Box(IDC_DONT_FILL)->isChecked();
    m_randomize = Box(IDC_RANDOMIZE)->isChecked();
    for (int i = 0; i < BANDWIDTH_ROWS; ++i)
        m_bandwidth[i] = bandwidth[i];
    // These go straight to the settings, so the opener has nothing to hand back for them.
    SO2R_setAutoWipeQso(Box(IDC_WIPE_QSO)->isChecked() ? 1 : 0);
    SO2R_setAutoPopulateBandMap(Box(IDC_POPULATE)->isChecked() ? 1 : 0);
    SO2R_setAutoPopulateBandMapCheckCall(Box(IDC_POPULATE_CHECK_CALL)->isChecked() ? 1 : 0);
    SO2R_setFrequencyChangeThreshold(threshold);
    CExtendedDialog::accept();
}

// Only DoModal's 1 counts as OK; any other end returns 0 before the store's values are touched.
int BANDMAPPROPS_run(QWidget* parent, int radio)
{
    CBandmapPropertiesDlg dialog(parent);
    dialog.m_dontFill = BANDMAP_getDontFillCallsign() != 0;
    dialog.m_randomize = BANDMAP_getRandomizeFrequency() != 0;
    dialog.m_clusterLifetime = BANDMAP_getClusterSpotLifetime();
    dialog.m_localLifetime = BANDMAP_getLocalSpotsLifetime();
    dialog.m_logFieldsClearing = BANDMAP_getLogFieldsClearing();
    for (int i = 0; i < CBandmapPropertiesDlg::BANDWIDTH_ROWS; ++i)
        dialog.m_bandwidth[i] = BANDMAP_getSpotBandwidth(kBandmapBandwidthModes[i]);
    // A frequency of 0 names no band, so -1 is passed on without a lookup.
    const uint32_t frequency = RADIO_getFrequency(radio);
    dialog.m_band = frequency ? TOOLS_getBandFromFrequency(frequency) : -1;
    dialog.m_bandPlan = LOG_getBandPlan();
    if (dialog.DoModal() != 1)
        return 0;
    BANDMAP_setDontFillCallsign(dialog.m_dontFill ? 1 : 0);
    BANDMAP_setRandomizeFrequency(dialog.m_randomize ? 1 : 0);
    // The others' width first: it sets every mode, the named rows then override theirs.
    for (int i = CBandmapPropertiesDlg::BANDWIDTH_ROWS - 1; i >= 0; --i)
        BANDMAP_setSpotBandwidth(kBandmapBandwidthModes[i], dialog.m_bandwidth[i]);
    // Saved once, after all four widths are set.
    BANDMAP_saveSpotBandwidth();
    BANDMAP_setLogFieldsClearing(dialog.m_logFieldsClearing);
    // The log's plan is left alone unless the user picked one from the list or confirmed the
    // editor.
    if (dialog.m_bandPlanChanged) {
        LOG_setBandPlan(uint8_t(dialog.m_bandPlan));
        BANDPLAN_select(dialog.m_bandPlan);
    }
    BANDMAPPROPS_applyLifetimes(dialog.m_clusterLifetime, dialog.m_localLifetime);
    return 1;
}
