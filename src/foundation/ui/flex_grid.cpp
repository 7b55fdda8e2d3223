/*
 * Puts the owner's row and column numbers on top of a QTableWidget whose headers serve as the
 * fixed row and column, so positions are shifted by m_fixedRows and m_fixedCols on the way in and
 * out. A click reaches OnClick, which opens the one shared editor over a marked cell or toggles a
 * check box and then emits cellClick; the editor writes back through SetText into the current
 * cell. Marks, child windows and check boxes live in maps beside the table's items, keyed by cell.
 * Registering a window or box does not place it: PlaceCellWindows does, after a scroll, a resize,
 * a dragged header or a call from the owner.
 */
#include "foundation/ui/flex_grid.h"

#include "foundation/ui/edit_controls.h"
#include "foundation/ui/static_controls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include <cstdio>

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kIdealRectMargin = 6;

QColor flexGridButtonFace() { return QApplication::palette().color(QPalette::Active, QPalette::Button); }

} // namespace

// ---------------------------------------------------------------------------------------
// The cell editor

CEditGrid::CEditGrid(CQXFlexGrid* grid) : QLineEdit(grid->viewport()), m_grid(grid)
{
    setObjectName(QStringLiteral("CEditGrid"));
    setValidator(new CUpperCaseValidator(this));
    setFrame(false);
    setGeometry(10, 10, 90, 1);
    // A child that is not hidden explicitly would appear together with the grid. The geometry
    // above is a placeholder, as StartEdit sets the real one before showing the editor.
    hide();
}

// The write is queued, so it runs after the caller has finished. Visibility is tested again at
// that point because the edit may have ended in the meantime, and with this as the context object
// the call is dropped if the editor is destroyed first.
void CEditGrid::CommitIfVisible()
{
    if (!isVisible())
        return;
    QMetaObject::invokeMethod(
        this, [this] {
            if (isVisible())
                finishEdit(true);
        },
        Qt::QueuedConnection);
}

// Ends an edit for Enter, Escape, loss of focus and the queued commit alike. The editor does not
// remember its cell: SetText writes into whichever cell is current now. giveFocusBack is false
// when the focus has already gone to another widget, which must keep it.
void CEditGrid::finishEdit(bool giveFocusBack)
{
    if (!isVisible())
        return;
    // Hiding a focused editor moves the focus, which comes back here: the text is written
    // once, before the editor goes.
    const QString text = this->text();
    m_grid->SetText(text);
    hide();
    if (giveFocusBack)
        m_grid->setFocus(Qt::OtherFocusReason);
    m_grid->viewport()->update();
}

void CEditGrid::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        finishEdit(true);
        return;
    case Qt::Key_Escape:
        clear();
        finishEdit(true);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The editor's own keys: neither the grid nor the dialog moves on them.
        event->accept();
        return;
    default:
        QLineEdit::keyPressEvent(event);
        // Accepted even if the line edit had no use for them: an ignored key travels up to the
        // grid and could move its current cell, the one finishEdit writes into.
        if (event->key() == Qt::Key_Home || event->key() == Qt::Key_End || event->key() == Qt::Key_Left ||
            event->key() == Qt::Key_Right)
            event->accept();
    }
}

// Releases stop here whether or not the line edit used them, so they do not travel up to the grid
// or the dialog.
void CEditGrid::keyReleaseEvent(QKeyEvent* event)
{
    QLineEdit::keyReleaseEvent(event);
    event->accept();
}

void CEditGrid::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A pop-up menu of the editor itself does not end the edit.
    if (event->reason() != Qt::PopupFocusReason)
        finishEdit(false);
}

// ---------------------------------------------------------------------------------------
// The grid

CQXFlexGrid::CQXFlexGrid(QWidget* parent) : QTableWidget(parent)
{
    // Qt's own item editors stay closed to clicks and keys; editing goes through CEditGrid.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Scrolling by whole items keeps the first visible row and column flush with the viewport's
    // edge, which the test in PlaceCellWindows relies on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    // With the default fixed row and column the owner sees a grid of 2 by 2.
    setRowCount(1);
    setColumnCount(1);

    // Every row, the fixed one included, is 300 twips high.
    const int rowHeight = kRowHeightTwips / twipsPerPixelY();
    // Set before the default size, which a larger minimum from the style could otherwise raise.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setFixedHeight(rowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);

    // Created before the scroll bars are connected, because OnScroll uses m_editor without a
    // check.
    m_editor = new CEditGrid(this);
    QFont editorFont = font();
    m_editor->setFont(editorFont);

    connect(this, &QAbstractItemView::clicked, this, &CQXFlexGrid::OnClick);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &CQXFlexGrid::OnScroll);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CQXFlexGrid::OnScroll);
    // A row or column dragged to a new size moves the cells after it.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PlaceCellWindows(); });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this] { PlaceCellWindows(); });
}

CQXFlexGrid::~CQXFlexGrid() = default;

// Integer division: 96 dpi gives 1440 / 96 = 15 twips to a pixel and rows of 300 / 15 = 20 pixels;
// 120 dpi gives 12 and 25. The inner max prevents a division by zero, the outer one keeps the
// result usable as a divisor.
int CQXFlexGrid::twipsPerPixelX() const { return std::max(1, kTwipsPerInch / std::max(1, logicalDpiX())); }
int CQXFlexGrid::twipsPerPixelY() const { return std::max(1, kTwipsPerInch / std::max(1, logicalDpiY())); }

// Column first, unlike the (row, col) order of the text methods: column 2, row 5 becomes "2 5".
// PlaceCellWindows parses the key back in the same order, so the two must change together.
std::string CQXFlexGrid::CellKey(int column, int row)
{
    char key[32];
    std::snprintf(key, sizeof key, "%d %d", column, row);
    return key;
}

// The count includes the fixed row: with one fixed row, SetRows(5) makes four table rows.
void CQXFlexGrid::SetRows(int rows) { setRowCount(std::max(0, rows - m_fixedRows)); }
void CQXFlexGrid::SetCols(int cols)
{
    setColumnCount(std::max(0, cols - m_fixedCols));
    for (const auto& [col, alignment] : m_colAlignment)
        applyColAlignment(col);
}

void CQXFlexGrid::SetFixedRows(int fixed)
{
    // The total is read before m_fixedRows changes, since GetRows adds it in. A grid of 5 rows
    // thus stays at 5 when the fixed row is turned off: the table goes from 4 rows to 5.
    const int rows = GetRows();
    m_fixedRows = fixed > 0 ? 1 : 0;
    horizontalHeader()->setVisible(m_fixedRows > 0);
    SetRows(std::max(rows, m_fixedRows));
}

void CQXFlexGrid::SetFixedCols(int fixed)
{
    const int cols = GetCols();
    m_fixedCols = fixed > 0 ? 1 : 0;
    verticalHeader()->setVisible(m_fixedCols > 0);
    SetCols(std::max(cols, m_fixedCols));
}

void CQXFlexGrid::SetRow(int row)
{
    // setCurrentCell needs both indexes to be valid, so the other one is kept, or taken as 0 while
    // no cell is current. SetRow and SetCol can therefore be called in either order on a fresh
    // grid.
    const int col = currentColumn() >= 0 ? currentColumn() : 0;
    setCurrentCell(row - m_fixedRows, col);
}
int CQXFlexGrid::GetRow() const { return currentRow() < 0 ? -1 : currentRow() + m_fixedRows; }

void CQXFlexGrid::SetCol(int col)
{
    const int row = currentRow() >= 0 ? currentRow() : 0;
    setCurrentCell(row, col - m_fixedCols);
}
int CQXFlexGrid::GetCol() const { return currentColumn() < 0 ? -1 : currentColumn() + m_fixedCols; }

// With no current cell the row and column are -1, which reads as an empty string here and is
// ignored by SetText.
QString CQXFlexGrid::GetText() const { return GetTextMatrix(GetRow(), GetCol()); }
void CQXFlexGrid::SetText(const QString& text) { SetTextMatrix(GetRow(), GetCol(), text); }

// Returns null for the fixed row and column and for positions outside the table. Items come into
// being on the first write, and the table owns them from setItem on. A new item takes its column's
// alignment here, because applyColAlignment reaches just the items that exist already.
QTableWidgetItem* CQXFlexGrid::cellItem(int row, int col, bool create)
{
    const int r = row - m_fixedRows, c = col - m_fixedCols;
    if (r < 0 || c < 0 || r >= rowCount() || c >= columnCount())
        return nullptr;
    QTableWidgetItem* it = item(r, c);
    if (!it && create) {
        it = new QTableWidgetItem;
        const auto alignment = m_colAlignment.find(col);
        if (alignment != m_colAlignment.end())
            it->setTextAlignment(alignment->second);
        setItem(r, c, it);
    }
    return it;
}

QString CQXFlexGrid::GetTextMatrix(int row, int col) const
{
    if (row < 0 || col < 0)
        return {};
    // The corner is tested first, as it would also pass both header tests below. Positions past
    // the end need no check: the item lookups give null there, which reads as an empty string.
    if (row < m_fixedRows && col < m_fixedCols)
        return m_cornerText;
    if (row < m_fixedRows) {
        const QTableWidgetItem* it = horizontalHeaderItem(col - m_fixedCols);
        return it ? it->text() : QString();
    }
    if (col < m_fixedCols) {
        const QTableWidgetItem* it = verticalHeaderItem(row - m_fixedRows);
        return it ? it->text() : QString();
    }
    const QTableWidgetItem* it = const_cast<CQXFlexGrid*>(this)->cellItem(row, col, false);
    return it ? it->text() : QString();
}

void CQXFlexGrid::SetTextMatrix(int row, int col, const QString& text)
{
    if (row < 0 || col < 0 || row >= GetRows() || col >= GetCols())
        return;
    // No header section stands for the corner, so its text is kept in a member.
    if (row < m_fixedRows && col < m_fixedCols) {
        m_cornerText = text;
        return;
    }
    if (row < m_fixedRows || col < m_fixedCols) {
        const bool titles = row < m_fixedRows;
        const int index = titles ? col - m_fixedCols : row - m_fixedRows;
        QTableWidgetItem* it = titles ? horizontalHeaderItem(index) : verticalHeaderItem(index);
        if (!it) {
            it = new QTableWidgetItem;
            if (titles)
                setHorizontalHeaderItem(index, it);
            else
                setVerticalHeaderItem(index, it);
        }
        it->setText(text);
        return;
    }
    // The range check at the top and the header branch above leave only table cells here, so
    // cellItem cannot return null.
    cellItem(row, col, true)->setText(text);
}

void CQXFlexGrid::SetColWidth(int column, int pixels)
{
    // The control keeps widths in twips: a width survives the round trip the owner saw.
    const int twips = pixels * twipsPerPixelX();
    const int width = twips / twipsPerPixelX();
    if (column < m_fixedCols)
        verticalHeader()->setFixedWidth(width);
    else if (column - m_fixedCols < columnCount())
        setColumnWidth(column - m_fixedCols, width);
}

int CQXFlexGrid::GetColWidth(int column) const
{
    // isVisible is false while the grid itself is not shown, so the fixed column measures 0 until
    // then. GetRowHeight treats the fixed row the same way.
    if (column < m_fixedCols)
        return verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
    return columnWidth(column - m_fixedCols);
}

void CQXFlexGrid::SetColWidthChars(int column, int count)
{
    SetColWidth(column, count * QFontMetrics(font()).averageCharWidth());
}

int CQXFlexGrid::GetRowHeight(int row) const
{
    if (row < m_fixedRows)
        return horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
    return rowHeight(row - m_fixedRows);
}

int CQXFlexGrid::GetColPos(int column) const
{
    if (column < m_fixedCols)
        return verticalHeader()->x();
    // columnViewportPosition already has the scroll offset taken off; adding the viewport's
    // position turns it into grid coordinates. A column scrolled off to the left gives a value
    // below viewport()->x().
    return viewport()->x() + columnViewportPosition(column - m_fixedCols);
}

int CQXFlexGrid::GetRowPos(int row) const
{
    if (row < m_fixedRows)
        return horizontalHeader()->y();
    return viewport()->y() + rowViewportPosition(row - m_fixedRows);
}

// For a cell at (50, 20), 80 wide and 20 high, the corners are (50, 20) to (129, 39) for the cell,
// (49, 19) to (130, 140) for the drop-down and (53, 23) to (127, 37) for the editor. An unknown
// kind gives a null rectangle.
QRect CQXFlexGrid::GetCellRect(int column, int row, int kind) const
{
    const int left = GetColPos(column), top = GetRowPos(row);
    const int width = GetColWidth(column), height = GetRowHeight(row);
    // Corners as (left, top, right, bottom) with the right and bottom on the last pixel.
    auto corners = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); };
    switch (kind) {
    case CELL_RECT:
        return corners(left, top, left + width - 1, top + height - 1);
    case CELL_RECT_DROPDOWN:
        return corners(left - 1, top - 1, left + width, top + height + 100);
    case CELL_RECT_EDITOR:
        return corners(left + 3, top + 3, left + width - 3, top + height - 3);
    default:
        return {};
    }
}

void CQXFlexGrid::applyColAlignment(int col)
{
    const auto alignment = m_colAlignment.find(col);
    if (alignment == m_colAlignment.end() || col < m_fixedCols)
        return;
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem* it = item(r, col - m_fixedCols))
            it->setTextAlignment(alignment->second);
}

// Marking one cell left-aligns its whole column, present items now and later ones through
// cellItem. Removing the mark leaves that alignment in place.
void CQXFlexGrid::SetCellMark(int column, int row, bool on)
{
    const std::string key = CellKey(column, row);
    if (on) {
        m_markedCells[key] = true;
        m_colAlignment[column] = Qt::AlignLeft | Qt::AlignVCenter;
        applyColAlignment(column);
    } else {
        m_markedCells.erase(key);
    }
}

bool CQXFlexGrid::IsCellMarked(int column, int row) const { return m_markedCells.count(CellKey(column, row)) != 0; }

// The map holds a plain pointer that EnableEditing and PlaceCellWindows use, so a window must be
// unregistered before it is deleted elsewhere. Passing null just forgets the window: it is neither
// hidden nor deleted.
void CQXFlexGrid::SetCellWindow(int column, int row, QWidget* window)
{
    const std::string key = CellKey(column, row);
    if (!window) {
        m_cellWindows.erase(key);
        return;
    }
    // Changing the parent hides a widget, so it stays out of sight until PlaceCellWindows shows
    // it.
    window->setParent(viewport());
    window->setEnabled(m_editing);
    m_cellWindows[key] = window;
}

void CQXFlexGrid::SetCellCheck(int column, int row, CBitmapCheckStatic* check)
{
    const std::string key = CellKey(column, row);
    if (!check) {
        m_cellChecks.erase(key);
        return;
    }
    check->setParent(viewport());
    // A click on the box is a click on its cell: the grid toggles it.
    check->setAttribute(Qt::WA_TransparentForMouseEvents);
    check->SetEnabled(m_editing ? 1 : 0);
    m_cellChecks[key] = check;
}

CBitmapCheckStatic* CQXFlexGrid::GetCellCheck(int column, int row) const
{
    const auto it = m_cellChecks.find(CellKey(column, row));
    return it == m_cellChecks.end() ? nullptr : it->second;
}

void CQXFlexGrid::EnableEditing(bool on)
{
    m_editing = on;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, on ? QColor(Qt::white) : flexGridButtonFace());
    setPalette(pal);
    for (const auto& [key, window] : m_cellWindows)
        window->setEnabled(on);
    for (const auto& [key, check] : m_cellChecks)
        check->SetEnabled(on ? 1 : 0);
    viewport()->update();
}

QRect CQXFlexGrid::GetIdealRect() const
{
    // Before the grid is first shown its headers and viewport are not placed yet: place
    // them now, so the owner can size the window from the answer. Measured as the grid lies
    // unscrolled, so the answer does not move with the scroll bars.
    auto* self = const_cast<CQXFlexGrid*>(this);
    self->ensurePolished();
    self->updateGeometries();
    const int lastCol = GetCols() - 1, lastRow = GetRows() - 1;
    // sectionPosition ignores scrolling, where GetColPos would follow it. With the viewport at x
    // 61, the last column starting at 200 and 80 wide, right is 341 and the answer is 347 wide
    // with the margin. A grid with nothing beyond its fixed column ends at the header instead.
    int right = lastCol < m_fixedCols ? GetColPos(lastCol) + GetColWidth(lastCol)
                                      : viewport()->x() + horizontalHeader()->sectionPosition(lastCol - m_fixedCols) +
                                            GetColWidth(lastCol);
    int bottom = lastRow < m_fixedRows ? GetRowPos(lastRow) + GetRowHeight(lastRow)
                                       : viewport()->y() + verticalHeader()->sectionPosition(lastRow - m_fixedRows) +
                                             GetRowHeight(lastRow);
    right = std::max(0, right);
    bottom = std::max(0, bottom);
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    return QRect(origin, QSize(right + kIdealRectMargin, bottom + kIdealRectMargin));
}

void CQXFlexGrid::OnClick(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const int column = index.column() + m_fixedCols, row = index.row() + m_fixedRows;
    if (m_editing) {
        // StartEdit works on the current cell, which the table has already moved to the clicked
        // one. An editor that is still open is left alone, so that its typed text is not replaced.
        if (IsCellMarked(column, row) && !m_editor->isVisible())
            StartEdit();
        if (CBitmapCheckStatic* check = GetCellCheck(column, row))
            check->SetCheck(check->GetCheck() ? 0 : 1);
    }
    // Emitted last, and with editing off too, so the owner's handler finds a check box in its new
    // state.
    emit cellClick(column, row);
}

void CQXFlexGrid::StartEdit()
{
    const int column = GetCol(), row = GetRow();
    if (!IsCellMarked(column, row))
        return;
    m_editor->setText(GetText());
    const QRect cell = GetCellRect(column, row, CELL_RECT_EDITOR);
    // The rectangle is in grid coordinates but the editor is a child of the viewport, so the
    // viewport's position is taken off.
    m_editor->setGeometry(cell.translated(-viewport()->pos()));
    m_editor->show();
    m_editor->raise();
    m_editor->setFocus(Qt::OtherFocusReason);
    m_editor->selectAll(); // the caret ends at the text's end, in view
}

void CQXFlexGrid::PlaceCellWindows()
{
    // Windows on cells that lie under the titles or the labels hide.
    const int fixedWidth = viewport()->x() - 1;
    // The pixel taken off here and above admits drop-down rectangles, which start one pixel before
    // their cell: with the viewport at x 61, a window on the first visible column starts at 60 and
    // must still pass.
    const int fixedHeight = viewport()->y() - 1;
    const QPoint origin = viewport()->pos();
    auto place = [&](QWidget* window, const QRect& rect) {
        // Cells beyond the right or bottom edge pass as well; the viewport clips their windows.
        if (rect.top() >= fixedHeight && rect.left() >= fixedWidth) {
            window->setGeometry(rect.translated(-origin));
            window->show();
        } else {
            window->hide();
        }
    };
    auto cellOf = [](const std::string& key, int* column, int* row) {
        return std::sscanf(key.c_str(), "%d %d", column, row) == 2;
    };
    for (const auto& [key, window] : m_cellWindows) {
        int column = 0, row = 0;
        if (!cellOf(key, &column, &row))
            continue;
        // The drop-down rectangle reaches 100 pixels below the cell for the list; a Qt
        // drop-down opens its own list, so the window itself keeps to the cell's height.
        QRect rect = GetCellRect(column, row, CELL_RECT_DROPDOWN);
        // The rectangle starts one pixel above the cell, so this ends it one pixel below: a
        // 20-pixel row gives a window 22 pixels high.
        rect.setBottom(rect.top() + GetRowHeight(row) + 1);
        place(window, rect);
    }
    for (const auto& [key, check] : m_cellChecks) {
        int column = 0, row = 0;
        if (cellOf(key, &column, &row))
            place(check, GetCellRect(column, row, CELL_RECT));
    }
    viewport()->update();
}

void CQXFlexGrid::OnScroll()
{
    PlaceCellWindows();
    // The open editor does not follow its cell; it is closed and its text written.
    m_editor->CommitIfVisible();
}

void CQXFlexGrid::resizeEvent(QResizeEvent* event)
{
    // The base class goes first because the cell positions are read from the headers and viewport
    // it lays out.
    QTableWidget::resizeEvent(event);
    PlaceCellWindows();
}
