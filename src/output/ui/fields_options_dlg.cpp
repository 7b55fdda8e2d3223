/*
 * Lets the user build an ordered list of field kinds from a fixed table and set two options, for a
 * text file or a CSV file. The base class builds the widgets, copies the caller's vector into the
 * right-hand list and works only on that list, so the vector changes on OK and stays as it was on
 * Cancel. The options travel through m_values: a derived class fills it before the base showEvent
 * and reads it back after the base accept. Actions that change the right-hand list end in
 * updateButtons, which derives the button states from both lists.
 */
#include "output/ui/fields_options_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/string_table.h"
#include "output/output_fields.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
// The position in this array is also the index into kButtonTexts and m_buttons. The constructor's
// connections and updateButtons use those indexes directly, so a reordering has to be made in all
// of these places.
constexpr int kButtonIds[6] = {CFieldsOptionsDlg::IDC_ADD, CFieldsOptionsDlg::IDC_ADD_ALL,
                               CFieldsOptionsDlg::IDC_REMOVE, CFieldsOptionsDlg::IDC_REMOVE_ALL,
                               CFieldsOptionsDlg::IDC_UP, CFieldsOptionsDlg::IDC_DOWN};
const char* const kButtonTexts[6] = {"> Add >", ">> Add all >>", "< Remove <", "<< Remove All <<", "Up", "Down"};

// Takes a row of the field table, not a kind; a caller that has only a kind must find its row
// first, as addItem does.
QString kindName(int row)
{
    return qxui::fromLocal8(APP_string(FIELDS_getNameId(row), FIELDS_getName(FIELDS_getKind(row)).c_str()));
}
} // namespace

// Keeps the fields pointer rather than a copy, so the vector must outlive the dialog. Both lists
// and all six buttons must exist before the first updateButtons call, which uses them without a
// check.
CFieldsOptionsDlg::CFieldsOptionsDlg(int templateId, const char* title, std::vector<int>* fields, int firstId,
                                     const char* first, int secondId, const char* second, QWidget* parent)
    : CExtendedDialog(templateId, parent), m_fields(fields)
{
    SetCaption(title);
    SetHelpTopic("Creating#Text_and_CSV_Files");
    auto* grid = new QGridLayout(this);
    auto* availableBox = new QGroupBox(QStringLiteral("Available fields:"), this);
    m_available = new QListWidget(availableBox);
    m_available->setObjectName(QString::number(IDC_AVAILABLE));
    m_available->setSelectionMode(QAbstractItemView::ExtendedSelection);
    (new QVBoxLayout(availableBox))->addWidget(m_available);
    auto* chosenBox = new QGroupBox(QStringLiteral("Selected fields:"), this);
    m_chosen = new QListWidget(chosenBox);
    m_chosen->setObjectName(QString::number(IDC_CHOSEN));
    (new QVBoxLayout(chosenBox))->addWidget(m_chosen);
    // Both lists span grid rows 0 to 7, with the six buttons between them in rows 1 to 6. That
    // leaves rows 8 and 9 for the check boxes and row 10 for OK and Cancel.
    grid->addWidget(availableBox, 0, 0, 8, 1);
    grid->addWidget(chosenBox, 0, 2, 8, 1);
    for (int i = 0; i < 6; ++i) {
        m_buttons[i] = new QPushButton(QString::fromLatin1(kButtonTexts[i]), this);
        m_buttons[i]->setObjectName(QString::number(kButtonIds[i]));
        // Without this, Enter would press whichever of these buttons has the focus instead of OK.
        m_buttons[i]->setAutoDefault(false);
        grid->addWidget(m_buttons[i], i + 1, 1);
    }
    const int ids[2] = {firstId, secondId};
    const char* texts[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        m_checks[i] = new QCheckBox(QString::fromLatin1(texts[i]), this);
        m_checks[i]->setObjectName(QString::number(ids[i]));
        grid->addWidget(m_checks[i], 8 + i, 0, 1, 3);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CFieldsOptionsDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(box, 10, 0, 1, 3);

    connect(m_buttons[0], &QPushButton::clicked, this, &CFieldsOptionsDlg::addSelected);
    connect(m_buttons[1], &QPushButton::clicked, this, &CFieldsOptionsDlg::addAll);
    connect(m_buttons[2], &QPushButton::clicked, this, &CFieldsOptionsDlg::removeCurrent);
    // updateButtons is called directly because clearing a list that had no current row does not
    // change the current row, so that signal cannot be relied on.
    connect(m_buttons[3], &QPushButton::clicked, this, [this] {
        m_chosen->clear();
        updateButtons();
    });
    connect(m_buttons[4], &QPushButton::clicked, this, [this] { move(-1); });
    connect(m_buttons[5], &QPushButton::clicked, this, [this] { move(1); });
    connect(m_available, &QListWidget::itemDoubleClicked, this, &CFieldsOptionsDlg::addSelected);
    connect(m_chosen, &QListWidget::itemDoubleClicked, this, &CFieldsOptionsDlg::removeCurrent);
    connect(m_available, &QListWidget::itemSelectionChanged, this, &CFieldsOptionsDlg::updateButtons);
    connect(m_chosen, &QListWidget::currentRowChanged, this, &CFieldsOptionsDlg::updateButtons);
    // Qt delivers wheel events to a scroll area's viewport, not to the list widget itself, so the
    // filter goes there.
    m_available->viewport()->installEventFilter(this);
    m_chosen->viewport()->installEventFilter(this);

    for (int row = 0; row < FIELDS_KIND_COUNT; ++row) {
        // Passing the list as parent appends the item and gives the list its ownership. The kind
        // is stored in the item, so later steps need neither its text nor its row.
        auto* item = new QListWidgetItem(kindName(row), m_available);
        item->setData(Qt::UserRole, FIELDS_getKind(row));
    }
    // A null vector is allowed: the right-hand list starts empty and accept writes no fields back.
    if (m_fields)
        for (int kind : *m_fields)
            addItem(kind);
    updateButtons();
}

// Returns null when the id is not one of the six button ids.
QPushButton* CFieldsOptionsDlg::Button(int id) const
{
    for (int i = 0; i < 6; ++i)
        if (kButtonIds[i] == id)
            return m_buttons[i];
    return nullptr;
}

// Loads the check boxes from m_values on each show, so a derived class must have set both values
// before calling this.
void CFieldsOptionsDlg::showEvent(QShowEvent* event)
{
    m_checks[0]->setChecked(m_values[0]);
    m_checks[1]->setChecked(m_values[1]);
    CExtendedDialog::showEvent(event);
}

// The wheel scrolls the list under the mouse, whichever control has the focus.
bool CFieldsOptionsDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The filter is installed on two viewports only, so whatever is not the left one is the right
    // one.
    if (event->type() == QEvent::Wheel) {
        QListWidget* list = watched == m_available->viewport() ? m_available : m_chosen;
        // A wheel notch is 120 units, positive when turned away from the user. A delta of 240
        // gives 2 steps and lowers the scroll value by 6; the scroll bar limits the result to its
        // range.
        const int steps = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() - 3 * steps);
        // Consuming the event keeps the list from scrolling a second time by its own handling.
        return true;
    }
    return CExtendedDialog::eventFilter(watched, event);
}

// A kind without a name is left out of the list.
void CFieldsOptionsDlg::addItem(int kind)
{
    // Looks up the row because kindName needs it. Duplicates are not filtered, so a kind added
    // twice is listed twice. A kind missing from the table gets no item, and therefore also drops
    // out of the caller's vector on OK.
    for (int row = 0; row < FIELDS_KIND_COUNT; ++row)
        if (FIELDS_getKind(row) == kind) {
            auto* item = new QListWidgetItem(kindName(row), m_chosen);
            item->setData(Qt::UserRole, kind);
            return;
        }
}

// Appends in the order of the left-hand list, not in the order of clicking. The selection stays,
// so a second press appends the same kinds again.
void CFieldsOptionsDlg::addSelected()
{
    for (int row = 0; row < m_available->count(); ++row)
        if (m_available->item(row)->isSelected())
            addItem(m_available->item(row)->data(Qt::UserRole).toInt());
    updateButtons();
}

void CFieldsOptionsDlg::addAll()
{
    for (int row = 0; row < m_available->count(); ++row)
        addItem(m_available->item(row)->data(Qt::UserRole).toInt());
    updateButtons();
}

void CFieldsOptionsDlg::removeCurrent()
{
    const int row = m_chosen->currentRow();
    // takeItem gives up the list's ownership of the item, so it must be deleted here. The current
    // row is -1 when there is none.
    if (row >= 0)
        delete m_chosen->takeItem(row);
    updateButtons();
}

void CFieldsOptionsDlg::move(int by)
{
    const int row = m_chosen->currentRow();
    const int to = row + by;
    // With three rows, moving row 2 down gives 3, which equals the count and is refused; so is
    // moving row 0 up to -1.
    if (row < 0 || to < 0 || to >= m_chosen->count())
        return;
    // The target row holds after the removal too: moving B down in A, B, C leaves A, C, and
    // inserting at 2 gives A, C, B. Removal shifts the current row, so it is set again to let
    // repeated presses carry the same item along.
    QListWidgetItem* item = m_chosen->takeItem(row);
    m_chosen->insertItem(to, item);
    m_chosen->setCurrentRow(to);
    updateButtons();
}

void CFieldsOptionsDlg::updateButtons()
{
    const int row = m_chosen->currentRow();
    m_buttons[0]->setEnabled(!m_available->selectedItems().isEmpty());
    m_buttons[1]->setEnabled(m_available->count() > 0);
    m_buttons[2]->setEnabled(row >= 0);
    m_buttons[3]->setEnabled(m_chosen->count() > 0);
    m_buttons[4]->setEnabled(row > 0);
    m_buttons[5]->setEnabled(row >= 0 && row + 1 < m_chosen->count());
}

void CFieldsOptionsDlg::accept()
{
    // The vector is rebuilt from the right-hand list from top to bottom, so its order is the order
    // the user arranged.
    if (m_fields) {
        m_fields->clear();
        for (int row = 0; row < m_chosen->count(); ++row)
            m_fields->push_back(m_chosen->item(row)->data(Qt::UserRole).toInt());
    }
    m_values[0] = m_checks[0]->isChecked();
    m_values[1] = m_checks[1]->isChecked();
    CExtendedDialog::accept();
}

CTextOptionsDlg::CTextOptionsDlg(std::vector<int>* fields, QWidget* parent)
    : CFieldsOptionsDlg(378, "Fields to include and text file options", fields, 1144, "Don't tag empty fields", 1374,
                        "Use comma instead of decimal point", parent)
{
}

void CTextOptionsDlg::showEvent(QShowEvent* event)
{
    // The slots follow the order of the check boxes passed to the base constructor. They must be
    // set before the base call, which copies them into the boxes.
    m_values[0] = bDontTagEmpty;
    m_values[1] = bCommaDecimal;
    CFieldsOptionsDlg::showEvent(event);
}

void CTextOptionsDlg::accept()
{
    // The base call comes first because it is what moves the check boxes into m_values.
    CFieldsOptionsDlg::accept();
    bDontTagEmpty = m_values[0];
    bCommaDecimal = m_values[1];
}

CCsvOptionsDlg::CCsvOptionsDlg(std::vector<int>* fields, QWidget* parent)
    : CFieldsOptionsDlg(379, "Fields to include and CSV options", fields, 1374, "Use comma instead of decimal point",
                        1375, "Include headers row", parent)
{
}

void CCsvOptionsDlg::showEvent(QShowEvent* event)
{
    // Here the decimal comma is slot 0, while in the text dialog it is slot 1; the two mappings
    // are not interchangeable.
    m_values[0] = bCommaDecimal;
    m_values[1] = bHeaderRow;
    CFieldsOptionsDlg::showEvent(event);
}

void CCsvOptionsDlg::accept()
{
    CFieldsOptionsDlg::accept();
    bCommaDecimal = m_values[0];
    bHeaderRow = m_values[1];
}
