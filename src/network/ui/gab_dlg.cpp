/*
 * Takes one chat line from typing to sending. GABUI_sendGab sets chooseAddressee and presetName
 * before DoModal, because the first showEvent fills the addressee box from them. onSelection and
 * accept then copy the state of the widgets into selection, stationName and text, which
 * GABUI_sendGab reads once DoModal has returned 1. The line is shaped before it goes out, and the
 * own gab store gets it only after the network call has returned an empty result.
 */
#include "network/ui/gab_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "network/gab_store.h"
#include "network/protocol_messages.h"
#include "station/status_list_state.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

namespace {

// Reads up to the first zero or the end of the array, so a name that fills szName without a
// terminator stays within bounds.
std::string gabDlgName(const tagNETSTATION_STATUS& s) { return std::string(s.szName, strnlen(s.szName, sizeof s.szName)); }

} // namespace

CGabDlg::CGabDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetCaption("Chat...");
    SetHelpTopic("Menu:Messages#Send_a_Gab...");
    auto* row = new QHBoxLayout(this);
    m_addressee = new QComboBox(this);
    m_addressee->setObjectName(QString::number(IDC_ADDRESSEE));
    m_addressee->setMinimumContentsLength(10);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QString::number(IDC_TEXT));
    m_text->setMaxLength(MAX_TEXT);
    m_text->setMinimumWidth(420);
    auto* send = new QPushButton(QStringLiteral("Send"), this);
    send->setObjectName(QStringLiteral("1"));
    send->setDefault(true);
    row->addWidget(m_addressee);
    row->addWidget(m_text, 1);
    row->addWidget(send);
    connect(send, &QPushButton::clicked, this, &CGabDlg::accept);
    connect(m_addressee, &QComboBox::activated, this, &CGabDlg::onSelection);
}

void CGabDlg::showEvent(QShowEvent* event)
{
    // Filled on the first show only: a later show keeps the choice made, and a preset changed in
    // between has no effect.
    if (!m_filled)
        fill();
    CExtendedDialog::showEvent(event);
    m_text->setFocus();
}

void CGabDlg::fill()
{
    m_filled = true;
    m_addressee->clear();
    // Item data: the kind of addressee; a listed station is known by its name, not by
    // its status record, which may go while the dialog is open.
    m_addressee->addItem(QStringLiteral("All"), SELECT_ALL);
    if (chooseAddressee) {
        const tagNETSTATION_STATUS* own = STATUS_getOwnRecord();
        for (int i = 0; i < STATUS_getCount(); ++i) {
            const tagNETSTATION_STATUS* s = STATUS_getByIndex(i);
            if (!s || s == own)
                continue;
            const std::string name = gabDlgName(*s);
            // Starts at 1 to keep "All" on top. With "All", "A", "C" in the box, "B" passes "A",
            // stops at "C" and goes in at 2.
            int at = 1;
            while (at < m_addressee->count() && qxui::toLocal8(m_addressee->itemText(at)) <= name)
                ++at;
            m_addressee->insertItem(at, qxui::fromLocal8(name), SELECT_STATION);
        }
    }
    int chosen = 0;
    if (!presetName.empty()) {
        const QString wanted = qxui::fromLocal8(presetName);
        // The preset may be just the start of a name, in either case: "ab" picks "ABC" before
        // "ABD", the first in sorted order.
        for (int i = 1; i < m_addressee->count() && chosen == 0; ++i)
            if (m_addressee->itemText(i).startsWith(wanted, Qt::CaseInsensitive))
                chosen = i;
        if (chosen == 0 && presetName != GAB_getOwnName()) {
            m_addressee->addItem(wanted, SELECT_PRESET);
            chosen = m_addressee->count() - 1;
        }
    }
    m_addressee->setCurrentIndex(chosen);
    // setCurrentIndex does not emit activated, so the result fields are set by hand here.
    onSelection(chosen);
    m_addressee->setEnabled(chooseAddressee);
}

void CGabDlg::onSelection(int index)
{
    selection = m_addressee->itemData(index).toInt();
    stationName = selection == SELECT_STATION ? qxui::toLocal8(m_addressee->itemText(index)) : std::string();
}

void CGabDlg::accept()
{
    text = qxui::toLocal8(m_text->text());
    CExtendedDialog::accept();
}

std::string GABUI_shapeText(const std::string& typed, const std::string& ownStatusName)
{
    std::string text = qxui::toLocal8(qxui::fromLocal8(typed).toUpper());
    // Tested after upper-casing, so "/me " works too. With the status name N1, "/me is here"
    // becomes "* N1 IS HERE *"; substr(3) keeps the blank after the name.
    if (text.compare(0, 4, "/ME ") == 0) {
        text = "* " + ownStatusName + text.substr(3) + " *";
        if (text.size() > size_t(CGabDlg::MAX_TEXT))
            text.resize(CGabDlg::MAX_TEXT);
    }
    return text;
}

int GABUI_sendGab(QWidget* parent, const std::string& addressee)
{
    CGabDlg dialog(parent);
    dialog.chooseAddressee = STATUS_getCount() >= 2;
    dialog.presetName = addressee;
    if (dialog.DoModal() != 1)
        return 0;
    // An empty addressee stands for every station.
    const std::string to = dialog.selection == CGabDlg::SELECT_ALL      ? std::string()
                           : dialog.selection == CGabDlg::SELECT_PRESET ? dialog.presetName
                                                                        : dialog.stationName;
    const tagNETSTATION_STATUS* own = STATUS_getOwnRecord();
    const std::string text = GABUI_shapeText(dialog.text, own ? gabDlgName(*own) : GAB_getOwnName());
    if (text.empty())
        return 0;
    if (!NETWORK_sendOwnGab(text.c_str(), to.c_str()).empty())
        return 0;
    GAB_addMessage(GAB_getOwnName().c_str(), text.c_str(), to.c_str(), 0);
    return 1;
}
