/*
 * Edits the custom variables as a grid of name labels and value boxes working directly on the
 * caller's two arrays. showEntry carries an entry from the arrays to its widgets; RenameEntry and
 * accept carry box text back. An empty name marks an entry as undefined. Naming, renaming and
 * deleting change the arrays at once, before OK, and Cancel does not undo them here.
 */
#include "keying/ui/custom_variables_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/string_table.h"
#include "foundation/ui/generic_string_dlg.h"
#include "keying/ui/upper_case_edit.h"
#include "platform/message_box.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kCustomVarsTemplate = 476;
constexpr int kCustomVarsFirstLabel = 1637, kCustomVarsFirstBox = 1618;
constexpr unsigned kCustomVarsNotDefinedId = 0; // the program's built-in English text
constexpr int kCustomVarsValueWidth = 360;
} // namespace

CCustomVariablesDlg::CCustomVariablesDlg(CustomVarArray& names, CustomVarArray& values, int focus, QWidget* parent)
    : CExtendedDialog(kCustomVarsTemplate, parent), m_names(names), m_values(values), m_focus(focus)
{
    SetCaption("Custom variables");
    SetHelpTopic("Menu:Options#Custom_variables...");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel("To define a variable, modify its name, or delete it, double click on its name.", this));
    auto* grid = new QGridLayout;
    for (int i = 0; i < CUSTOMVARS_COUNT; ++i) {
        QLabel* label = new QLabel(this);
        label->setObjectName(QStringLiteral("label%1").arg(kCustomVarsFirstLabel + i));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QLineEdit* box = new QLineEdit(this);
        // Box ids advance by two and label ids by one: for i = 3 the box is edit1624 and the label
        // is label1640.
        box->setObjectName(QStringLiteral("edit%1").arg(kCustomVarsFirstBox + 2 * i));
        box->setMinimumWidth(kCustomVarsValueWidth);
        KEYINGUI_makeUpperCase(box, 0);
        grid->addWidget(label, i, 0);
        grid->addWidget(box, i, 1);
        m_labels[size_t(i)] = label;
        m_boxes[size_t(i)] = box;
    }
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCustomVariablesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Must follow the loop that fills m_labels and m_boxes, because showEntry dereferences both.
    for (int i = 0; i < CUSTOMVARS_COUNT; ++i)
        showEntry(i);
}

// Redraws one row from the arrays. An undefined entry gets an empty, read-only box, so no value
// can be typed before the variable has a name.
void CCustomVariablesDlg::showEntry(int i)
{
    const bool defined = !m_names[size_t(i)].empty();
    m_labels[size_t(i)]->setText(defined ? qxui::fromLocal8(m_names[size_t(i)])
                                         : qxui::fromLocal8(APP_string(kCustomVarsNotDefinedId, "Not defined")));
    m_boxes[size_t(i)]->setText(defined ? qxui::fromLocal8(m_values[size_t(i)]) : QString());
    m_boxes[size_t(i)]->setReadOnly(!defined);
}

void CCustomVariablesDlg::showEvent(QShowEvent* event)
{
    CExtendedDialog::showEvent(event);
    int focus = m_focus;
    // A negative m_focus selects the first defined variable; if none is defined, focus stays
    // negative and no box is selected. An index past the end skips the search and the selection
    // alike.
    if (focus < 0 || focus >= CUSTOMVARS_COUNT)
        for (int i = 0; i < CUSTOMVARS_COUNT && focus < 0; ++i)
            if (!m_names[size_t(i)].empty())
                focus = i;
    if (focus >= 0 && focus < CUSTOMVARS_COUNT) {
        m_boxes[size_t(focus)]->setFocus();
        m_boxes[size_t(focus)]->selectAll();
    }
}

void CCustomVariablesDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The labels are direct children of the dialog, so their geometry and the event position share
    // the dialog's coordinates.
    for (int i = 0; i < CUSTOMVARS_COUNT; ++i)
        if (m_labels[size_t(i)]->geometry().contains(event->position().toPoint())) {
            RenameEntry(i);
            return;
        }
    CExtendedDialog::mouseDoubleClickEvent(event);
}

void CCustomVariablesDlg::RenameEntry(int i)
{
    std::string& name = m_names[size_t(i)];
    CGenericStringDlg ask("Set variable name...", name, "Enter a name for this variable (or empty to delete it)", 0,
                          this);
    if (ask.DoModal() != 1)
        return;
    const std::string typed = ask.GetText();
    if (typed.empty()) {
        // Empty input on an undefined entry has nothing to delete, so no question is asked.
        if (name.empty())
            return;
        if (platform::messageBox("Do you really want to delete this variable?", "Quoxtera",
                                 platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
            return;
        name.clear();
        m_values[size_t(i)].clear();
        showEntry(i);
        m_ok->setFocus();
        return;
    }
    const std::string normalised = CUSTOMVARS_normaliseName(typed);
    // A normalised name of one byte or none is refused silently, before the name or value has been
    // touched.
    if (normalised.size() <= 1)
        return;
    // A rename keeps the value, typed or stored.
    m_values[size_t(i)] = qxui::toLocal8(m_boxes[size_t(i)]->text());
    name = normalised;
    showEntry(i);
    m_boxes[size_t(i)]->setFocus();
    m_boxes[size_t(i)]->selectAll();
}

// Copies the boxes of undefined entries too; showEntry left those empty, so their stored values
// become empty.
void CCustomVariablesDlg::accept()
{
    for (int i = 0; i < CUSTOMVARS_COUNT; ++i)
        m_values[size_t(i)] = qxui::toLocal8(m_boxes[size_t(i)]->text());
    CExtendedDialog::accept();
}
