// List controls: a report-view list that sets cells, reads check boxes and finds the cell
// under a point; a list box whose horizontal extent follows its widest string; and a list
// of file paths, each line shortened to the list's width while the item keeps its whole
// path, shown in the tip of a shortened line.
#pragma once
#include <QListWidget>
#include <QTreeWidget>
#include <string>

class CListCtrlEx : public QTreeWidget {
    Q_OBJECT
public:
    // Extended styles the list applies: check boxes on the items inserted afterwards.
    enum { LVS_EX_CHECKBOXES = 0x4 };
    explicit CListCtrlEx(QWidget* parent = nullptr);

    // Sub-item 0 inserts a new item at that index and gives the index (-1 on failure);
    // another sub-item sets that cell of an existing item (1, or 0 when there is none).
    // state (its state-image bits: 1 unchecked, 2 checked), image and data: -1 not given.
    int SetOrInsertItem(const std::string& text, int item, int subItem, int state = -1, int image = -1,
                        long long data = -1);
    // 1 checked, 0 unchecked, -1 an item without a check box (or no item).
    int GetCheck(int item) const;
    unsigned GetExtendedStyle() const { return m_extendedStyle; }
    void SetExtendedStyle(unsigned style) { m_extendedStyle = style; }
    // The item under a point of the viewport, -1 none; column receives its column. Only the
    // visible items are looked at; a point on the line between two columns is the left one's.
    int HitTestEx(const QPoint& point, int* column = nullptr) const;
    long long GetItemData(int item) const;
    std::string GetItemText(int item, int subItem) const;

private:
    unsigned m_extendedStyle = 0;
};

class CHScrollListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CHScrollListBox(QWidget* parent = nullptr);

    int AddString(const std::string& text);
    // The count left, or -1 for an index outside the list.
    int DeleteString(int index);
    // Grows the extent to the text's width (never shrinks it).
    void UpdateExtent(const std::string& text);
    int GetHorizontalExtent() const { return m_extent; }

private:
    int widthOf(const std::string& text) const;

    int m_extent = 0;
};

class CCompactPathListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CCompactPathListBox(QWidget* parent = nullptr);

    // The index of the new line, or -1.
    int AddPath(const std::string& path);
    // -1 for an index below 0 or above the count.
    int InsertPath(int index, const std::string& path);
    void DeleteItem(int index);
    // The whole path; empty outside the list or for a line added without one.
    std::string GetPath(int index) const;
    // The first line with exactly this path after the start and round from the top up to
    // the start itself; -1 starts at the top; -1 when there is none or the start is
    // outside the list.
    int FindPath(int start, const std::string& path) const;
    // The width lines are shortened to, fixed by the first path added (0 until then).
    int DisplayWidth() const { return m_width; }
    // The tip at a point of the viewport: the whole path of a shortened line, else empty.
    QString ToolTipAt(const QPoint& point) const;

protected:
    bool viewportEvent(QEvent* event) override;

private:
    QString compactPath(const std::string& path);

    int m_width = 0;
};
