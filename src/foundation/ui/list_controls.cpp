/*
 * Three independent list widgets that take and return the program's 8-bit text and convert it for
 * Qt. The report list inserts rows and fills cells through one call and finds the cell under a
 * point. The list box tracks the pixel width of its widest string as lines come and go. The path
 * list shows each path shortened to fit, while the whole path travels with the item for lookups
 * and tooltips.
 */
#include "foundation/ui/list_controls.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/compact_path.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

namespace {

// The state-image bits of a list item's state: 1 an unchecked box, 2 a checked one.
constexpr int kListStateImageMask = 0xF000;
// Moves the image number down to the low bits: state 0x2000 gives 2, a checked box.
constexpr int kListStateImageShift = 12;
constexpr int kListStateUnchecked = 1;
constexpr int kListStateChecked = 2;
// The system's thin border, three of which pad a list box string's width.
constexpr int kListSystemBorder = 1;
constexpr int kListStringPadding = 3 * kListSystemBorder;
// Where a path list keeps each line's whole path.
constexpr int kListFullPathRole = Qt::UserRole;

// Any image number other than 1 or 2 leaves the row's box as it was.
void listApplyState(QTreeWidgetItem* item, int state)
{
    const int image = (state & kListStateImageMask) >> kListStateImageShift;
    if (image == kListStateUnchecked)
        item->setCheckState(0, Qt::Unchecked);
    else if (image == kListStateChecked)
        item->setCheckState(0, Qt::Checked);
}

} // namespace

// --- report list ----------------------------------------------------------------------

CListCtrlEx::CListCtrlEx(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    // Columns keep the widths they are given, as a report list's do.
    header()->setStretchLastSection(false);
}

// Column 0 inserts a new row and returns its index, or -1 when refused; any other column writes
// into an existing row and returns 1, or 0 when the row or column does not exist. A row's column 0
// must therefore be set first, and setting it again adds another row.
int CListCtrlEx::SetOrInsertItem(const std::string& text, int item, int subItem, int state, int image,
                                 long long data)
{
    // No list of the program has an image list: an image index has nothing to show.
    (void)image;
    if (item < 0 || subItem < 0)
        return subItem == 0 ? -1 : 0;
    QTreeWidgetItem* row = nullptr;
    int index = item;
    if (subItem == 0) {
        // An index past the end appends: item 10 in a list of three rows becomes row 3, and that
        // is the index returned.
        index = std::min(item, topLevelItemCount());
        row = new QTreeWidgetItem;
        // Qt draws a check box only for an item that has a check state, so a new row gets one here
        // before the caller's state is applied.
        if (m_extendedStyle & LVS_EX_CHECKBOXES)
            row->setCheckState(0, Qt::Unchecked);
        insertTopLevelItem(index, row);
    } else {
        row = topLevelItem(item);
        if (!row || subItem >= columnCount())
            return 0;
    }
    row->setText(subItem, qxui::fromLocal8(text));
    if (state != -1)
        listApplyState(row, state);
    // -1 means no data was given, so it cannot be stored as a value; such a new row reads back as
    // 0.
    if (data != -1)
        row->setData(0, Qt::UserRole, QVariant::fromValue(data));
    return subItem == 0 ? index : 1;
}

// 1 for checked, 0 for not checked, -1 when the row does not exist or has no check box.
int CListCtrlEx::GetCheck(int item) const
{
    const QTreeWidgetItem* row = topLevelItem(item);
    if (!row)
        return -1;
    const QVariant state = row->data(0, Qt::CheckStateRole);
    if (!state.isValid())
        return -1;
    return state.toInt() == Qt::Checked ? 1 : 0;
}

// 0 stands both for a missing row and for a row without data.
long long CListCtrlEx::GetItemData(int item) const
{
    const QTreeWidgetItem* row = topLevelItem(item);
    return row ? row->data(0, Qt::UserRole).toLongLong() : 0;
}

std::string CListCtrlEx::GetItemText(int item, int subItem) const
{
    const QTreeWidgetItem* row = topLevelItem(item);
    return row ? qxui::toLocal8(row->text(subItem)) : std::string();
}

// Returns the row under a viewport point, or -1. The column is written only on a hit, so the
// caller's variable keeps its value otherwise.
int CListCtrlEx::HitTestEx(const QPoint& point, int* column) const
{
    const int count = topLevelItemCount();
    const QModelIndex topIndex = indexAt(QPoint(0, 0));
    if (count == 0 || !topIndex.isValid())
        return -1;
    const int top = topIndex.row();
    const int rowHeight = std::max(1, visualRect(topIndex).height());
    const int perPage = viewport()->height() / rowHeight;
    // One row more than fits whole is examined, for the row cut off at the bottom: a 100-pixel
    // viewport with 18-pixel rows holds 5, so from top row 0 the walk reaches row 5.
    const int last = std::min(count - 1, top + perPage);
    for (int i = top; i <= last; ++i) {
        const QRect r = visualItemRect(topLevelItem(i));
        if (point.y() < r.top() || point.y() > r.bottom())
            continue;
        // Columns are walked from the row's left edge; both edges of a column belong to
        // it, so the first column claims the line it shares with the next.
        int left = -horizontalOffset();
        for (int visual = 0; visual < header()->count(); ++visual) {
            // Columns are walked in the order shown but reported by logical index, which stays the
            // same when the user drags a column elsewhere.
            const int logical = header()->logicalIndex(visual);
            if (header()->isSectionHidden(logical))
                continue;
            const int right = left + columnWidth(logical);
            if (point.x() >= left && point.x() <= right) {
                if (column)
                    *column = logical;
                return i;
            }
            left = right;
        }
        // The point is level with this row but beside its columns, and no other row can hold it.
        return -1;
    }
    return -1;
}

// --- list box with a horizontal extent ------------------------------------------------

CHScrollListBox::CHScrollListBox(QWidget* parent) : QListWidget(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

int CHScrollListBox::widthOf(const std::string& text) const
{
    return fontMetrics().horizontalAdvance(qxui::fromLocal8(text)) + kListStringPadding;
}

int CHScrollListBox::AddString(const std::string& text)
{
    addItem(qxui::fromLocal8(text));
    UpdateExtent(text);
    return count() - 1;
}

// Returns the number of lines left, or -1 for a bad index. The removed line may have been the
// widest, so the extent is measured again from all that remain.
int CHScrollListBox::DeleteString(int index)
{
    if (index < 0 || index >= count())
        return -1;
    // takeItem hands the item over to the caller, who must delete it.
    delete takeItem(index);
    m_extent = 0;
    for (int i = 0; i < count(); ++i)
        m_extent = std::max(m_extent, widthOf(qxui::toLocal8(item(i)->text())));
    return count();
}

// Only ever widens the extent; shrinking it takes the full measure in DeleteString.
void CHScrollListBox::UpdateExtent(const std::string& text)
{
    m_extent = std::max(m_extent, widthOf(text));
}

// --- path list ------------------------------------------------------------------------

CCompactPathListBox::CCompactPathListBox(QWidget* parent) : QListWidget(parent) {}

QString CCompactPathListBox::compactPath(const std::string& path)
{
    if (m_width == 0) {
        // Room stays for the vertical scroll bar that a long list shows.
        const int reserve = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 2 * frameWidth();
        // Measured when the first path is shortened and then reused. The minimum of 1 keeps a very
        // narrow list from leaving 0, which means not yet measured.
        m_width = std::max(1, width() - reserve);
    }
    const QFontMetrics metrics(font());
    return qxui::fromLocal8(TOOLS_compactPath(path, m_width, [&](const std::string& text) {
        return metrics.horizontalAdvance(qxui::fromLocal8(text));
    }));
}

int CCompactPathListBox::AddPath(const std::string& path) { return InsertPath(count(), path); }

// An index equal to the count appends; beyond that, or negative, nothing is added and -1 is
// returned.
int CCompactPathListBox::InsertPath(int index, const std::string& path)
{
    if (index < 0 || index > count())
        return -1;
    auto* line = new QListWidgetItem(compactPath(path));
    // Kept as raw bytes, so GetPath and FindPath work on exactly the path given, without a
    // conversion to Qt text and back.
    line->setData(kListFullPathRole, QByteArray::fromStdString(path));
    insertItem(index, line);
    return index;
}

void CCompactPathListBox::DeleteItem(int index)
{
    if (index >= 0 && index < count())
        delete takeItem(index);
}

std::string CCompactPathListBox::GetPath(int index) const
{
    const QListWidgetItem* line = index >= 0 && index < count() ? item(index) : nullptr;
    return line ? line->data(kListFullPathRole).toByteArray().toStdString() : std::string();
}

// The search starts after the given row and wraps round, testing that row last: with five rows and
// start 3 the order is 4, 0, 1, 2, 3. Start -1 searches from the top. In an empty list the loop
// never runs, so there is no division by zero.
int CCompactPathListBox::FindPath(int start, const std::string& path) const
{
    const int n = count();
    if (start < -1 || start >= n)
        return -1;
    for (int step = 1; step <= n; ++step) {
        const int i = (start + step) % n;
        const QListWidgetItem* line = item(i);
        if (line->data(kListFullPathRole).isValid() && line->data(kListFullPathRole).toByteArray().toStdString() == path)
            return i;
    }
    return -1;
}

QString CCompactPathListBox::ToolTipAt(const QPoint& point) const
{
    const QListWidgetItem* line = itemAt(point);
    if (!line || !line->data(kListFullPathRole).isValid())
        return {};
    const QString full = qxui::fromLocal8(line->data(kListFullPathRole).toByteArray().toStdString());
    // A path already shown whole needs no tip.
    return full == line->text() ? QString() : full;
}

// Tooltip events arrive with positions in viewport coordinates, which is what itemAt expects. They
// end here even without a tip; hiding the text removes one left from another line.
bool CCompactPathListBox::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QListWidget::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = ToolTipAt(help->pos());
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), tip, viewport(), visualItemRect(itemAt(help->pos())));
    }
    return true;
}
