/*
 * Presents the Cabrillo options as check boxes and two checkable lists of the contest's bands and
 * modes. The constructor only builds widgets; showEvent loads them from options and the two
 * arrays, and accept writes them back, so a cancelled dialog leaves both untouched. The table
 * m_boxes ties each check box to its option field and drives both directions. Index 0 means bands
 * and index 1 means modes throughout, for the arrays as well as the lists.
 */
#include "output/ui/cabrillo_options_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// Only the pointers are kept, so both vectors must outlive the dialog. Either may be null: its
// list then starts with nothing checked and is not written back.
CCabrilloOptionsDlg::CCabrilloOptionsDlg(std::vector<int>* excludedBands, std::vector<int>* excludedModes,
                                         QWidget* parent)
    : CExtendedDialog(304, parent), m_arrays{excludedBands, excludedModes}
{
    SetCaption("Cabrillo file options");
    SetHelpTopic("Creating#Cabrillo");
    auto* grid = new QGridLayout(this);

    // Passing the field as a pointer to member lets one loop load or save the options; a new box
    // needs only another call here.
    auto addBox = [this](QLayout* layout, int id, const char* text, int32_t tagCABRILLO_OPTIONS::*field) {
        auto* check = new QCheckBox(QString::fromLatin1(text), this);
        check->setObjectName(QString::number(id));
        layout->addWidget(check);
        m_boxes.push_back({id, field, check});
    };
    auto* general = new QVBoxLayout;
    addBox(general, 1144, "Check log", &tagCABRILLO_OPTIONS::bCheckLog);
    addBox(general, 1360, "Do not mention the club affiliation in the file", &tagCABRILLO_OPTIONS::bNoClub);
    addBox(general, 1145, "Remove /QRP extensions", &tagCABRILLO_OPTIONS::bRemoveQrp);
    addBox(general, 1686, "Send a paper certificate via postal mail, if eligible", &tagCABRILLO_OPTIONS::bCertificate);
    addBox(general, 1782, "Set the claimed score to 0 point", &tagCABRILLO_OPTIONS::bZeroClaimedScore);
    grid->addLayout(general, 0, 0, 1, 2);

    auto* alternate = new QGroupBox(QStringLiteral("Use the alternate frequency:"), this);
    auto* alternateLayout = new QVBoxLayout(alternate);
    addBox(alternateLayout, 1361, "For Radio 1", &tagCABRILLO_OPTIONS::bAltFreqRadio1);
    addBox(alternateLayout, 1362, "For Radio 2", &tagCABRILLO_OPTIONS::bAltFreqRadio2);
    grid->addWidget(alternate, 1, 0);
    auto* exclude = new QGroupBox(QStringLiteral("Exclude QSOs:"), this);
    auto* excludeLayout = new QVBoxLayout(exclude);
    addBox(excludeLayout, 1691, "With my own callsign", &tagCABRILLO_OPTIONS::bExcludeOwnCall);
    addBox(excludeLayout, 1692, "Duplicates (not recommended)", &tagCABRILLO_OPTIONS::bExcludeDupes);
    addBox(excludeLayout, 1693, "0 Points QSO (not recommended)", &tagCABRILLO_OPTIONS::bExcludeZeroPoints);
    grid->addWidget(exclude, 1, 1);

    const char* titles[2] = {"Exclude bands:", "Exclude modes:"};
    const int listIds[2] = {IDC_BANDS, IDC_MODES};
    const char* actions[3] = {"All", "None", "Invert"};
    for (int l = 0; l < 2; ++l) {
        auto* group = new QGroupBox(QString::fromLatin1(titles[l]), this);
        auto* layout = new QGridLayout(group);
        m_lists[l] = new QListWidget(group);
        m_lists[l]->setObjectName(QString::number(listIds[l]));
        layout->addWidget(m_lists[l], 0, 0, 1, 3);
        for (int a = 0; a < 3; ++a) {
            auto* button = new QPushButton(QString::fromLatin1(actions[a]), group);
            // Bands get 1406 to 1408 and modes 1409 to 1411, in the order All, None, Invert.
            // Button() depends on this numbering matching the order of m_buttons.
            button->setObjectName(QString::number(1406 + 3 * l + a));
            // Keeps Enter from triggering these buttons, which as push buttons in a dialog would
            // otherwise be auto-default.
            button->setAutoDefault(false);
            layout->addWidget(button, 1, a);
            m_buttons.push_back(button);
            QListWidget* list = m_lists[l];
            connect(button, &QPushButton::clicked, this, [this, list, a] {
                for (int row = 0; row < list->count(); ++row) {
                    QListWidgetItem* item = list->item(row);
                    // Action 0 checks every item, 1 clears every item, and 2 checks just those
                    // that were not checked.
                    const bool on = a == 0 || (a == 2 && item->checkState() != Qt::Checked);
                    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
                }
                // Looked up at click time because the button box is created after these handlers
                // are connected.
                if (auto* box = findChild<QDialogButtonBox*>())
                    box->button(QDialogButtonBox::Ok)->setFocus();
            });
        }
        grid->addWidget(group, 2, l);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CCabrilloOptionsDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(box, 3, 0, 1, 2);
}

QCheckBox* CCabrilloOptionsDlg::Check(int id) const
{
    for (const Box& b : m_boxes)
        if (b.id == id)
            return b.check;
    return nullptr;
}

// Maps the control number back to creation order: 1410 gives index 4, the None button of the
// modes. Numbers outside the range give null.
QPushButton* CCabrilloOptionsDlg::Button(int id) const
{
    const int at = id - 1406;
    return at >= 0 && at < int(m_buttons.size()) ? m_buttons[size_t(at)] : nullptr;
}

void CCabrilloOptionsDlg::showEvent(QShowEvent* event)
{
    for (const Box& b : m_boxes)
        b.check->setChecked(options.*(b.field) != 0);
    for (int l = 0; l < 2; ++l) {
        // Emptied first, so that showing the dialog again does not list the items twice.
        m_lists[l]->clear();
        // Walks the rules tables by position until a negative value marks the end; entries that do
        // not belong to the contest are passed over.
        for (int position = 0;; ++position) {
            const int value = l == 0 ? RULES_getBand(position) : RULES_getMode(position);
            if (value < 0)
                break;
            if ((l == 0 ? RULES_isContestBand(value) : RULES_isContestMode(value)) == 0)
                continue;
            const char* name = l == 0 ? RULES_getBandName(value) : RULES_getModeTextOf(value, -1);
            auto* item = new QListWidgetItem(qxui::fromLocal8(name ? name : ""), m_lists[l]);
            // The number travels with the item, so accept does not have to derive it from the
            // displayed name.
            item->setData(Qt::UserRole, value);
            const bool excluded =
                m_arrays[l] && std::find(m_arrays[l]->begin(), m_arrays[l]->end(), value) != m_arrays[l]->end();
            item->setCheckState(excluded ? Qt::Checked : Qt::Unchecked);
        }
    }
    CExtendedDialog::showEvent(event);
}

// The checked items go in from the last item to the first.
void CCabrilloOptionsDlg::accept()
{
    for (const Box& b : m_boxes)
        options.*(b.field) = b.check->isChecked() ? 1 : 0;
    for (int l = 0; l < 2; ++l) {
        if (m_arrays[l] == nullptr)
            continue;
        // The array is rebuilt from the list alone, so a value that was in it but is not listed,
        // such as a band outside the contest, drops out. With values 3 and 7 checked in that row
        // order, the array becomes 7, 3.
        m_arrays[l]->clear();
        for (int row = m_lists[l]->count() - 1; row >= 0; --row)
            if (m_lists[l]->item(row)->checkState() == Qt::Checked)
                m_arrays[l]->push_back(m_lists[l]->item(row)->data(Qt::UserRole).toInt());
    }
    CExtendedDialog::accept();
}
