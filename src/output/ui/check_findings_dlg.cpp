/*
 * Gives the log checks a common list dialog: a derived class names its columns, its owner fills
 * m_rows, and FillList turns them into items. Two columns precede the check's own, so column i of
 * the description is column i + 2 of the list. A double-click reaches the derived class through
 * OnRowActivated, which can use GotoQso for the jump. Refresh merely ends the dialog with its own
 * result code and leaves the new check to the caller.
 */
#include "output/ui/check_findings_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/frame_messages.h"
#include "log/entry/entry_keys.h"
#include "platform/post_queue.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace {
constexpr int kEnterKey = 13;
}

CCheckFindingsDlg::CCheckFindingsDlg(int templateId, const char* settingsSection, const std::vector<Column>& columns,
                                     QWidget* parent)
    : CGenericReportDlg(templateId, settingsSection, parent)
{
    QTreeWidget* list = List();
    const int count = int(columns.size()) + 2;
    list->setColumnCount(count);
    QStringList titles{QString(), QString()};
    for (const Column& c : columns)
        titles << QString::fromLatin1(c.title);
    list->setHeaderLabels(titles);
    // One flag per list column, starting with the hidden one and the right-aligned row number;
    // FillList uses the same flags for the items.
    m_right = {false, true};
    for (const Column& c : columns)
        m_right.push_back(c.right);
    list->setColumnWidth(1, 38);
    for (size_t i = 0; i < columns.size(); ++i)
        list->setColumnWidth(int(i) + 2, columns[i].width);
    for (int i = 0; i < count; ++i)
        if (m_right[size_t(i)])
            list->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    list->setColumnHidden(0, true);
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this, list](QTreeWidgetItem* item, int) {
        OnRowActivated(list->indexOfTopLevelItem(item), QGuiApplication::keyboardModifiers());
    });

    auto* refresh = new QPushButton(QStringLiteral("Refresh\n[Ctrl+R / F5]"), this);
    refresh->setObjectName(QString::number(IDC_REFRESH));
    connect(refresh, &QPushButton::clicked, this, [this] { OnRefresh(); });
    ButtonRow()->insertWidget(0, refresh);
    auto* close = new QPushButton(QStringLiteral("Close\n[Esc]"), this);
    close->setObjectName(QStringLiteral("2"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    ButtonRow()->addWidget(close);
    resize(760, 380);
}

void CCheckFindingsDlg::FillList()
{
    QTreeWidget* list = List();
    list->clear();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        QStringList cells{QString(), QString::number(i + 1)};
        for (const std::string& cell : m_rows[i])
            cells << qxui::fromLocal8(cell);
        auto* item = new QTreeWidgetItem(list, cells);
        for (int c = 0; c < int(m_right.size()); ++c)
            if (m_right[size_t(c)])
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The widths are the least each column gets: the desktop's font may need more.
    for (int c = 1; c < list->columnCount() - 1; ++c) {
        // Fitting to the contents overwrites the width, so the old one is read first. A column of
        // 50 whose contents need 64 becomes 64, and one needing 30 goes back to 50. The hidden
        // first column and the last one are left out.
        const int least = list->columnWidth(c);
        list->resizeColumnToContents(c);
        list->setColumnWidth(c, std::max(least, list->columnWidth(c)));
    }
    m_filled = true;
}

void CCheckFindingsDlg::OnRefresh() { done(IDC_REFRESH); }

void CCheckFindingsDlg::showEvent(QShowEvent* event)
{
    // Skips the work when the owner has already called FillList before showing the dialog.
    if (!m_filled)
        FillList();
    CGenericReportDlg::showEvent(event);
}

void CCheckFindingsDlg::GotoQso(int row, int number, Qt::KeyboardModifiers modifiers, const std::string& callsign,
                                bool lookup)
{
    // topLevelItem returns null for a row outside the list, and the jump still takes place.
    if (QTreeWidgetItem* item = List()->topLevelItem(row))
        List()->scrollToItem(item);
    if (number > 0)
        LOG_gotoQso(number);
    if (!(modifiers & Qt::ControlModifier))
        return;
    // Alt is tested first, so Ctrl+Alt never starts a web lookup, whatever lookup says.
    if (modifiers & Qt::AltModifier)
        platform::postMessage(QXM_ROUTE_KEY, kEnterKey, 0); // Enter on the QSO the entry line shows
    else if (lookup)
        LookupCallsignOnWeb(callsign);
}
