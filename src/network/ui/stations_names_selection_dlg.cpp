/*
 * Shows the given names as check boxes and hands back the ticked ones through a vector that the
 * caller owns. The buttons and the keys change the ticks through setAll, and the caller's vector
 * is written in accept alone, so it must stay alive until the dialog closes.
 */
#include "network/ui/stations_names_selection_dlg.h"

#include "foundation/ui/qt_platform.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

CStationsNamesSelectionDlg::CStationsNamesSelectionDlg(const std::vector<std::string>& names,
                                                       std::vector<std::string>* selected, QWidget* parent)
    : QDialog(parent), m_selected(selected)
{
    setWindowTitle(QStringLiteral("Stations names selection"));
    auto* grid = new QGridLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(IDC_NAMES));
    m_list->setSortingEnabled(true);
    for (const std::string& name : names) {
        auto* item = new QListWidgetItem(qxui::fromLocal8(name), m_list);
        item->setCheckState(Qt::Unchecked);
    }
    grid->addWidget(m_list, 0, 0, 1, 3);
    const std::pair<const char*, int> buttons[3] = {{"All", IDC_ALL}, {"None", IDC_NONE}, {"Invert", IDC_INVERT}};
    for (int b = 0; b < 3; ++b) {
        auto* button = new QPushButton(QString::fromLatin1(buttons[b].first), this);
        button->setObjectName(QString::number(buttons[b].second));
        button->setAutoDefault(false);
        // setAll's codes differ from the button order: All is 1, None 0, Invert 2. The handler
        // reads m_ok when clicked, so it may be connected before m_ok is set below.
        const int how = b == 0 ? 1 : b == 1 ? 0 : 2;
        connect(button, &QPushButton::clicked, this, [this, how] {
            setAll(how);
            m_ok->setFocus();
        });
        grid->addWidget(button, 1, b);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = box->button(QDialogButtonBox::Ok);
    connect(box, &QDialogButtonBox::accepted, this, &CStationsNamesSelectionDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(box, 2, 0, 1, 3);
}

void CStationsNamesSelectionDlg::setAll(int how)
{
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        const bool on = how == 1 || (how == 2 && item->checkState() != Qt::Checked);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

// A key arrives here once the focused child has left it unhandled. Ctrl+A ticks all, Ctrl+Shift+A
// clears, and other keys go on to QDialog, which handles Enter and Escape.
void CStationsNamesSelectionDlg::keyPressEvent(QKeyEvent* event)
{
    const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (event->key() == Qt::Key_A && (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))) {
        setAll(mods == Qt::ControlModifier ? 1 : 0);
        return;
    }
    QDialog::keyPressEvent(event);
}

void CStationsNamesSelectionDlg::accept()
{
    // A null vector is allowed and the dialog then just closes. Names are collected from the last
    // row up, so the result runs against the sorted order shown.
    if (m_selected) {
        m_selected->clear();
        for (int row = m_list->count() - 1; row >= 0; --row)
            if (m_list->item(row)->checkState() == Qt::Checked)
                m_selected->push_back(qxui::toLocal8(m_list->item(row)->text()));
    }
    QDialog::accept();
}
