/*
 * Keeps a log of coloured text in a ring of fixed-width lines and lets the operator scroll,
 * select, copy and print it. AddText fills the line at m_line and moves on to the next, reusing
 * the oldest once the ring is full. Scrolling and painting count lines by age, with 0 the oldest,
 * whereas the selection is stored as ring cells, line times COLUMNS plus column, so that it stays
 * on its text as lines are added. OrderedSelection turns it into age order for painting, copying
 * and printing. Text is held as one cp1252 byte per column and converted only on its way out.
 */
#include "rotators/ui/rot_display.h"

#include "platform/text_encoding.h"
#include "rotators/ui/rot_colours.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>
#include <cctype>
#include <cstring>

namespace qxrot {

namespace {

// Used by both paintEvent and CellAt; the two must agree or clicks would land beside the
// character.
constexpr int kLeftMargin = 2;
// The title every printout carries.
const char* const kDocumentTitle = "qxRotators log";

QString fromText(const char* text, size_t length)
{
    return QString::fromStdString(platform::cp1252ToUtf8(std::string_view(text, length)));
}

// Takes an unsigned char because std::isalnum is undefined for negative values, which a plain char
// above 0x7F may give. With printable set, a word is a run of non-blank characters, so punctuation
// belongs to it.
bool isWordChar(unsigned char c, bool printable)
{
    if (printable)
        return c > ' ' && c != 0x7F;
    return std::isalnum(c) || c == '_';
}

} // namespace

CDisplay::CDisplay(QWidget* parent) : QAbstractScrollArea(parent), m_ring(LINES)
{
    for (Line& line : m_ring)
        Blank(line);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    Measure();
}

void CDisplay::Blank(Line& line)
{
    line.firstColour = line.secondColour = 0;
    line.firstRun = 0;
    // Lines have no terminating zero; unused columns are spaces, which painting skips and copying
    // trims at the end.
    std::memset(line.text, ' ', COLUMNS);
}

int CDisplay::Oldest() const
{
    // m_inUse counts the line being filled too. With m_line 2 and 3 lines in use the oldest is 0;
    // with a full ring it is the line after m_line. Adding LINES keeps the dividend from going
    // negative.
    return (m_line - m_inUse + 1 + LINES) % LINES;
}

bool CDisplay::ShowsNewest() const
{
    return m_firstShown + m_fit >= m_inUse;
}

void CDisplay::SetFont(const QFont& font)
{
    setFont(font);
    Measure();
    // A new font can change how many lines fit, so a move by zero brings m_firstShown back into
    // range.
    ScrollLines(0);
    viewport()->update();
}

// The lower bound of 1 keeps the divisions by width and height here and in CellAt valid, and m_fit
// usable in a very small window.
void CDisplay::Measure()
{
    QFontMetrics metrics(font());
    m_charWidth = std::max(1, metrics.averageCharWidth());
    m_lineHeight = std::max(1, metrics.height() + metrics.leading());
    m_fit = std::max(1, viewport()->height() / m_lineHeight);
    UpdateScrollBar();
}

void CDisplay::UpdateScrollBar()
{
    QScrollBar* bar = verticalScrollBar();
    // setRange may clamp the bar's old value and report it, and scrollContentsBy would then
    // overwrite m_firstShown before it is handed to the bar below.
    const QSignalBlocker block(bar);
    bar->setRange(0, std::max(0, m_inUse - m_fit));
    bar->setPageStep(m_fit);
    bar->setSingleStep(1);
    bar->setValue(m_firstShown);
}

// Stops at length or at a zero byte, whichever comes first. Text without a final newline leaves
// the line open, and the next call goes on at m_column.
void CDisplay::AddText(const char* text, int length, uint32_t colour)
{
    if (!text)
        return;
    // Asked before any line is added, since each new line raises m_inUse. The view follows new
    // text only if the newest line was in view; otherwise the operator's place is kept.
    const bool follow = ShowsNewest();
    for (int i = 0; i < length && text[i];) {
        // One piece: up to a newline or the end of the line.
        Line& line = m_ring[m_line];
        if (m_column == 0) {
            Blank(line);
            line.firstColour = line.secondColour = colour;
            line.firstRun = 0;
        } else if (colour != line.firstColour) {
            // A line has one colour boundary: columns below firstRun use firstColour, the rest
            // secondColour. Five characters in one colour followed by text in another give
            // firstRun 5.
            line.secondColour = colour;
            line.firstRun = m_column;
        }
        int n = 0;
        while (i + n < length && text[i + n] && text[i + n] != '\n' && m_column + n < COLUMNS)
            ++n;
        std::memcpy(line.text + m_column, text + i, size_t(n));
        i += n;
        // A newline right behind a piece that fills the line is taken together with it, so a text
        // of exactly COLUMNS characters and a newline moves on by one line, not two.
        const bool newline = i < length && text[i] == '\n';
        if (newline)
            ++i;
        if (newline || m_column + n >= COLUMNS) {
            m_line = (m_line + 1) % LINES;
            Blank(m_ring[m_line]);
            m_column = 0;
            // In a full ring the oldest line is lost and the age of each remaining line drops by
            // one, so m_firstShown drops too and the same text stays in view.
            if (m_inUse < LINES)
                ++m_inUse;
            else
                m_firstShown = std::max(0, m_firstShown - 1);
            if (follow)
                m_firstShown = std::max(0, m_inUse - m_fit);
        } else {
            m_column += n;
        }
    }
    UpdateScrollBar();
    viewport()->update();
}

void CDisplay::ScrollLines(int n)
{
    m_firstShown = std::clamp(m_firstShown + n, 0, std::max(0, m_inUse - m_fit));
    UpdateScrollBar();
    viewport()->update();
}

// The way from the scroll bar to the view; ScrollLines goes the other way. The bar's value is
// taken as it is, so the distances are not needed.
void CDisplay::scrollContentsBy(int, int)
{
    m_firstShown = verticalScrollBar()->value();
    viewport()->update();
}

void CDisplay::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    const bool follow = ShowsNewest();
    Measure();
    if (follow)
        m_firstShown = std::max(0, m_inUse - m_fit);
    ScrollLines(0);
}

// Once the ring has wrapped, a higher ring index may hold an older line, so the ends can be
// compared only by age. The result runs from from up to but not including to; equal values mean no
// selection.
void CDisplay::OrderedSelection(int& from, int& to) const
{
    from = AgeOf(m_selStart / COLUMNS) * COLUMNS + m_selStart % COLUMNS;
    to = AgeOf(m_selEnd / COLUMNS) * COLUMNS + m_selEnd % COLUMNS;
    if (from > to)
        std::swap(from, to);
}

void CDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::white);
    painter.setFont(font());
    QFontMetrics metrics(font());
    int from = 0, to = 0;
    OrderedSelection(from, to);
    const bool showSelection = hasFocus() && from != to;
    // Goes one row beyond m_fit to draw the line that is cut off at the bottom edge.
    for (int row = 0; row <= m_fit && m_firstShown + row < m_inUse; ++row) {
        const int age = m_firstShown + row;
        const Line& line = m_ring[RingOf(age)];
        const int y = row * m_lineHeight;
        for (int column = 0; column < COLUMNS; ++column) {
            const int cell = age * COLUMNS + column;
            const bool selected = showSelection && cell >= from && cell < to;
            QColor ink = rotColour(column < line.firstRun ? line.firstColour : line.secondColour);
            const QRect box(kLeftMargin + column * m_charWidth, y, m_charWidth, m_lineHeight);
            if (selected) {
                painter.fillRect(box, Qt::black);
                ink = QColor(255 - ink.red(), 255 - ink.green(), 255 - ink.blue());
                // White ink inverts to black and would vanish on the black box, so it is drawn
                // white.
                if (ink == Qt::black)
                    ink = Qt::white;
            }
            if (line.text[column] == ' ')
                continue;
            painter.setPen(ink);
            // Characters are drawn one at a time in boxes of equal width, so columns line up even
            // in a proportional font and CellAt can find them by division.
            painter.drawText(box.x(), y + metrics.ascent(), fromText(line.text + column, 1));
        }
    }
}

// A point outside the text gives the nearest shown column and a line in use, so a drag beyond the
// edge still yields a valid cell. The upper bound needs at least one line in use.
int CDisplay::CellAt(const QPoint& point) const
{
    const int column = std::clamp((point.x() - kLeftMargin) / m_charWidth, 0, COLUMNS - 1);
    const int age = std::clamp(m_firstShown + point.y() / m_lineHeight, 0, m_inUse - 1);
    return RingOf(age) * COLUMNS + column;
}

void CDisplay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    setFocus();
    const int cell = CellAt(event->position().toPoint());
    // Shift keeps the old start and moves only the end. A plain click makes both ends equal, which
    // clears the selection.
    if (!(event->modifiers() & Qt::ShiftModifier))
        m_selStart = cell;
    m_selEnd = cell;
    m_selecting = true;
    viewport()->update();
}

void CDisplay::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_selecting || !(event->buttons() & Qt::LeftButton))
        return;
    m_selEnd = CellAt(event->position().toPoint());
    viewport()->update();
}

void CDisplay::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_selecting = false;
}

// Selects the word under the pointer, or with Ctrl the whole run of non-blank characters. start is
// the first character and end lies one past the last: in "Az 120", a double click on the 2 gives 3
// and 6. A click on a character outside any word leaves the selection as it was.
void CDisplay::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int cell = CellAt(event->position().toPoint());
    const Line& line = m_ring[cell / COLUMNS];
    const bool printable = event->modifiers() & Qt::ControlModifier;
    int start = cell % COLUMNS, end = start;
    if (!isWordChar(static_cast<unsigned char>(line.text[start]), printable))
        return;
    while (start > 0 && isWordChar(static_cast<unsigned char>(line.text[start - 1]), printable))
        --start;
    while (end < COLUMNS && isWordChar(static_cast<unsigned char>(line.text[end]), printable))
        ++end;
    m_selStart = (cell / COLUMNS) * COLUMNS + start;
    m_selEnd = (cell / COLUMNS) * COLUMNS + end;
    // Movement with the button still down would otherwise drag the end away from the word.
    m_selecting = false;
    viewport()->update();
}

void CDisplay::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up: ScrollLines(-1); return;
    case Qt::Key_Down: ScrollLines(1); return;
    case Qt::Key_PageUp: ScrollLines(-m_fit); return;
    case Qt::Key_PageDown: ScrollLines(m_fit); return;
    // LINES is at least as large as any scroll range, so the clamp in ScrollLines stops exactly at
    // the first or last position.
    case Qt::Key_Home: ScrollLines(-LINES); return;
    case Qt::Key_End: ScrollLines(LINES); return;
    case Qt::Key_Insert:
        if (ctrl)
            CopySelection();
        return;
    case Qt::Key_C:
        if (ctrl) {
            CopySelection();
            return;
        }
        break;
    case Qt::Key_A:
        if (ctrl) {
            SelectAll();
            return;
        }
        break;
    case Qt::Key_P:
        if (ctrl) {
            PrintSelection();
            return;
        }
        break;
    case Qt::Key_Menu: return;
    default: break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// The default handler ignores the event, which would pass it on to the parent widget; this empty
// one ends it here.
void CDisplay::contextMenuEvent(QContextMenuEvent*) {}

void CDisplay::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The selection is painted only while the display has the focus, so gaining or losing it needs
    // a repaint.
    viewport()->update();
}

void CDisplay::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void CDisplay::SelectAll()
{
    m_selStart = Oldest() * COLUMNS;
    // The end is exclusive, yet no text is lost: AddText leaves a line as soon as it is full, so
    // the last column of m_line is blank.
    m_selEnd = m_line * COLUMNS + COLUMNS - 1;
    viewport()->update();
}

// Takes ages, not ring lines, and does not check them; toColumn is exclusive.
void CDisplay::Select(int fromAge, int fromColumn, int toAge, int toColumn)
{
    m_selStart = RingOf(fromAge) * COLUMNS + fromColumn;
    m_selEnd = RingOf(toAge) * COLUMNS + toColumn;
    viewport()->update();
}

std::string CDisplay::LineText(int age) const
{
    const Line& line = m_ring[RingOf(age)];
    std::string text(line.text, COLUMNS);
    // For a blank line find_last_not_of gives npos, and npos + 1 is 0, so the whole text is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

uint32_t CDisplay::LineFirstColour(int age) const { return m_ring[RingOf(age)].firstColour; }
uint32_t CDisplay::LineSecondColour(int age) const { return m_ring[RingOf(age)].secondColour; }
int CDisplay::LineFirstRun(int age) const { return m_ring[RingOf(age)].firstRun; }

// A selection within one line gives the bare text, such as "120". One over several lines ends each
// line with CR LF, the last included. Trailing spaces are dropped from each piece.
std::string CDisplay::SelectionText() const
{
    int from = 0, to = 0;
    OrderedSelection(from, to);
    if (from == to)
        return {};
    std::string out;
    const int firstAge = from / COLUMNS, lastAge = to / COLUMNS;
    for (int age = firstAge; age <= lastAge; ++age) {
        const Line& line = m_ring[RingOf(age)];
        const int start = age == firstAge ? from % COLUMNS : 0;
        const int end = age == lastAge ? to % COLUMNS : COLUMNS;
        std::string piece(line.text + start, size_t(std::max(0, end - start)));
        piece.erase(piece.find_last_not_of(' ') + 1);
        out += piece;
        if (firstAge != lastAge)
            out += "\r\n";
    }
    return out;
}

void CDisplay::CopySelection()
{
    const std::string text = SelectionText();
    // An empty selection leaves the clipboard's contents alone.
    if (text.empty())
        return;
    QApplication::clipboard()->setText(QString::fromStdString(platform::cp1252ToUtf8(text)));
}

// Prints to the given printer, or asks with a dialog when it is null. False means an empty
// selection, a cancelled dialog or a printer that could not be started.
bool CDisplay::PrintSelection(QPrinter* printer)
{
    int from = 0, to = 0;
    OrderedSelection(from, to);
    if (from == to)
        return false;
    // Declared outside the branch because printer may point to it until the end of the method.
    QPrinter own;
    if (!printer) {
        QPrintDialog dialog(&own, this);
        dialog.setMinMax(1, 1);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        printer = &own;
    }
    printer->setDocName(QString::fromLatin1(kDocumentTitle));
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    QFont textFont = font();
    const QRect page = painter.viewport();
    painter.setFont(textFont);
    QFontMetrics metrics(painter.font());
    const int lineHeight = metrics.height();
    const int margin = page.width() / 20;
    const QString caption = window() ? window()->windowTitle() : QString();
    const QString title = QString::fromLatin1(kDocumentTitle) + QStringLiteral(" - ") + caption;
    // The C locale gives English day and month names whatever the system's language.
    const QString date = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("dddd, MMMM dd, yyyy - HH:mm"));
    int pageNumber = 1;
    // Draws title, footer and rules, and returns the y of the first text line. It reads pageNumber
    // by reference, so the number must be raised before the call.
    auto frame = [&] {
        painter.setPen(Qt::black);
        painter.drawText(QRect(margin, margin, page.width() - 2 * margin, lineHeight), Qt::AlignHCenter, title);
        painter.drawLine(margin, margin + lineHeight + 2, page.width() - margin, margin + lineHeight + 2);
        const int footer = page.height() - margin - lineHeight;
        painter.drawLine(margin, footer - 2, page.width() - margin, footer - 2);
        painter.drawText(QRect(margin, footer, page.width() - 2 * margin, lineHeight), Qt::AlignLeft, date);
        painter.drawText(QRect(margin, footer, page.width() - 2 * margin, lineHeight), Qt::AlignRight,
                         QStringLiteral("Page %1").arg(pageNumber));
        return margin + 2 * lineHeight + 4;
    };
    int y = frame();
    const int bottom = page.height() - margin - 2 * lineHeight - 4;
    const int firstAge = from / COLUMNS, lastAge = to / COLUMNS;
    for (int age = firstAge; age <= lastAge; ++age) {
        const Line& line = m_ring[RingOf(age)];
        const int start = age == firstAge ? from % COLUMNS : 0;
        const int end = age == lastAge ? to % COLUMNS : COLUMNS;
        if (y + lineHeight > bottom) {
            printer->newPage();
            ++pageNumber;
            y = frame();
        }
        // frame leaves the pen black, so the colour is set again for each line.
        painter.setPen(rotColour(line.firstColour));
        painter.drawText(margin, y + metrics.ascent(), fromText(line.text + start, size_t(std::max(0, end - start))));
        y += lineHeight;
    }
    painter.end();
    return true;
}

} // namespace qxrot
