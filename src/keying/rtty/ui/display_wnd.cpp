/*
 * Shows a CDisplayText in a Qt widget: the text object holds the lines, the selection and the
 * scroll position, while the widget supplies fonts, cell widths, painting and input. Keys, wheel
 * and scroll bar move the text object, and OnScrolled brings the bar in line with a new position
 * and asks for a repaint. Mouse presses, double clicks and releases also go to the owner given to
 * Create. Create has to come before SetDisplayFont, which does nothing until then.
 */
#include "keying/rtty/ui/display_wnd.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/ui/qx_mem_dc.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kDisplayMenuCopy = 33227, kDisplayMenuPrint = 33228, kDisplayMenuSelectAll = 33229;

// Red sits in the lowest byte: 0x0000FF is red and 0xFF0000 is blue.
QColor displayColor(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

} // namespace

CDisplay::CDisplay(QWidget* parent) : CDisplay(parent, std::make_unique<CDisplayText>()) {}

CDisplay::CDisplay(QWidget* parent, std::unique_ptr<CDisplayText> text) : QWidget(parent), m_text(std::move(text))
{
    Init();
}

// Detaches the text object first, so it holds no pointer to a widget that is being taken apart.
CDisplay::~CDisplay() { m_text->SetView(nullptr); }

void CDisplay::Init()
{
    m_text->SetView(this);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent); // the paint covers the whole window
    setMouseTracking(true);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setRange(0, 0);
    // Setting the bar's value does not emit actionTriggered, so OnScrolled can move the bar
    // without starting another scroll.
    connect(m_scrollBar, &QScrollBar::actionTriggered, this, &CDisplay::OnScrollAction);
    QFont regular = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    SetFonts(regular);
}

bool CDisplay::Create(QWidget* owner, const QRect& rect, int id)
{
    setParent(owner);
    setObjectName(QStringLiteral("Display%1").arg(id));
    m_owner = owner;
    // The size has to be set before UpdateMetrics, which passes the height on to the text object.
    setGeometry(rect);
    m_created = true;
    UpdateMetrics();
    show();
    return true;
}

void CDisplay::SetFonts(const QFont& regular)
{
    m_fonts[DISPLAY_FONT_REGULAR] = regular;
    // Italic and bold are cleared before the other three faces are derived, so a bold font passed
    // in does not make all four bold.
    m_fonts[DISPLAY_FONT_REGULAR].setItalic(false);
    m_fonts[DISPLAY_FONT_REGULAR].setBold(false);
    m_fonts[DISPLAY_FONT_ITALIC] = m_fonts[DISPLAY_FONT_REGULAR];
    m_fonts[DISPLAY_FONT_ITALIC].setItalic(true);
    m_fonts[DISPLAY_FONT_BOLD] = m_fonts[DISPLAY_FONT_REGULAR];
    m_fonts[DISPLAY_FONT_BOLD].setBold(true);
    m_fonts[DISPLAY_FONT_BOLD_ITALIC] = m_fonts[DISPLAY_FONT_BOLD];
    m_fonts[DISPLAY_FONT_BOLD_ITALIC].setItalic(true);
    // Measured when text first needs them: a display nobody writes to (most windows at
    // the program's start) never loads its bold and italic faces.
    m_widthsMeasured = false;
    // The regular font's ascent serves as baseline for all faces, which keeps mixed runs in a row
    // level.
    m_ascent = QFontMetrics(m_fonts[DISPLAY_FONT_REGULAR]).ascent();
}

void CDisplay::MeasureCells()
{
    // Each character is measured once per font here, not at every append.
    for (int f = 0; f < 4; ++f) {
        const QFontMetrics metrics(m_fonts[f]);
        for (int c = 0; c < 256; ++c) {
            const std::string one(1, char(c));
            // Control codes, 0 among them, count as wide as a space, so a cell holding one still
            // takes up its place in the row.
            m_widths[f][c] = c < 0x20 ? metrics.horizontalAdvance(QLatin1Char(' '))
                                      : metrics.horizontalAdvance(qxui::fromLocal8(one));
        }
    }
    m_widthsMeasured = true;
}

// The scroll bar is a child lying over the right edge, so its width is not available for text.
int CDisplay::ClientWidth() const { return width() - (m_scrollBar ? m_scrollBar->width() : 0); }

void CDisplay::UpdateMetrics()
{
    const QFontMetrics metrics(m_fonts[DISPLAY_FONT_REGULAR]);
    m_text->SetMetrics(metrics.height() + metrics.leading(), metrics.averageCharWidth(), height());
}

void CDisplay::AddText(const char* text, int length, int attribute, uint32_t color, int font)
{
    m_text->AddText(text, length, attribute, color, font);
}

void CDisplay::Clear(bool redraw) { m_text->Clear(redraw); }

void CDisplay::SetDisplayFont(const char* faceName, int pointSize)
{
    if (!m_created)
        return;
    QFont regular(QString::fromLatin1(faceName ? faceName : ""));
    regular.setStyleHint(QFont::TypeWriter);
    regular.setPointSize(std::max(pointSize, 1));
    // New fonts and metrics go in before the lines are measured again, since SetFonts discards the
    // old cell widths.
    SetFonts(regular);
    UpdateMetrics();
    // A fifth of the size in whole numbers: 12 points give 2, and 4 points give 0. paintEvent
    // moves italic runs left by this much.
    m_text->SetItalicOffset(pointSize / 5);
    m_text->MeasureLinesFixed(0, m_text->ViewLine());
    update();
}

void CDisplay::ScrollLines(int n) { m_text->ScrollLines(n); }

void CDisplay::CopySelection()
{
    if (!m_text->HasSelection())
        return;
    const std::string text = m_text->CopySelection();
    // An empty copy leaves the clipboard's earlier content in place.
    if (!text.empty())
        QApplication::clipboard()->setText(qxui::fromLocal8(text));
}

void CDisplay::SelectAll() { m_text->SelectAll(); }

// The first call measures all four faces. The mask keeps the font index within 0..3, and an
// unsigned character cannot leave the table's 256 columns.
int CDisplay::CellWidth(int font, unsigned char c)
{
    if (!m_widthsMeasured)
        MeasureCells();
    return m_widths[font & 3][c];
}

void CDisplay::OnScrolled(int maximum, int page, int position)
{
    // The scroll bar of a window: range 0..maximum with a page of page lines.
    const int top = std::max(0, maximum - page + 1);
    // Qt's maximum is the highest position of the top line, while the maximum passed in is that of
    // a range which includes the page. A maximum of 99 with a page of 20 gives 0..80; a page
    // larger than the range gives 0..0.
    m_scrollBar->setRange(0, top);
    m_scrollBar->setPageStep(std::max(page, 1));
    m_scrollBar->setValue(std::clamp(position, 0, top));
    update();
}

// Qt emits actionTriggered before it takes the slider position over as the bar's value. The
// position set at the end of this method is therefore the one that stays, even if the text could
// not move the full step.
void CDisplay::OnScrollAction(int action)
{
    const int page = m_text->Page();
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: ScrollLines(-1); break;
    case QAbstractSlider::SliderSingleStepAdd: ScrollLines(1); break;
    case QAbstractSlider::SliderPageStepSub: ScrollLines(-page); break;
    case QAbstractSlider::SliderPageStepAdd: ScrollLines(page); break;
    case QAbstractSlider::SliderMove: m_text->ScrollToPosition(m_scrollBar->sliderPosition()); break;
    default: break;
    }
    // The bar shows where the text stands, not where the step alone would put it.
    m_scrollBar->setSliderPosition(std::clamp(m_text->ScrollPosition(), 0, m_scrollBar->maximum()));
}

void CDisplay::resizeEvent(QResizeEvent*)
{
    const int bar = m_scrollBar->sizeHint().width();
    // No layout manages the bar, so it has to be placed by hand at each resize.
    m_scrollBar->setGeometry(width() - bar, 0, bar, height());
    UpdateMetrics();
    update();
}

void CDisplay::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    // Home and End move by the number of lines in use, which is enough to reach either end from
    // anywhere.
    const int page = m_text->Page(), all = m_text->LinesInUse();
    switch (event->key()) {
    case Qt::Key_Control: m_text->controlDown = true; return;
    case Qt::Key_PageUp: ScrollLines(-page); return;
    case Qt::Key_PageDown: ScrollLines(page); return;
    case Qt::Key_Home: ScrollLines(-all); return;
    case Qt::Key_End: ScrollLines(all); return;
    case Qt::Key_Up: ScrollLines(-1); return;
    case Qt::Key_Down: ScrollLines(1); return;
    case Qt::Key_Insert: CopySelection(); return;
    case Qt::Key_C:
        if (control) {
            CopySelection();
            return;
        }
        break;
    case Qt::Key_A:
        if (control) {
            SelectAll();
            return;
        }
        break;
    default: break;
    }
    // QWidget leaves these keys unaccepted as a rule, and Qt then offers them to the parent. The
    // returns above keep the handled keys here.
    QWidget::keyPressEvent(event);
}

void CDisplay::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Control)
        m_text->controlDown = false;
    QWidget::keyReleaseEvent(event);
}

void CDisplay::focusInEvent(QFocusEvent*)
{
    m_hasFocus = true;
    update();
}

void CDisplay::focusOutEvent(QFocusEvent*)
{
    m_hasFocus = false;
    update();
}

// Press, double click and release share this test, so the button that starts a selection also ends
// it.
bool CDisplay::Selects(Qt::MouseButton button) const
{
    return button == Qt::LeftButton || (button == Qt::MiddleButton && m_text->middleSelects);
}

void CDisplay::PassToOwner(QMouseEvent* event)
{
    if (!m_owner)
        return;
    // The owner gets a clone, because its handling may change the accepted flag of the event still
    // in use here. sendEvent does not take ownership, so the clone is freed on return. Positions
    // stay in this display's coordinates.
    std::unique_ptr<QEvent> copy(event->clone());
    QCoreApplication::sendEvent(m_owner, copy.get());
}

void CDisplay::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Taken from the event, because the control key may have gone down or up while another window
    // had the keyboard.
    m_text->controlDown = event->modifiers() & Qt::ControlModifier;
    if (Selects(event->button()) && !m_text->controlDown)
        m_text->StartSelection(at.x(), at.y(), event->modifiers() & Qt::ShiftModifier);
    PassToOwner(event);
}

void CDisplay::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (Selects(event->button()))
        m_text->SelectWordAt(at.x(), at.y(), event->modifiers() & Qt::ControlModifier);
    PassToOwner(event);
}

void CDisplay::mouseReleaseEvent(QMouseEvent* event)
{
    if (Selects(event->button()))
        m_text->EndSelecting();
    PassToOwner(event);
}

void CDisplay::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Mouse tracking is on, so this also runs with no button held; telling a drag from a plain
    // move is left to the text object.
    m_text->DragSelection(at.x(), at.y());
}

void CDisplay::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("Copy"));
    copy->setData(kDisplayMenuCopy);
    QAction* print = menu.addAction(QStringLiteral("Print selection"));
    print->setData(kDisplayMenuPrint);
    QAction* all = menu.addAction(QStringLiteral("Select all"));
    all->setData(kDisplayMenuSelectAll);
    copy->setEnabled(m_text->HasSelection());
    print->setEnabled(m_text->HasSelection());
    // Null when the menu is closed without a choice; neither branch below runs then.
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == copy)
        CopySelection();
    else if (chosen == all)
        SelectAll();
    // "Print selection" has nothing to do here.
}

void CDisplay::wheelEvent(QWheelEvent* event)
{
    // Control and the wheel sets the owner's font size.
    if (event->modifiers() & Qt::ControlModifier) {
        event->ignore();
        return;
    }
    const QPoint angle = event->angleDelta();
    // Fine wheels and touchpads send less than 120 at a time, so the turns are summed. With 50
    // kept and 100 arriving the sum is 150: one notch is used and 30 stay for the next event.
    // Division cuts towards zero, so -150 likewise gives -1 and keeps -30.
    m_wheelDelta += angle.y() != 0 ? angle.y() : angle.x();
    const int notches = m_wheelDelta / 120;
    if (notches == 0)
        return;
    m_wheelDelta -= notches * 120;
    // Towards the user (negative) scrolls towards the end.
    if (event->modifiers() & Qt::ShiftModifier)
        ScrollLines(notches < 0 ? GetCapacity() : -GetCapacity());
    else
        ScrollLines(-notches * std::max(QApplication::wheelScrollLines(), 1));
}

QColor CDisplay::TextColor(const tagDISPLAY_LINE& line, int i) const
{
    if (m_text->paletteMode) {
        // An attribute beyond the palette shows as black.
        const size_t index = line.attribute[i];
        return displayColor(index < m_text->palette.size() ? m_text->palette[index] : 0);
    }
    return displayColor(line.color[i]);
}

QColor CDisplay::BackColor(const tagDISPLAY_LINE& line, int i) const
{
    if (m_text->paletteMode) {
        const size_t index = line.mark[i];
        // A mark beyond the palette falls back to entry 0, the background, so palette mode needs
        // at least one entry.
        return displayColor(index < m_text->palette.size() ? m_text->palette[index] : m_text->palette[0]);
    }
    return displayColor(line.backColor[i]);
}

void CDisplay::paintEvent(QPaintEvent* event)
{
    CQxMemDC dc(this, event->rect());
    QPainter& p = dc.painter();
    // Fills the whole exposed area first, including the margins no row covers, because
    // WA_OpaquePaintEvent tells Qt not to clear anything itself.
    p.fillRect(dc.rect(), displayColor(m_text->palette.empty() ? 0xFFFFFF : m_text->palette[0]));
    if (!m_text->HasBlock())
        return;
    const int lineHeight = m_text->LineHeight(), page = m_text->Page();
    const int clientWidth = ClientWidth();
    // ViewLine is the bottom row of the view. With ViewLine 5 and a page of 20 the top is -14,
    // which the ring index below brings back into range.
    const int top = m_text->ViewLine() - page + 1;
    for (int row = 0; row < page; ++row) {
        const QRect rowRect(0, 1 + row * lineHeight, clientWidth, lineHeight);
        if (!rowRect.intersects(event->rect()))
            continue;
        // The lines form a ring of DISPLAY_CAPACITY. In C++ the remainder of a negative number is
        // negative, hence the added capacity and second remainder: -1 becomes DISPLAY_CAPACITY -
        // 1.
        const tagDISPLAY_LINE& line = *m_text->Line(((top + row) % DISPLAY_CAPACITY + DISPLAY_CAPACITY) % DISPLAY_CAPACITY);
        int x = DISPLAY_LEFT;
        for (int i = 0; i < DISPLAY_COLUMNS;) {
            const QColor fore = TextColor(line, i), back = BackColor(line, i);
            const int font = line.font[i] & 3;
            // Neighbouring cells with the same face and colours are drawn as one run. Its width is
            // the sum of the cell widths, so the next run starts where the cell table puts it,
            // however Qt spaces the string.
            int j = i + 1, width = CellWidth(font, static_cast<unsigned char>(line.text[i]));
            while (j < DISPLAY_COLUMNS && (line.font[j] & 3) == font && TextColor(line, j) == fore &&
                   BackColor(line, j) == back) {
                width += CellWidth(font, static_cast<unsigned char>(line.text[j]));
                ++j;
            }
            // Keeps tall or slanted glyphs from spilling into the neighbouring rows or under the
            // scroll bar.
            p.setClipRect(rowRect);
            p.fillRect(QRect(x, rowRect.top(), width, lineHeight), back);
            p.setFont(m_fonts[font]);
            p.setPen(fore);
            const int shift = (font & DISPLAY_FONT_ITALIC) ? m_text->ItalicOffset() : 0;
            p.drawText(x - shift, rowRect.top() + m_ascent, qxui::fromLocal8(std::string(line.text + i, size_t(j - i))));
            x += width;
            i = j;
        }
    }
    // The clip of the last row drawn is still set and would cut the selection boxes.
    p.setClipping(false);
    // XOR with white inverts the pixels beneath, so a selection stands out in any colours. It has
    // to follow the rows, which would paint over it.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Right and bottom lie just outside a box, while a QRect made from two points includes both:
    // left 10 and right 20 cover pixels 10 to 19.
    for (const CDisplayText::Box& b : m_text->SelectionBoxes())
        p.fillRect(QRect(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1)), Qt::white);
}
