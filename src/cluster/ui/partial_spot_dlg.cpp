/*
 * Lists the candidate spots and hands back the pointer of the one chosen. PARTIALSPOT_install
 * registers a function that runs the dialog for each request and returns null on Cancel. The row
 * number is the index into m_spots, so the list must keep the vector's order and must not be
 * sorted.
 */
#include "cluster/ui/partial_spot_dlg.h"

#include "cluster/spot_store.h"
#include "rules/rules_tables.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

CPartialSpotDlg::CPartialSpotDlg(const std::vector<tagBANDMAP_SPOT*>& spots, QWidget* parent)
    : QDialog(parent), m_spots(spots)
{
    setWindowTitle("Partial Spot");
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName("list1746");
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (const tagBANDMAP_SPOT* s : m_spots) {
        char line[96];
        const char* band = RULES_getBandName(s->nBand);
        const char* mode = RULES_getModeTextOf(s->nMode, -1);
        // Missing band or mode names become empty text, and a line longer than 95 characters is
        // cut.
        std::snprintf(line, sizeof line, "%s - %s %s", s->szCall, band ? band : "", mode ? mode : "");
        m_list->addItem(QString::fromLatin1(line));
    }
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnSelChange(); });
    if (!m_spots.empty()) {
        m_list->setCurrentRow(0);
        // The first spot is preselected, so OK without moving returns it.
        m_selected = m_spots.front();
    }
}

void CPartialSpotDlg::OnSelChange()
{
    const int row = m_list->currentRow();
    m_selected = row >= 0 && size_t(row) < m_spots.size() ? m_spots[size_t(row)] : nullptr;
}

void CPartialSpotDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        QKeyEvent copy(event->type(), event->key(), event->modifiers());
        // Passes the key to the list even when a button has the focus. sendEvent delivers at once
        // and does not take ownership, so a local event is enough.
        QApplication::sendEvent(m_list, &copy);
        return;
    }
    default:
        QDialog::keyPressEvent(event);
    }
}

void PARTIALSPOT_install(QWidget* parent)
{
    BANDMAP_setSpotChooser([parent](const std::vector<tagBANDMAP_SPOT*>& spots) -> tagBANDMAP_SPOT* {
        CPartialSpotDlg dialog(spots, parent);
        return dialog.exec() == QDialog::Accepted ? dialog.GetSelectedSpot() : nullptr;
    });
}
