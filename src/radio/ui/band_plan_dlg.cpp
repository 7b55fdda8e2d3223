/*
 * Edits a band plan one band at a time: the widgets show the mode segments of m_currentBand, while
 * m_plan holds the whole plan in memory. LoadPlan fills m_plan, ShowBand copies a band to the
 * widgets, CollectBand checks and copies it back, and SaveAs stores the plan. CollectBand has to
 * succeed before m_currentBand changes or SaveAs stores, or typed values would be lost or end up
 * under the wrong band. The opener's choices are used at the first show, and OK goes through the
 * same SaveAs as the buttons.
 */
#include "radio/ui/band_plan_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/band_utils.h"
#include "foundation/settings_store.h"
#include "foundation/ui/edit_controls.h"
#include "foundation/ui/generic_string_dlg.h"
#include "platform/message_box.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kBandPlanEditLength = 11;

// A Save-as button that remembers the modifiers of the click that pressed it: Shift-click
// renames or deletes instead of saving.
class CBandPlanSaveButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    Qt::KeyboardModifiers ClickModifiers() const { return m_modifiers; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Stored before the base call, because that call emits clicked and the connected slot
        // reads ClickModifiers at once.
        m_modifiers = event->modifiers();
        QPushButton::mouseReleaseEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        // A button pressed with the keyboard clicks on key release, so Shift has to be picked up
        // here as well.
        m_modifiers = event->modifiers();
        QPushButton::keyReleaseEvent(event);
    }

private:
    Qt::KeyboardModifiers m_modifiers;
};

QString bandPlanKhz(uint32_t units) { return QString::fromLatin1(BANDPLAN_khzText(units).c_str()); }

// The band of a typed kHz text, -1 when it lies in none (or reads as nothing).
int bandPlanBandOf(int64_t units)
{
    // The check is done in 64 bits before the cast; a negative or too large value would otherwise
    // wrap to a frequency that might lie in a band.
    return units > 0 && units <= int64_t(UINT32_MAX) ? TOOLS_getBandFromFrequency(uint32_t(units)) : -1;
}

std::string bandPlanModeName(int mode)
{
    // A std::string must not be built from a null pointer, so a mode without a name gives empty
    // text.
    const char* name = RULES_getModeText(mode, -1);
    return name ? name : "";
}

// The format must contain exactly one %s, which takes the mode name. Longer text is cut at 159
// characters.
void bandPlanError(const char* format, int mode)
{
    char text[160];
    std::snprintf(text, sizeof text, format, bandPlanModeName(mode).c_str());
    platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
}

} // namespace

CBandPlanDlg::CBandPlanDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    setObjectName(QStringLiteral("BandPlanDlg"));
    SetCaption("Band plans setup...");
    SetHelpTopic("Menu:Options#Bandplans...");

    m_planLabel = new QLabel(QStringLiteral("Band plan:"), this);
    m_bandCombo = new QComboBox(this);
    auto* top = new QHBoxLayout;
    top->addWidget(m_planLabel, 1);
    top->addWidget(m_bandCombo);

    auto* modes = new QGridLayout;
    modes->addWidget(new QLabel(QStringLiteral("All frequencies must be expressed in kHz"), this), 0, 0, 1, 3);
    for (int mode = 0; mode < BANDPLAN_MODES; ++mode) {
        m_modeBoxes[mode] = new QCheckBox(QString::fromLatin1(bandPlanModeName(mode).c_str()), this);
        m_low[mode] = new CFrequencyEdit(this);
        m_high[mode] = new CFrequencyEdit(this);
        m_low[mode]->setMaxLength(kBandPlanEditLength);
        m_high[mode]->setMaxLength(kBandPlanEditLength);
        modes->addWidget(m_modeBoxes[mode], mode + 1, 0);
        modes->addWidget(m_low[mode], mode + 1, 1);
        modes->addWidget(m_high[mode], mode + 1, 2);
        // clicked is emitted for the user's clicks but not for setChecked. With toggled, ShowBand
        // would set off OnModeClicked and overwrite the plan's limits with the band edges.
        connect(m_modeBoxes[mode], &QCheckBox::clicked, this, [this, mode] { OnModeClicked(mode); });
    }
    m_filterBox = new QCheckBox(
        QStringLiteral("Apply this band plan as a filter to automatically decoded spots (RBN, skimmers, etc.)"), this);
    // The filter flag belongs to the whole plan, not to a band, so it goes straight into m_plan.
    // ShowBand would otherwise reset the box from the old value at the next band change.
    connect(m_filterBox, &QCheckBox::clicked, this, [this](bool on) {
        if (m_plan)
            m_plan->SetFilter(on ? 1 : 0);
    });

    auto* load = new QGroupBox(QStringLiteral("Load"), this);
    auto* save = new QGroupBox(QStringLiteral("Save as"), this);
    auto* loadGrid = new QGridLayout(load);
    auto* saveGrid = new QGridLayout(save);
    for (int n = 0; n < BANDPLAN_COUNT; ++n) {
        m_loadButtons[n] = new QPushButton(load);
        auto* saveButton = new CBandPlanSaveButton(save);
        m_saveButtons[n] = saveButton;
        // Push buttons in a QDialog are auto-default; without this, Enter in an edit field could
        // load or overwrite a plan.
        m_loadButtons[n]->setAutoDefault(false);
        saveButton->setAutoDefault(false);
        loadGrid->addWidget(m_loadButtons[n], n / 5, n % 5);
        saveGrid->addWidget(saveButton, n / 5, n % 5);
        connect(m_loadButtons[n], &QPushButton::clicked, this, [this, n] { LoadPlan(n); });
        connect(saveButton, &QPushButton::clicked, this,
                [this, n, saveButton] { SaveAs(n, saveButton->ClickModifiers() & Qt::ShiftModifier); });
    }
    m_useBox = new QCheckBox(QStringLiteral("Use this current band plan for the current log"), this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Bound to this class's accept, which saves first and can keep the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &CBandPlanDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(modes);
    layout->addWidget(m_filterBox);
    layout->addWidget(
        new QLabel(QStringLiteral("Note: Band plan information is used to determine mode of DX cluster spots"), this));
    layout->addWidget(load);
    layout->addWidget(save);
    layout->addWidget(new QLabel(
        QStringLiteral("Shift-click on the buttons above to rename or delete an existing band plan (except the Default one)"),
        this));
    layout->addWidget(m_useBox);
    layout->addWidget(buttons);

    connect(m_bandCombo, &QComboBox::currentIndexChanged, this, [this] { OnBandChanged(); });
}

CBandPlanDlg::~CBandPlanDlg() = default;

void CBandPlanDlg::showEvent(QShowEvent* event)
{
    // Waits for the first show because the opener calls its setters after the constructor. The
    // flag keeps a later show from filling the combo twice and reloading the plan over unsaved
    // edits.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    CExtendedDialog::showEvent(event);
}

void CBandPlanDlg::OnInitDialog()
{
    std::vector<int> bands;
    for (int band = 0; band < BANDPLAN_BANDS; ++band)
        if (!m_contestBandsOnly || RULES_isContestBand(band))
            bands.push_back(band);
    // The combo lists bands by lower edge, so an item index is not a band number; the number
    // travels as item data and is read back with BandOfItem.
    std::stable_sort(bands.begin(), bands.end(),
                     [](int a, int b) { return TOOLS_getBandLowerEdge(a) < TOOLS_getBandLowerEdge(b); });
    {
        // Adding the first item changes the current index. Unblocked, that would run OnBandChanged
        // and replace the band set by the opener before findData looks for it.
        const QSignalBlocker quiet(m_bandCombo);
        for (int band : bands)
            m_bandCombo->addItem(QString::fromLatin1(RULES_getBandName(band)), band);
        // A band that is not listed, for example one outside the contest, falls back to the first
        // item. With an empty list BandOfItem gives -1.
        int item = m_bandCombo->findData(m_currentBand);
        if (item < 0)
            item = 0;
        m_bandCombo->setCurrentIndex(item);
        m_currentBand = BandOfItem(item);
    }
    m_useBox->setEnabled(!m_disableUseForCurrentLog);
    RefreshCaptions();
    LoadPlan(m_editedPlan);
}

int CBandPlanDlg::BandOfItem(int item) const
{
    return item >= 0 && item < m_bandCombo->count() ? m_bandCombo->itemData(item).toInt() : -1;
}

void CBandPlanDlg::RefreshCaptions()
{
    for (int n = 0; n < BANDPLAN_COUNT; ++n) {
        // A plan without a stored title counts as not existing: it cannot be loaded, but its
        // Save-as button stays enabled so that it can be created.
        const bool exists = !BANDPLAN_readTitle(n).empty();
        const QString caption = qxui::fromLocal8(BANDPLAN_caption(n));
        m_loadButtons[n]->setText(caption);
        m_loadButtons[n]->setEnabled(exists);
        m_saveButtons[n]->setText(caption);
        if (n == m_editedPlan)
            m_planLabel->setText(QStringLiteral("Band plan: ") + caption);
    }
}

void CBandPlanDlg::LoadPlan(int n)
{
    // A fresh object replaces the old one without CollectBand, so unsaved changes of the previous
    // plan are dropped on every band. The band on screen stays the same.
    m_editedPlan = n;
    m_plan = std::make_unique<CBandPlan>();
    m_plan->Load(n);
    ShowBand();
    m_planLabel->setText(QStringLiteral("Band plan: ") + qxui::fromLocal8(m_plan->GetTitle()));
}

void CBandPlanDlg::ShowBand()
{
    for (int mode = 0; mode < BANDPLAN_MODES; ++mode) {
        // A null segment means the mode is not used in this band: its box is cleared and its
        // fields are emptied and disabled.
        const tagBAND_SEGMENT* s = m_plan ? m_plan->GetSegment(m_currentBand, mode) : nullptr;
        m_low[mode]->setText(s ? bandPlanKhz(s->low) : QString());
        m_high[mode]->setText(s ? bandPlanKhz(s->high) : QString());
        m_low[mode]->setEnabled(s != nullptr);
        m_high[mode]->setEnabled(s != nullptr);
        m_modeBoxes[mode]->setChecked(s != nullptr);
    }
    m_filterBox->setChecked(m_plan && m_plan->IsFilter());
}

// Ticking a mode proposes the whole band as its segment. This touches just the widgets; m_plan
// gets the change from CollectBand.
void CBandPlanDlg::OnModeClicked(int mode)
{
    const bool on = m_modeBoxes[mode]->isChecked();
    m_low[mode]->setText(on ? bandPlanKhz(TOOLS_getBandLowerEdge(m_currentBand)) : QString());
    m_high[mode]->setText(on ? bandPlanKhz(TOOLS_getBandUpperEdge(m_currentBand)) : QString());
    m_low[mode]->setEnabled(on);
    m_high[mode]->setEnabled(on);
}

CFrequencyEdit* CBandPlanDlg::CollectBand()
{
    if (!m_plan)
        return nullptr;
    // Modes are written as they pass, so those before a faulty one are already in m_plan. That
    // does no lasting harm, as the next call writes them again from the same widgets.
    for (int mode = 0; mode < BANDPLAN_MODES; ++mode) {
        if (!m_modeBoxes[mode]->isChecked()) {
            m_plan->ClearSegment(m_currentBand, mode);
            continue;
        }
        const int64_t low = BANDPLAN_khzTextToUnits(m_low[mode]->text().toLatin1().constData());
        const int64_t high = BANDPLAN_khzTextToUnits(m_high[mode]->text().toLatin1().constData());
        // SetSegment is given no band, so both ends must first be shown to lie in the current one.
        // An empty field falls in no band and is reported here too. Equal ends are accepted.
        if (bandPlanBandOf(low) != m_currentBand) {
            bandPlanError("The low frequency of the %s segment is not in the band.", mode);
            return m_low[mode];
        }
        if (bandPlanBandOf(high) != m_currentBand) {
            bandPlanError("The high frequency of the %s segment is not in the band.", mode);
            return m_high[mode];
        }
        if (high < low) {
            bandPlanError("The low frequency of the %s segment is higher than the high frequency of this segment.", mode);
            return m_low[mode];
        }
        m_plan->SetSegment(uint32_t(low), uint32_t(high), mode);
    }
    return nullptr;
}

void CBandPlanDlg::FocusControl(CFrequencyEdit* edit)
{
    edit->setFocus();
    edit->selectAll();
}

void CBandPlanDlg::OnBandChanged()
{
    // The combo already shows the new band while m_currentBand still names the old one, whose
    // values are on screen. On an error the combo is put back with its signals blocked, or this
    // handler would run again.
    if (CFrequencyEdit* fix = CollectBand()) {
        const QSignalBlocker quiet(m_bandCombo);
        m_bandCombo->setCurrentIndex(m_bandCombo->findData(m_currentBand));
        FocusControl(fix);
        return;
    }
    m_currentBand = BandOfItem(m_bandCombo->currentIndex());
    ShowBand();
}

bool CBandPlanDlg::SaveAs(int n, bool shift)
{
    // A Shift-click leaves before CollectBand, so faulty entries on screen do not prevent a rename
    // or delete.
    if (shift) {
        RenameOrDelete(n);
        return true;
    }
    if (CFrequencyEdit* fix = CollectBand()) {
        FocusControl(fix);
        return false;
    }
    const std::string stored = BANDPLAN_readTitle(n);
    if (!stored.empty()) {
        // Saving over another plan keeps that plan's name.
        if (n != m_editedPlan)
            m_plan->SetTitle(stored);
    } else {
        // Cancelling or giving no name stops the save, but the checked band has already been
        // copied into m_plan.
        CGenericStringDlg ask("Set band plan name...", "", "Enter a name for this band plan:", 0, this);
        if (ask.exec() != QDialog::Accepted || ask.GetText().empty())
            return false;
        m_plan->SetTitle(ask.GetText());
    }
    m_plan->SetFilter(m_filterBox->isChecked() ? 1 : 0);
    m_plan->Save(n);
    // The dialog goes on with the plan just saved, as its number is what OK and GetEditedPlan use.
    // It is set before RefreshCaptions, which takes the plan label from it.
    m_editedPlan = n;
    RefreshCaptions();
    return true;
}

void CBandPlanDlg::RenameOrDelete(int n)
{
    // The Default plan keeps its name and cannot go.
    if (n == 0)
        return;
    const std::string title = BANDPLAN_readTitle(n);
    if (title.empty()) {
        platform::messageBox("You need to create a band plan by saving it before renaming.", "Quoxtera",
                             platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    CGenericStringDlg ask("Set band plan name...", title, "Enter a name for this band plan (or empty to delete it):", 0,
                          this);
    if (ask.exec() != QDialog::Accepted)
        return;
    const std::string name = ask.GetText();
    if (!name.empty()) {
        // Writes the title alone; edits on screen remain unsaved. For the edited plan the title in
        // m_plan is changed too, so that a later save does not bring the old name back.
        QxSettings().WriteSettingStringByName(BANDPLAN_sectionName(n).c_str(), "Title", name.c_str());
        if (n == m_editedPlan)
            m_plan->SetTitle(name);
        RefreshCaptions();
        return;
    }
    if (platform::messageBox("Do you really want to delete this band plan ?", "Quoxtera",
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    // Deleting the plan being edited stores it with an empty title and moves the dialog to plan 0,
    // so m_editedPlan does not stay on a deleted plan.
    if (n == m_editedPlan) {
        m_plan->SetTitle("");
        m_plan->Save(n);
        m_editedPlan = 0;
        RefreshCaptions();
        LoadPlan(0);
        return;
    }
    // For another plan the stored section is addressed directly, and m_plan with its unsaved edits
    // stays untouched.
    QxSettings().WriteSettingStringByName(BANDPLAN_sectionName(n).c_str(), nullptr, nullptr);
    RefreshCaptions();
}

void CBandPlanDlg::accept()
{
    // A faulty entry or a cancelled name keeps the dialog open. Cancelling the dialog, by
    // contrast, does not undo saves already made with the buttons.
    if (!SaveAs(m_editedPlan, false))
        return;
    // With the choice disabled the answer keeps its initial false, whatever the box shows.
    if (!m_disableUseForCurrentLog)
        m_useForCurrentLog = m_useBox->isChecked();
    CExtendedDialog::accept();
}
