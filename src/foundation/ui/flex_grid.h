// The editable table of the message editors and the frequency-offsets dialog: a grid with
// one optional fixed row (titles) and one optional fixed column (labels), chosen cells
// edited in place in an upper-case edit box laid over the cell, child windows and check
// boxes that follow their cells as the grid scrolls, and one switch for editing as a whole.
// The owner fills the cells, marks the editable ones and reads the texts back.
//
// Cells are addressed as the owner sees the grid: row 0 and column 0 are the fixed ones
// when there are fixed rows and columns; the fixed row and column are the table's header
// sections. Widths and rectangles are pixels in the grid's own coordinates.
#pragma once
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QTableWidget>

#include <cstdint>
#include <map>
#include <string>

class CBitmapCheckStatic;
class CQXFlexGrid;

// The cell editor: letters come out upper case; Enter writes the cell, Escape empties it,
// losing the focus writes it too.
class CEditGrid : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kControlId = 24000;

    explicit CEditGrid(CQXFlexGrid* grid);
    // Writes an open edit into its cell, as Enter would, a moment later.
    void CommitIfVisible();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void finishEdit(bool giveFocusBack);

    CQXFlexGrid* m_grid;
};

class CQXFlexGrid : public QTableWidget {
    Q_OBJECT
public:
    // Kinds of cell rectangle: the cell, the cell widened for a drop-down list, the cell
    // inset for the editor.
    enum { CELL_RECT = 1, CELL_RECT_DROPDOWN = 2, CELL_RECT_EDITOR = 3 };
    static constexpr int kRowHeightTwips = 300;

    explicit CQXFlexGrid(QWidget* parent = nullptr);
    ~CQXFlexGrid() override;

    // The grid's own surface, in the owner's row and column numbers.
    void SetRows(int rows);
    int GetRows() const { return rowCount() + m_fixedRows; }
    void SetCols(int cols);
    int GetCols() const { return columnCount() + m_fixedCols; }
    void SetFixedRows(int fixed); // 0 or 1
    int GetFixedRows() const { return m_fixedRows; }
    void SetFixedCols(int fixed); // 0 or 1
    int GetFixedCols() const { return m_fixedCols; }
    void SetRow(int row);
    int GetRow() const;
    void SetCol(int col);
    int GetCol() const;
    QString GetText() const; // the current cell's
    void SetText(const QString& text);
    QString GetTextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);

    void SetColWidth(int column, int pixels);
    int GetColWidth(int column) const;
    // Room for count characters of the grid's font.
    void SetColWidthChars(int column, int count);
    int GetRowHeight(int row) const;
    // Pixel positions in the grid's coordinates, as the cells lie now (scrolled).
    int GetColPos(int column) const;
    int GetRowPos(int row) const;

    void SetCellMark(int column, int row, bool on);
    bool IsCellMarked(int column, int row) const;
    // Child windows and check boxes that sit on cells; the grid places and shows them.
    void SetCellWindow(int column, int row, QWidget* window);
    void SetCellCheck(int column, int row, CBitmapCheckStatic* check);
    CBitmapCheckStatic* GetCellCheck(int column, int row) const;

    void EnableEditing(bool on);
    bool IsEditingEnabled() const { return m_editing; }
    // The grid window's screen rectangle at the size that shows every row and column.
    QRect GetIdealRect() const;
    QRect GetCellRect(int column, int row, int kind) const;

    void StartEdit();
    void PlaceCellWindows();
    CEditGrid* Editor() const { return m_editor; }

    static std::string CellKey(int column, int row);

signals:
    // A click on a cell, after the grid's own handling.
    void cellClick(int column, int row);

protected:
    void OnClick(const QModelIndex& index);
    void OnScroll();
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class CEditGrid;
    QTableWidgetItem* cellItem(int row, int col, bool create);
    void applyColAlignment(int col);
    int twipsPerPixelX() const;
    int twipsPerPixelY() const;

    int m_fixedRows = 1;
    int m_fixedCols = 1;
    bool m_editing = true;
    std::map<std::string, bool> m_markedCells;
    std::map<std::string, QWidget*> m_cellWindows;
    std::map<std::string, CBitmapCheckStatic*> m_cellChecks;
    std::map<int, Qt::Alignment> m_colAlignment;
    QString m_cornerText;
    CEditGrid* m_editor = nullptr;
};
