/*
 * Builds a table whose cells are live Qt widgets, and moves the focus among its edit fields.
 * Columns come first, then rows, then the Set calls; each of these makes one widget and hands it
 * to AddCell, which records it in m_rows, watches its events and gives it to the table. m_rows is
 * the shared record behind the lookups, the placing of editors and the event filter. Scrolling and
 * layout changes both end in RepositionCells, while keys and presses on an editor reach
 * eventFilter, which finds the cell and calls Navigate or OnCellPressed.
 */
#include "rotators/ui/grid_ex.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

namespace qxrot {

CQxGridEx::CQxGridEx(QWidget* parent) : QTableWidget(parent)
{
    setShowGrid(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The style's own minimum could be larger and would stop rows from being set as low as 16
    // pixels.
    verticalHeader()->setMinimumSectionSize(16);
    // Columns keep their widths: no dragging, no automatic sizing.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and clicks pass the grid itself by. RepositionCells can still give it the focus, because
    // the policy does not restrict a direct setFocus call.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // changeEvent repaints only when the enabled state changes, so the first colour has to be set
    // here.
    PaintBackground();
}

// Appends on the right. The column count has to grow first, since Qt ignores a header item for a
// column that does not exist yet. The table owns the header item.
void CQxGridEx::InsertColumn(const QString& title, int width)
{
    const int column = columnCount();
    setColumnCount(column + 1);
    auto* header = new QTableWidgetItem(title);
    header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setHorizontalHeaderItem(column, header);
    setColumnWidth(column, width);
}

// Keeps m_rows and the table's rows in step, one entry for each row. The Set calls check a row
// against m_rows, so a row inserted by another way would take no editor.
void CQxGridEx::AddRows(int count)
{
    for (int i = 0; i < count; ++i) {
        m_rows.emplace_back();
        insertRow(rowCount());
    }
}

// The callers must have checked the range and that the cell is free: the index into m_rows is not
// checked, and an existing entry would be overwritten. window and holder are the same widget
// except for a check box. setCellWidget passes ownership of the holder to the table, so m_rows
// holds plain pointers that are not deleted here.
int CQxGridEx::AddCell(int column, int row, int kind, QWidget* window, QWidget* holder, const QString& tooltip)
{
    Cell& cell = m_rows[size_t(row)][column];
    cell.kind = kind;
    cell.window = window;
    cell.holder = holder;
    if (!tooltip.isEmpty())
        window->setToolTip(tooltip);
    window->installEventFilter(this);
    setCellWidget(row, column, holder);
    return 1;
}


int CQxGridEx::SetEditCell(int column, int row, int flags, const QString& text, const QString& tooltip)
{
    // Tested before anything is created, so a refused call leaves no stray widget behind.
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= columnCount() ||
        m_rows[size_t(row)].count(column))
        return 0;
    auto* edit = new QLineEdit(text);
    edit->setFrame(false);
    edit->setReadOnly(flags & CELL_READONLY);
    // CELL_RIGHT wins when CELL_CENTRED is set as well.
    edit->setAlignment(flags & CELL_RIGHT ? Qt::AlignRight : (flags & CELL_CENTRED ? Qt::AlignHCenter : Qt::AlignLeft));
    edit->setTextMargins(3, 0, 3, 0);
    if (flags & CELL_BOLD) {
        QFont f = font();
        f.setBold(true);
        edit->setFont(f);
    }
    return AddCell(column, row, CELL_EDIT, edit, edit, tooltip);
}

// Pads the text with a space on the side it is aligned to: "Az" is shown as " Az" on the left, as
// "Az " on the right and unchanged when centred. CELL_AS_GIVEN drops the padding and also
// overrides the alignment flags, leaving the text on the left. Code that reads the label back gets
// the padded text.
int CQxGridEx::SetStaticCell(int column, int row, int flags, const QString& text, const QString& tooltip)
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= columnCount() ||
        m_rows[size_t(row)].count(column))
        return 0;
    QString shown = text;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    if (!(flags & CELL_AS_GIVEN)) {
        if (flags & CELL_RIGHT) {
            shown = text + QLatin1Char(' ');
            align = Qt::AlignRight | Qt::AlignVCenter;
        } else if (flags & CELL_CENTRED) {
            align = Qt::AlignHCenter | Qt::AlignVCenter;
        } else {
            shown = QLatin1Char(' ') + text;
        }
    }
    auto* label = new QLabel(shown);
    label->setAlignment(align);
    // The label lets the viewport's colour through, so it follows PaintBackground when the grid is
    // enabled or disabled.
    label->setAutoFillBackground(false);
    if (flags & CELL_BOLD) {
        QFont f = font();
        f.setBold(true);
        label->setFont(f);
    }
    return AddCell(column, row, CELL_STATIC, label, label, tooltip);
}

// The list starts empty; callers fill it through ComboCell.
int CQxGridEx::SetComboCell(int column, int row, const QString& tooltip)
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= columnCount() ||
        m_rows[size_t(row)].count(column))
        return 0;
    auto* combo = new QComboBox;
    combo->setFrame(false);
    combo->setMaxVisibleItems(8);
    return AddCell(column, row, CELL_COMBO, combo, combo, tooltip);
}

// The box sits in a holder that fills the cell, because a bare check box would be placed at the
// cell's edge instead of its centre. The box is recorded as the window, so CheckCell and FindCell
// deal with the box and not with the holder.
int CQxGridEx::SetCheckCell(int column, int row, bool checked, const QString& tooltip)
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= columnCount() ||
        m_rows[size_t(row)].count(column))
        return 0;
    auto* holder = new QWidget;
    auto* box = new QCheckBox(holder);
    box->setChecked(checked);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box, 0, Qt::AlignCenter);
    return AddCell(column, row, CELL_CHECK, box, holder, tooltip);
}

QWidget* CQxGridEx::GetCellWindow(int column, int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return nullptr;
    // find is used instead of the index operator, which would add an empty entry and make the cell
    // look taken.
    auto it = m_rows[size_t(row)].find(column);
    return it == m_rows[size_t(row)].end() ? nullptr : it->second.window;
}

int CQxGridEx::CellKind(int column, int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return 0;
    auto it = m_rows[size_t(row)].find(column);
    return it == m_rows[size_t(row)].end() ? 0 : it->second.kind;
}

QLineEdit* CQxGridEx::EditCell(int column, int row) const
{
    // The recorded kind is what makes the static_cast valid. A wrong kind, an empty cell or a
    // place outside the table all give null.
    return CellKind(column, row) == CELL_EDIT ? static_cast<QLineEdit*>(GetCellWindow(column, row)) : nullptr;
}

QLabel* CQxGridEx::StaticCell(int column, int row) const
{
    return CellKind(column, row) == CELL_STATIC ? static_cast<QLabel*>(GetCellWindow(column, row)) : nullptr;
}

QComboBox* CQxGridEx::ComboCell(int column, int row) const
{
    return CellKind(column, row) == CELL_COMBO ? static_cast<QComboBox*>(GetCellWindow(column, row)) : nullptr;
}

QCheckBox* CQxGridEx::CheckCell(int column, int row) const
{
    return CellKind(column, row) == CELL_CHECK ? static_cast<QCheckBox*>(GetCellWindow(column, row)) : nullptr;
}

// Searches the cells one by one and compares the editor itself. column and row are left untouched
// when nothing matches.
bool CQxGridEx::FindCell(const QWidget* window, int& column, int& row) const
{
    for (size_t r = 0; r < m_rows.size(); ++r)
        for (const auto& [c, cell] : m_rows[r])
            if (cell.window == window) {
                column = c;
                row = int(r);
                return true;
            }
    return false;
}

// Works in viewport coordinates. In an unscrolled viewport 100 pixels high with rows of 24, row 3
// starts at 72 and is shown, while row 4 starts at 96, would end beyond the edge and is hidden. A
// column cut off at the side is hidden in the same way.
void CQxGridEx::RepositionCells()
{
    const QRect area = viewport()->rect();
    for (size_t r = 0; r < m_rows.size(); ++r) {
        for (const auto& [c, cell] : m_rows[r]) {
            const QRect rect = visualRect(model()->index(int(r), c));
            // A cell only partly in view shows no editor.
            const bool whole = rect.isValid() && area.contains(rect);
            if (whole) {
                cell.holder->setGeometry(rect);
                cell.holder->show();
            } else {
                // Hiding the focused editor would pass the focus on to another cell, and the
                // view would scroll back to that one: the grid keeps the focus instead.
                if (cell.holder->isAncestorOf(QApplication::focusWidget()) || cell.holder->hasFocus())
                    setFocus(Qt::OtherFocusReason);
                cell.holder->hide();
            }
        }
    }
}

void CQxGridEx::scrollContentsBy(int dx, int dy)
{
    // Editors follow every scroll, whether by keys, wheel or the scroll bar.
    QTableWidget::scrollContentsBy(dx, dy);
    RepositionCells();
}

void CQxGridEx::updateEditorGeometries()
{
    // The base class places the cell widgets by its own rule, so RepositionCells has to run after
    // it to have the last word.
    QTableWidget::updateEditorGeometries();
    RepositionCells();
}

// Tries just the one neighbouring cell, without wrapping or skipping: Tab in column 1 of row 2
// looks at column 2 of row 2, and the focus stays if that is no edit field. Shift+Tab may arrive
// as Key_Backtab or as Key_Tab with Shift, so both are tested before plain Tab.
bool CQxGridEx::Navigate(int column, int row, int key, Qt::KeyboardModifiers modifiers)
{
    int toColumn = column, toRow = row;
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier)))
        --toColumn;
    else if (key == Qt::Key_Tab)
        ++toColumn;
    else if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)
        ++toRow;
    else if (key == Qt::Key_Up)
        --toRow;
    else
        return false;
    QLineEdit* target = EditCell(toColumn, toRow);
    if (!target)
        return false;
    // The order matters: the target may be hidden while out of view, and a hidden widget cannot
    // take the focus. It is scrolled in, shown, and then focused.
    scrollTo(model()->index(toRow, toColumn));
    RepositionCells();
    target->setFocus(Qt::TabFocusReason);
    target->selectAll();
    return true;
}

bool CQxGridEx::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    int column = 0, row = 0;
    if (widget && FindCell(widget, column, row)) {
        if (event->type() == QEvent::KeyPress && CellKind(column, row) == CELL_EDIT) {
            auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Up:
            case Qt::Key_Down:
                // Taken here whether or not the focus can move: the dialog never sees them.
                Navigate(column, row, key->key(), key->modifiers());
                return true;
            default: break;
            }
        } else if (event->type() == QEvent::ShortcutOverride && CellKind(column, row) == CELL_EDIT) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Accepting the override claims Enter for the edit field, so it arrives as a key
                // press, handled above, instead of triggering a shortcut of the window.
                event->accept();
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonPress &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && isEnabled()) {
            if (OnCellPressed(column, row))
                return true;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

void CQxGridEx::PaintBackground()
{
    // An enabled grid is white, a disabled one the colour of a button's face.
    QPalette p = viewport()->palette();
    // The button colour is read from the grid's own palette, since the viewport's copy is the one
    // being changed here.
    const QColor colour = isEnabled() ? QColor(Qt::white) : palette().color(QPalette::Button);
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Window, colour);
    viewport()->setPalette(p);
    viewport()->setAutoFillBackground(true);
}

void CQxGridEx::changeEvent(QEvent* event)
{
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        PaintBackground();
}

} // namespace qxrot
