/*
 * Shows the distinct callsigns of the log in one of three orders, with country headings in the
 * third. OnToolsCheckLogDistinctCallsigns counts once and lends the dialog pointers to the three
 * ready-sorted text lists and the details, so changing the order only rebuilds the rows from
 * another list. The value of m_sort selects the list, the way parse reads its entries and the
 * prefix used by the type-ahead search. Rows cannot be selected, so the keyboard moves the view
 * instead of a current row.
 */
#include "output/ui/distinct_calls_report_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/ui/progress_wnd.h"
#include "log/file/log_file.h"
#include "output/log_check/check_report_file.h"
#include "output/log_check/distinct_calls.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// One list entry taken apart; entity is filled only from the country order.
struct Entry {
    int entity = 0;
    int count = 0;
    std::string callsign;
};

// The entry texts as the count gave them: "%-14s %03d", "%03d %s", "%03d %03d %s".
Entry parse(const std::string& text, int order)
{
    Entry e;
    // The width 63 in the formats leaves room for the terminator. An entry that does not match its
    // format leaves count and entity at 0.
    char word[64] = {};
    int a = 0, b = 0;
    if (order == 0) {
        if (std::sscanf(text.c_str(), "%63s %d", word, &a) == 2)
            e.count = a;
    } else if (order == 1) {
        // Here the count is stored as its distance from 999, so ascending text order puts the
        // busiest callsign first: "987 XX1X" stands for 12 QSOs.
        if (std::sscanf(text.c_str(), "%d %63s", &a, word) == 2)
            e.count = 999 - a;
    } else if (std::sscanf(text.c_str(), "%d %d %63s", &a, &b, word) == 3) {
        // The entity number leads the text, which brings the callsigns of one country together;
        // within it the inverted count again puts the highest first.
        e.entity = a;
        e.count = 999 - b;
    }
    e.callsign = word;
    return e;
}

} // namespace

CDistinctReportDlg::CDistinctReportDlg(QWidget* parent) : CGenericReportDlg(447, "DistinctReport", parent)
{
    SetCaption("Distinct callsigns report");
    SetHelpTopic("Menu:Tools#Check_log");
    m_firstCopiedColumn = 0;
    QTreeWidget* list = List();
    list->setColumnCount(3);
    list->setHeaderLabels({QStringLiteral("Callsign"), QStringLiteral("Q"), QStringLiteral("Detail")});
    list->setColumnWidth(0, 100);
    list->setColumnWidth(1, 50);
    list->setColumnWidth(2, 385);
    list->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // Rows are for reading: none can be selected.
    list->setSelectionMode(QAbstractItemView::NoSelection);

    m_label = new QLabel(this);
    m_label->setObjectName(QString::number(IDC_LABEL));
    auto* sortLabel = new QLabel(QStringLiteral("Sort by:"), this);
    m_sortBox = new QComboBox(this);
    m_sortBox->setObjectName(QString::number(IDC_SORT));
    // The positions in the box are the values of m_sort: 0, 1 and 2.
    m_sortBox->addItems({QStringLiteral("Callsign"), QStringLiteral("Total QSO"), QStringLiteral("Country")});
    m_sortBox->setCurrentIndex(0);
    // activated reports user choices only, so setting the index from OnSortChanged does not call
    // back into it.
    connect(m_sortBox, &QComboBox::activated, this, [this](int index) { OnSortChanged(index); });
    auto* left = new QVBoxLayout;
    left->addWidget(m_label);
    auto* sortRow = new QHBoxLayout;
    sortRow->addWidget(sortLabel);
    sortRow->addWidget(m_sortBox);
    sortRow->addStretch();
    left->addLayout(sortRow);
    ButtonRow()->insertLayout(0, left);

    m_typeAhead = new QTimer(this);
    m_typeAhead->setInterval(kTypeAheadMs);
    connect(m_typeAhead, &QTimer::timeout, this, [this] { ResetTypeAhead(); });
    resize(640, 420);
}

void CDistinctReportDlg::showEvent(QShowEvent* event)
{
    // The heading line and the rows are made on the first show; later changes of order go straight
    // to FillList.
    if (!m_filled) {
        const int qsos = LOG_getQsoCount();
        char text[128];
        // An empty log gives 0.0 instead of a division by zero; 150 callsigns in 200 QSOs give
        // 75.0.
        std::snprintf(text, sizeof text, "%d distinct callsigns out of %d QSO (%4.1f %%)", m_distinct, qsos,
                      qsos > 0 ? 100.0 * m_distinct / qsos : 0.0);
        m_label->setText(QString::fromLatin1(text));
        FillList();
    }
    CGenericReportDlg::showEvent(event);
}

void CDistinctReportDlg::FillList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTreeWidget* list = List();
    list->setUpdatesEnabled(false);
    list->clear();
    // A list that was not supplied is null and simply produces no rows.
    const std::vector<std::string>* entries = m_sort == 1 ? m_byCount : m_sort == 2 ? m_byCountry : m_byCallsign;
    QTreeWidgetItem* group = nullptr;
    int groupEntity = -1, groupSum = 0, groupCalls = 0;
    // The totals of a country are known only after its last callsign, so its heading is completed
    // when the next one begins and once more after the loop. Two callsigns with 3 and 2 QSOs give
    // "5 / 2". In the other orders there is no group and nothing is written.
    auto closeGroup = [&] {
        if (group)
            group->setText(1, QStringLiteral("%1 / %2").arg(groupSum).arg(groupCalls));
    };
    QList<QTreeWidgetItem*> items;
    for (const std::string& text : entries ? *entries : std::vector<std::string>{}) {
        const Entry e = parse(text, m_sort);
        // A heading starts whenever the entity changes, so entries of one country must be adjacent
        // or it would get several headings.
        if (m_sort == 2 && (!group || e.entity != groupEntity)) {
            closeGroup();
            // The number 999 stands for a callsign without a country and is not looked up; it gets
            // the same heading as an entity that cannot be found.
            const tagCTY_ENTITY* entity = e.entity != 999 ? CTY_getEntity(e.entity) : nullptr;
            char head[32];
            std::snprintf(head, sizeof head, "<<< %s >>>", entity ? entity->szPrefix : "???");
            group = new QTreeWidgetItem(list, QStringList{QString::fromLatin1(head), QString(),
                                                          entity ? qxui::fromLocal8(entity->szName)
                                                                 : QStringLiteral("Unknown DXCC")});
            group->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            groupEntity = e.entity;
            groupSum = groupCalls = 0;
        }
        groupSum += e.count;
        ++groupCalls;
        QString detail;
        if (m_detailOf && m_details) {
            const auto it = m_detailOf->find(e.callsign);
            // A callsign without a detail, or with an index outside the table, leaves the third
            // column empty.
            if (it != m_detailOf->end() && it->second >= 0 && size_t(it->second) < m_details->size())
                detail = qxui::fromLocal8((*m_details)[size_t(it->second)]);
        }
        auto* item = new QTreeWidgetItem(list, QStringList{qxui::fromLocal8(e.callsign), QString::number(e.count), detail});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    closeGroup();
    list->setUpdatesEnabled(true);
    m_filled = true;
    QApplication::restoreOverrideCursor();
}

void CDistinctReportDlg::OnSortChanged(int order)
{
    if (order < 0 || order > 2 || order == m_sort)
        return;
    m_sort = order;
    // Brings the box into line when the change did not come from it.
    if (m_sortBox->currentIndex() != order)
        m_sortBox->setCurrentIndex(order);
    FillList();
    // Has to follow the assignment to m_sort, from which the new search prefix is chosen.
    ResetTypeAhead();
    List()->setFocus();
}

// Starts a new search word. In the country order the prefix makes typed letters match the
// headings, whose text begins with "<<< ", and not the callsigns below them. Stopping the timer
// here makes it fire once per pause, although it is a repeating timer.
void CDistinctReportDlg::ResetTypeAhead()
{
    m_typed.clear();
    m_prefix = m_sort == 2 ? "<<< " : "";
    m_typeAhead->stop();
}

// Clamps the row to the list, so callers may pass positions before the start or past the end, as
// the paging keys do.
void CDistinctReportDlg::ScrollToTop(int row)
{
    QTreeWidget* list = List();
    const int last = list->topLevelItemCount() - 1;
    if (last < 0)
        return;
    row = std::max(0, std::min(row, last));
    list->scrollToItem(list->topLevelItem(row), QAbstractItemView::PositionAtTop);
}

// Tries Ctrl shortcuts, then type-ahead, then scrolling, and returns true for a key it used. Any
// other Ctrl combination returns false at once, so Ctrl with an arrow key does not scroll.
bool CDistinctReportDlg::HandleReportKey(QKeyEvent* key)
{
    const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    const int k = key->key();
    if (mods & Qt::ControlModifier) {
        switch (k) {
        case Qt::Key_C: CopyToClipboard(); return true;
        case Qt::Key_O: OnOpenInNotepad(); return true;
        case Qt::Key_P: CopyPictureToClipboard(); return true;
        default: return false;
        }
    }
    QTreeWidget* list = List();
    const QString typed = key->text();
    // The count order has no alphabetical sequence to search, so letters are left alone there. The
    // test for ASCII comes before isalnum, which accepts only values that fit an unsigned char.
    if (mods == Qt::NoModifier && m_sort != 1 && typed.size() == 1 && typed[0].unicode() < 128 &&
        std::isalnum(typed[0].unicode())) {
        m_typed += char(std::toupper(typed[0].unicode()));
        // Typing "d" and "l" in the country order looks for "<<< DL". The first match goes to the
        // top; without one the view stays put, but the letters remain part of the word.
        const QString wanted = qxui::fromLocal8(m_prefix + m_typed);
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            if (list->topLevelItem(r)->text(0).startsWith(wanted)) {
                ScrollToTop(r);
                break;
            }
        }
        // Restarting the timer counts the pause from the latest key, not from the first.
        m_typeAhead->start();
        return true;
    }
    // The item at the viewport's upper edge serves as the current position; an empty list has none
    // and counts as row 0.
    QTreeWidgetItem* topItem = list->itemAt(0, 0);
    const int top = topItem ? list->indexOfTopLevelItem(topItem) : 0;
    // One row less than fits, so a line of the old page stays visible: a height of 400 with rows
    // of 20 gives 19. The inner limit prevents dividing by zero or by the -1 of an empty list, and
    // the outer one keeps a page at one row or more.
    const int page = std::max(1, list->viewport()->height() / std::max(1, list->sizeHintForRow(0)) - 1);
    switch (k) {
    case Qt::Key_PageUp: ScrollToTop(top - page); return true;
    case Qt::Key_PageDown: ScrollToTop(top + page); return true;
    case Qt::Key_Up: ScrollToTop(top - 1); return true;
    case Qt::Key_Down: ScrollToTop(top + 1); return true;
    case Qt::Key_Home: ScrollToTop(0); return true;
    case Qt::Key_End: list->scrollToBottom(); return true;
    default: return false;
    }
}

// Writes the rows as they are displayed, country headings included, so the file follows the
// current order. The base class takes over only after the file has been closed without error, when
// no text is left in a buffer.
bool CDistinctReportDlg::OnOpenInNotepad(std::string* path)
{
    const std::string file = CHECKFILE_makeTemp(".txt");
    std::FILE* f = file.empty() ? nullptr : std::fopen(file.c_str(), "w");
    if (!f) {
        CHECKFILE_showOpenError("CDistinctReportDlg::OnOpenInNotepad",
                                file.empty() ? CHECKFILE_tempFolder() + "/QX_XXXXXX.txt" : file);
        return false;
    }
    QTreeWidget* list = List();
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = list->topLevelItem(r);
        std::fprintf(f, "%-14s  %3s  %s\n", qxui::toLocal8(item->text(0)).c_str(), qxui::toLocal8(item->text(1)).c_str(),
                     qxui::toLocal8(item->text(2)).c_str());
    }
    const bool written = std::ferror(f) == 0;
    if (std::fclose(f) != 0 || !written) {
        CHECKFILE_showOpenError("CDistinctReportDlg::OnOpenInNotepad", file);
        // A partly written report is deleted, and m_reportFile keeps its earlier value.
        std::remove(file.c_str());
        return false;
    }
    m_reportFile = file;
    return CGenericReportDlg::OnOpenInNotepad(path);
}

void OnToolsCheckLogDistinctCallsigns(QWidget* parent)
{
    tagDISTINCT_CALLS calls;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        CProgressWnd progress;
        progress.Create(parent, "In progress...", false, false);
        progress.SetRange(0, LOG_getQsoCount() / 50, 1);
        progress.SetText("Checking distinct callsigns...");
        // The callback receives no position, so each call advances the bar by one step and lets
        // the progress window handle its messages.
        DISTINCT_count(calls, [&progress] {
            progress.Step();
            progress.PumpMessages(false);
        });
        progress.DestroyWindow();
        QApplication::restoreOverrideCursor();
    }
    CDistinctReportDlg dialog(parent);
    // The dialog borrows these containers without owning them; calls is declared before the dialog
    // and therefore outlives it.
    dialog.m_byCallsign = &calls.byCallsign;
    dialog.m_byCount = &calls.byCount;
    dialog.m_byCountry = &calls.byCountry;
    dialog.m_details = &calls.details;
    dialog.m_detailOf = &calls.detail;
    // The callsign list has one entry per distinct callsign, so its size is the number shown in
    // the heading line.
    dialog.m_distinct = int(calls.byCallsign.size());
    dialog.DoModal();
}
