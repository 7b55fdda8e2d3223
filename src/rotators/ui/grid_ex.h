// CQxGridEx: a small editable table on a QTableWidget. Each cell may carry an editor (an
// edit field, a static text, a drop-down list or a check box) that sits over the cell and
// follows scrolling, hidden while its row is only partly in view. Columns keep the widths
// they were given, and the edit fields move among themselves with Tab, Shift+Tab, Enter,
// Up and Down.
#pragma once
#include <QTableWidget>
#include <map>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace qxrot {

class CQxGridEx : public QTableWidget {
    Q_OBJECT
public:
    enum CellKind { CELL_EDIT = 1, CELL_STATIC = 2, CELL_COMBO = 3, CELL_CHECK = 4 };
    // Flags of SetEditCell and SetStaticCell.
    enum : int {
        CELL_BOLD = 0x01,
        CELL_CENTRED = 0x04,
        CELL_RIGHT = 0x08,
        CELL_READONLY = 0x10,
        CELL_AS_GIVEN = 0x20,
    };

    explicit CQxGridEx(QWidget* parent = nullptr);

    void InsertColumn(const QString& title, int width);
    void AddRows(int count);
    // Each makes the cell's editor and answers 1, or 0 without change when the cell
    // already has one (or lies outside the table). An empty tooltip gives none.
    int SetEditCell(int column, int row, int flags, const QString& text, const QString& tooltip);
    int SetStaticCell(int column, int row, int flags, const QString& text, const QString& tooltip);
    int SetComboCell(int column, int row, const QString& tooltip);
    int SetCheckCell(int column, int row, bool checked, const QString& tooltip);

    // The cell's editor (the check box itself for a check cell), or null.
    QWidget* GetCellWindow(int column, int row) const;
    QLineEdit* EditCell(int column, int row) const;
    QLabel* StaticCell(int column, int row) const;
    QComboBox* ComboCell(int column, int row) const;
    QCheckBox* CheckCell(int column, int row) const;
    // True when the window is the editor of a cell.
    bool FindCell(const QWidget* window, int& column, int& row) const;
    int CellKind(int column, int row) const;
    // Places or hides every editor for the current scroll position.
    void RepositionCells();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateEditorGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    // A press on a cell's editor, before the editor sees it; true when taken.
    virtual bool OnCellPressed(int column, int row) { return false; }

private:
    struct Cell {
        int kind = 0;
        QWidget* window = nullptr; // the editor the operator uses
        QWidget* holder = nullptr; // what sits in the table's cell
    };
    int AddCell(int column, int row, int kind, QWidget* window, QWidget* holder, const QString& tooltip);
    // Moves the focus from the edit field of a cell by a key; false when it stays.
    bool Navigate(int column, int row, int key, Qt::KeyboardModifiers modifiers);
    void PaintBackground();

    std::vector<std::map<int, Cell>> m_rows;
};

} // namespace qxrot
