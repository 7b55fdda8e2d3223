/*
 * Edits the table of redefined keys through a two-column list and saves or reloads the table when
 * the editor closes. Each change goes to the table at once, and the list is either refilled from
 * it or shortened in step with it. Row i of the list therefore stands for entry i of the table,
 * and deletion depends on that. Key pairs come from two capture dialogs run one after the other.
 */
#include "app/ui/redefine_key_dlg.h"

#include "app/redefined_keys.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/key_codes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QString keyText(uint32_t code, uint32_t mask)
{
    std::string name;
    TOOLS_getKeyName(int(code), int(mask), name, 0);
    return qxui::fromLocal8(name);
}
} // namespace

// The French layout adds the explanation and the AZERTY button below the usual buttons; the rest
// is the same for both.
CRedefineKeyDlg::CRedefineKeyDlg(bool french, QWidget* parent) : CExtendedDialog(165, parent)
{
    setWindowTitle(QStringLiteral("Redefine keyboard keys"));
    SetHelpTopic("Menu:Tools#Redefine_keyboard_keys");
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Redefined keys"), QStringLiteral("New keys")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->header()->resizeSection(0, 131);
    m_list->header()->resizeSection(1, 131);
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add"), this);
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(add);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Nothing is selected yet. Delete is enabled by a click on a selected row or by selecting all,
    // and goes off again after an add or a deletion.
    m_delete->setEnabled(false);
    connect(add, &QPushButton::clicked, this, [this] { onAdd(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { m_delete->setEnabled(item && item->isSelected()); });
    if (french) {
        auto* text = new QLabel(QStringLiteral("These redefinitions allows the AZERTY keyboards users to access the "
                                               "numbers located on the top row without using the Shift or Shift Lock "
                                               "keys.\nThey allow direct access to the ?, . and / keys of the bottom "
                                               "row as well."),
                                this);
        text->setWordWrap(true);
        auto* azerty = new QPushButton(QStringLiteral("Load AZERTY Redefinitions"), this);
        layout->addWidget(text);
        layout->addWidget(azerty);
        // The whole set goes into the table in one step, so the list is refilled; the focus then
        // moves to OK, ready to confirm.
        connect(azerty, &QPushButton::clicked, this, [this, ok] {
            REDEFKEYS_addAzerty();
            fill();
            ok->setFocus();
        });
    }
    fill();
}

void CRedefineKeyDlg::fill()
{
    m_list->clear();
    uint32_t sc, sm, tc, tm;
    // Stops at the first index the table refuses, or at the storage limit, so the rows have the
    // same numbers as the entries.
    for (int i = 0; i < REDEFKEYS_MAX_STORED && REDEFKEYS_get(i, &sc, &sm, &tc, &tm); ++i)
        m_list->addTopLevelItem(new QTreeWidgetItem({keyText(sc, sm), keyText(tc, tm)}));
}

void CRedefineKeyDlg::AddPair(uint32_t sourceCode, uint32_t sourceMask, uint32_t targetCode, uint32_t targetMask)
{
    REDEFKEYS_addByName(sourceCode, sourceMask, targetCode, targetMask);
    // Refilled from the table rather than given a new row, so the list shows what the table really
    // holds after the call.
    fill();
}

void CRedefineKeyDlg::onAdd()
{
    // Switched off before the captures, and so also when one is cancelled; a completed add refills
    // the list, which drops the selection.
    m_delete->setEnabled(false);
    CSelectKeyToRedefineDlg source("Type on the key to redefine", this);
    if (source.exec() != QDialog::Accepted)
        return;
    // The table is touched only once both keys are accepted; cancelling here discards the first
    // key too.
    CSelectKeyToRedefineDlg target("Type on the new key", this);
    if (target.exec() != QDialog::Accepted)
        return;
    AddPair(uint32_t(source.Code()), uint32_t(source.Mask()), uint32_t(target.Code()), uint32_t(target.Mask()));
}

void CRedefineKeyDlg::DeleteSelected()
{
    // Goes from the last row up, because taking a row out moves the later ones down by one. With
    // rows 1 and 3 selected, 3 goes first and 1 still has its number; the other way round, row 3
    // would have become row 2.
    for (int i = m_list->topLevelItemCount() - 1; i >= 0; --i)
        if (m_list->topLevelItem(i)->isSelected()) {
            // Taking the item out of the tree passes its ownership to the caller, hence the
            // delete.
            delete m_list->takeTopLevelItem(i);
            REDEFKEYS_remove(i);
        }
    m_delete->setEnabled(false);
}

void CRedefineKeyDlg::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+A selects every row and Ctrl+Shift+A clears the selection; the Delete button follows,
    // since no row is clicked to update it.
    if (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier)) {
        const bool select = !(event->modifiers() & Qt::ShiftModifier);
        if (select)
            m_list->selectAll();
        else
            m_list->clearSelection();
        m_delete->setEnabled(select);
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        DeleteSelected();
        return;
    }
    CExtendedDialog::keyPressEvent(event);
}

void REDEFKEYS_runEditor(bool french, QWidget* parent)
{
    CRedefineKeyDlg dialog(french, parent);
    // Escape and closing the window count as Cancel: the reload throws away the changes already
    // made to the live table.
    if (dialog.exec() == QDialog::Accepted)
        REDEFKEYS_save();
    else
        REDEFKEYS_load();
}
