/*
 * Edits band-by-output masks as a grid of tick images. The masks in each list's m_masks are the
 * data and the cells just picture them, so a change goes to the mask first and then to paintCell.
 * Init reads the settings into the pages band by band, a left click flips one bit through
 * ToggleCell, and Save writes the masks back. Rows are added in band order, so a row's number plus
 * SO2R_MATRIX_FIRST_BAND is its band. Tab names must be inserted before Init, which reads them
 * once.
 */
#include "control/so2r/ui/matrix_tab_ctrl.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

constexpr int kCellWidth = 25, kCellHeight = 16;
constexpr int kLabelWidth = 62, kOutputWidth = 27;
const QColor kListBackground(193, 211, 251);

// The four cell images: empty and ticked on white (odd rows), on a tint (even rows).
const QPixmap& cellImage(int image)
{
    // Made on the first call and not at program start, because a QPixmap needs the application
    // object to exist.
    static const std::array<QPixmap, 4> images = [] {
        std::array<QPixmap, 4> out;
        for (int i = 0; i < 4; ++i) {
            QPixmap p(kCellWidth, kCellHeight);
            p.fill(i < 2 ? QColor(255, 255, 255) : QColor(222, 231, 252));
            QPainter painter(&p);
            const QRect box(7, 2, 11, 11);
            painter.setPen(QColor(96, 96, 96));
            painter.setBrush(QColor(255, 255, 255));
            painter.drawRect(box);
            // Odd images carry the tick, so adding 1 to an empty image's index gives its ticked
            // twin; paintCell counts on this.
            if (i % 2) {
                QPen pen(QColor(0, 0, 160));
                pen.setWidth(2);
                painter.setPen(pen);
                painter.drawLine(box.left() + 2, box.top() + 5, box.left() + 4, box.top() + 8);
                painter.drawLine(box.left() + 4, box.top() + 8, box.left() + 9, box.top() + 2);
            }
            out[size_t(i)] = p;
        }
        return out;
    }();
    return images[size_t(image)];
}

} // namespace

CMatrixListCtrl::CMatrixListCtrl(QWidget* parent) : QTableWidget(parent)
{
    setObjectName(QString::number(CMatrixDlg::IDC_LIST));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setShowGrid(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(kCellHeight + 2);
    // Fixed widths: the header takes no drags.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, kListBackground);
    setPalette(p);
}

// Must run before the first AddRow: items can be placed only in columns that exist.
void CMatrixListCtrl::SetupColumns(const std::string& heading)
{
    setColumnCount(COLUMNS);
    QStringList headings{QString(), QString::fromLatin1(heading.c_str())};
    for (int n = 1; n <= SO2R_MATRIX_OUTPUTS; ++n)
        headings << QString::number(n);
    setHorizontalHeaderLabels(headings);
    horizontalHeaderItem(COLUMN_LABEL)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Column 0 stays empty and hidden, but it still counts: the label is column 1 and bit n sits
    // in column n + 2.
    setColumnWidth(0, 0);
    setColumnHidden(0, true);
    const int headingWidth = horizontalHeader()->fontMetrics().horizontalAdvance(headings[COLUMN_LABEL]) +
                             2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    setColumnWidth(COLUMN_LABEL, std::max(kLabelWidth, headingWidth));
    for (int c = COLUMN_FIRST_OUTPUT; c < COLUMNS; ++c)
        setColumnWidth(c, kOutputWidth);
}

// The row number is the count of masks before this one, so table rows and m_masks stay in step.
// The mask is stored before the cells are painted because paintCell reads it from m_masks.
void CMatrixListCtrl::AddRow(const std::string& label, uint16_t mask)
{
    const int row = int(m_masks.size());
    m_masks.push_back(mask);
    setRowCount(row + 1);
    setItem(row, 0, new QTableWidgetItem());
    auto* text = new QTableWidgetItem(QString::fromLatin1(label.c_str()));
    text->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setItem(row, COLUMN_LABEL, text);
    // The band's name whole, in whatever font the list has.
    const int need = fontMetrics().horizontalAdvance(text->text()) +
                     2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    // The column only grows here, so a short band name does not cut a longer one added earlier.
    if (columnWidth(COLUMN_LABEL) < need)
        setColumnWidth(COLUMN_LABEL, need);
    for (int bit = 0; bit < SO2R_MATRIX_OUTPUTS; ++bit)
        paintCell(row, bit);
}

// Masks and rows go together; otherwise the next AddRow would number its row from stale masks.
void CMatrixListCtrl::Clear()
{
    m_masks.clear();
    setRowCount(0);
}

// A row outside the grid answers 0, meaning no outputs, so callers need no range check.
uint16_t CMatrixListCtrl::GetMask(int row) const
{
    return row >= 0 && row < int(m_masks.size()) ? m_masks[size_t(row)] : 0;
}

// Example: row 0 with mask 0x0005 and bit 2 gives on = 1 and image 2 + 1 = 3, the tick on a tint,
// in column 4. The row must exist in m_masks; this is not checked here.
void CMatrixListCtrl::paintCell(int row, int bit)
{
    const bool on = (m_masks[size_t(row)] >> bit) & 1;
    // Rows count from 0: the first row takes the tinted images.
    const int image = (row % 2 ? 0 : 2) + (on ? 1 : 0);
    QTableWidgetItem* cell = item(row, COLUMN_FIRST_OUTPUT + bit);
    // The first paint makes the item, which the table then owns; later toggles reuse it.
    if (!cell) {
        cell = new QTableWidgetItem();
        setItem(row, COLUMN_FIRST_OUTPUT + bit, cell);
    }
    cell->setData(Qt::DecorationRole, cellImage(image));
    cell->setData(Qt::UserRole, on);
}

// Example: a click in column 5 is bit 3, so mask 0x0009 becomes 0x0001 and a second click restores
// it. The label column lies below COLUMN_FIRST_OUTPUT and is ignored.
void CMatrixListCtrl::ToggleCell(int row, int column)
{
    if (row < 0 || row >= int(m_masks.size()) || column < COLUMN_FIRST_OUTPUT || column >= COLUMNS)
        return;
    const int bit = column - COLUMN_FIRST_OUTPUT;
    m_masks[size_t(row)] ^= uint16_t(1u << bit);
    paintCell(row, bit);
}

void CMatrixListCtrl::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    QTableWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && at.isValid())
        ToggleCell(at.row(), at.column());
}

CMatrixDlg::CMatrixDlg(QWidget* parent) : QWidget(parent), m_list(new CMatrixListCtrl(this))
{
    auto* layout = new QVBoxLayout(this);
    // No margins: fitGrid adds room for frames but none for a page layout.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
}

CMatrixTabCtrl::CMatrixTabCtrl(QWidget* parent) : QTabWidget(parent)
{
    // The page a tab click shows takes the keyboard.
    connect(this, &QTabWidget::tabBarClicked, this, [this](int index) {
        if (CMatrixDlg* page = Page(index))
            page->List()->setFocus();
    });
    // Pages are made up to the maximum, whatever the device, so Page() gives a real page for any
    // index in range, even before Init.
    for (CMatrixDlg*& page : m_pages) {
        page = new CMatrixDlg(this);
        page->hide(); // a page joins the tabs only when its device uses it
    }
}

// An unknown device kind leaves the page count at 0, so no tab appears and CopyPage and ResetPage
// refuse any index.
void CMatrixTabCtrl::Init(int deviceKind)
{
    const tagSO2R_MATRIX_LAYOUT* layout = SO2R_getMatrixLayout(deviceKind);
    if (!layout)
        return;
    m_pageCount = layout->pages;
    m_prefix = layout->prefix;
    for (int i = 0; i < m_pageCount; ++i) {
        // Names match pages by the order of the InsertItem calls; a page without one gets an empty
        // tab text.
        const std::string label = i < int(m_labels.size()) ? m_labels[size_t(i)] : std::string();
        addTab(m_pages[size_t(i)], QString::fromLatin1(label.c_str()));
        m_pages[size_t(i)]->SetupColumns(layout->heading);
    }
    // One settings row holds a band's masks for the device's pages together, hence bands outside
    // and pages inside. The array is zeroed per band so nothing carries over from the band before.
    for (int band = SO2R_MATRIX_FIRST_BAND; band <= SO2R_MATRIX_LAST_BAND; ++band) {
        uint16_t masks[SO2R_MATRIX_MAX_PAGES] = {};
        SO2R_readMatrixRow(m_prefix.c_str(), band, m_pageCount, masks);
        for (int i = 0; i < m_pageCount; ++i)
            m_pages[size_t(i)]->AddRow(SO2R_getMatrixBandLabel(band), masks[i]);
    }
    setCurrentIndex(0);
    fitGrid();
}

void CMatrixTabCtrl::showEvent(QShowEvent* event)
{
    // The fonts are final once shown: the band names are measured again as drawn.
    for (int i = 0; i < m_pageCount; ++i) {
        CMatrixListCtrl* list = m_pages[size_t(i)]->List();
        const int width = list->columnWidth(CMatrixListCtrl::COLUMN_LABEL);
        list->resizeColumnToContents(CMatrixListCtrl::COLUMN_LABEL);
        // Fitting to the contents may also shrink the column, so the wider value wins: 70 before
        // and 58 after stays 70.
        list->setColumnWidth(CMatrixListCtrl::COLUMN_LABEL,
                             std::max(width, list->columnWidth(CMatrixListCtrl::COLUMN_LABEL)));
    }
    fitGrid();
    QTabWidget::showEvent(event);
}

// Page 0 stands for the others, since they share heading, band names and row count. Call it after
// the rows are added, because the vertical header's length is the sum of the row heights, even
// while hidden.
void CMatrixTabCtrl::fitGrid()
{
    // The tabs show the whole grid: its fixed columns and every band's row under the
    // heading, in the list's font and the style's frames.
    const CMatrixListCtrl* list = m_pages[0]->List();
    const int frame = 2 * list->frameWidth() + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) + 4;
    setMinimumSize(list->horizontalHeader()->length() + frame,
                   list->horizontalHeader()->sizeHint().height() + list->verticalHeader()->length() +
                       tabBar()->sizeHint().height() + frame);
}

void CMatrixTabCtrl::Save()
{
    for (int row = 0; row < SO2R_MATRIX_ROWS; ++row) {
        uint16_t masks[SO2R_MATRIX_MAX_PAGES] = {};
        for (int i = 0; i < m_pageCount; ++i)
            masks[i] = m_pages[size_t(i)]->GetMask(row);
        SO2R_writeMatrixRow(m_prefix.c_str(), SO2R_MATRIX_FIRST_BAND + row, m_pageCount, masks);
    }
}

// Copying a page onto itself has to be refused: Clear would empty the source before its masks are
// read, and the rows would come back as 0.
void CMatrixTabCtrl::CopyPage(int from, int to)
{
    if (from < 0 || from >= m_pageCount || to < 0 || to >= m_pageCount || from == to)
        return;
    CMatrixDlg* source = m_pages[size_t(from)];
    CMatrixDlg* target = m_pages[size_t(to)];
    target->Clear();
    for (int row = 0; row < SO2R_MATRIX_ROWS; ++row)
        target->AddRow(SO2R_getMatrixBandLabel(SO2R_MATRIX_FIRST_BAND + row), source->GetMask(row));
}

// The rows are put back with mask 0 rather than just cleared, so the grid keeps its bands and can
// still be clicked.
void CMatrixTabCtrl::ResetPage(int page)
{
    if (page < 0 || page >= m_pageCount)
        return;
    m_pages[size_t(page)]->Clear();
    for (int row = 0; row < SO2R_MATRIX_ROWS; ++row)
        m_pages[size_t(page)]->AddRow(SO2R_getMatrixBandLabel(SO2R_MATRIX_FIRST_BAND + row), 0);
}
