// A row of folder tabs hanging from a line at the control's top, as worksheet tabs: each
// tab a trapezoid with slanted sides overlapping its neighbours, the current one in front
// and joined to the page above it. Windows with pages (radio, rate sheet, rotators) fill
// it with names and switch pages on its click signal.
#pragma once
#include <QPolygon>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

struct FolderTabItem {
    QString text;
    QRect rect;       // x, 0, text width + 20, tab height
    QPolygon outline; // the four corners of the trapezoid
    bool disabled = false;
};

class CFolderTabCtrl;

// What a click reports to the owner: the control, its id, code 1, and the tab hit
// (index -1 and no item when the click hit no enabled tab).
struct FolderTabNotify {
    CFolderTabCtrl* window = nullptr;
    int controlId = 0;
    int code = 1;
    int index = -1;
    const FolderTabItem* item = nullptr;
};

class CFolderTabCtrl : public QWidget {
    Q_OBJECT
public:
    // Tab style bit 0: the control's right, bottom and left edges are drawn too.
    static constexpr unsigned FTS_FULLBORDER = 0x1;
    static constexpr int kTabPadding = 20; // added to the text width
    static constexpr int kTabOverlap = 8;  // each tab slides under the previous one by this
    static constexpr uint32_t kHotColor = 0x60C0FF; // COLORREF RGB(255, 192, 96)

    explicit CFolderTabCtrl(QWidget* parent = nullptr);
    ~CFolderTabCtrl() override;

    // Places the control in its parent (geometry from the rectangle), keeps the id and the
    // tab style, and makes the tabs' font.
    virtual bool Create(unsigned style, const QRect& rect, QWidget* parent, int controlId,
                        unsigned tabStyle = 0);
    // One tab per line (lines separated by '\n'), then the layout.
    virtual void SetTabs(const QString& text);
    // The string table's text of the id through SetTabs; false when there is none.
    virtual bool LoadTabs(unsigned stringId);

    // Appends a tab without laying the tabs out again.
    int AddItem(const QString& text);
    // An id below 0x10000 is the string table's text of that id.
    int AddItem(unsigned stringId);

    int SelectTab(int index);
    int GetSelectedTab() const { return m_current; }
    void SetTabColor(uint32_t colorref);
    void DisableTab(int index, bool disabled);
    const FolderTabItem* GetItem(int index) const;
    int GetItemCount() const { return static_cast<int>(m_tabs.size()); }
    int GetDesiredWidth() const { return m_desiredWidth; }
    int GetControlId() const { return m_controlId; }
    int GetHotTab() const { return m_hotTab; }

    // -2 outside the control, else the first enabled tab holding the point, else -1.
    int HitTest(const QPoint& point) const;
    void RecomputeLayout();

signals:
    void tabClicked(const FolderTabNotify& notify);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void drawTab(QPainter& p, int index, bool current) const;
    void repaintTab(int index);
    int tabHeight() const;

    std::vector<FolderTabItem> m_tabs;
    unsigned m_tabStyle = 0;
    int m_controlId = 0;
    int m_current = 0;
    int m_desiredWidth = 0;
    QColor m_pageColor;
    QColor m_currentTextColor;
    bool m_mouseInside = false;
    int m_hotTab = -1;
};
