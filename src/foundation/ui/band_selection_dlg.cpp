/*
 * Lists the bands as checkable rows and turns the ticks back into a mask of hidden bands.
 * SetHiddenMask has to be called before the dialog is shown, because showEvent builds the rows
 * from m_mask. The ticks reach m_mask in accept, after its check, so GetHiddenMask still gives the
 * old mask after Cancel.
 */
#include "foundation/ui/band_selection_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/string_table.h"
#include "platform/message_box.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CBandSelectionDlg::CBandSelectionDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Band selection"));
    auto* grid = new QGridLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("list1305"));
    grid->addWidget(m_list, 0, 0, 4, 1);
    const struct {
        const char* text;
        int how;
    } buttons[] = {{"All", 0}, {"None", 1}, {"Invert", 2}};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(buttons[i].text), this);
        // Buttons in a dialog are auto-default in Qt; without this, Enter could press a focused
        // tick button instead of OK.
        b->setAutoDefault(false);
        // Copied for the lambda, since the buttons array is gone once the constructor returns.
        const int how = buttons[i].how;
        connect(b, &QPushButton::clicked, this, [this, how] { setAll(how); });
        grid->addWidget(b, i, 1);
    }
    auto* note = new QGroupBox(QStringLiteral("Note:"), this);
    auto* noteLayout = new QVBoxLayout(note);
    auto* text = new QLabel(QStringLiteral("Note: This selection applies simultaneously to the Zones (Alt-Z), Countries "
                                           "(Alt-M), Check Mult (F10), Dupes (F9) and Summary (Alt-S) windows."),
                            note);
    text->setWordWrap(true);
    noteLayout->addWidget(text);
    grid->addWidget(note, 4, 0, 1, 2);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = box->button(QDialogButtonBox::Ok);
    grid->addWidget(box, 5, 0, 1, 2);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CBandSelectionDlg::showEvent(QShowEvent* event)
{
    // Showing the dialog again fills the list again, so rows from an earlier showing have to go
    // first.
    m_list->clear();
    for (const tagBAND_CHOICE& c : BANDSEL_choices(m_mask)) {
        auto* item = new QListWidgetItem(qxui::fromLocal8(c.name), m_list);
        // The band number travels with its row, and choices() reads it back from there.
        item->setData(Qt::UserRole, c.band);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(c.checked ? Qt::Checked : Qt::Unchecked);
    }
    QDialog::showEvent(event);
}

int CBandSelectionDlg::DoModal()
{
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CBandSelectionDlg::setAll(int how)
{
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        // For how 1 neither part holds, so the row is unticked; for 2 the row takes the opposite
        // of its present state.
        const bool on = how == 0 || (how == 2 && item->checkState() != Qt::Checked);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    m_ok->setFocus();
}

std::vector<tagBAND_CHOICE> CBandSelectionDlg::choices() const
{
    std::vector<tagBAND_CHOICE> list;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem* item = m_list->item(row);
        list.push_back(tagBAND_CHOICE{item->data(Qt::UserRole).toInt(), qxui::toLocal8(item->text()),
                                      item->checkState() == Qt::Checked});
    }
    return list;
}

void CBandSelectionDlg::accept()
{
    // Worked out in a local first: if it would hide everything, the dialog stays open and m_mask
    // keeps its value.
    const uint32_t mask = BANDSEL_hiddenMask(choices());
    if (BANDSEL_hidesEverything(mask)) {
        platform::messageBox(APP_string(58924, "At least one band must be selected."), "Quoxtera",
                             platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    m_mask = mask;
    QDialog::accept();
}
