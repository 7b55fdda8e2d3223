// What a person would see cut or misplaced in a window, read from its widget tree with
// each widget's own font: a label, button, check box or spin box whose text is wider than
// the room it has, a heading or table cell narrower than its text, a widget that runs out
// of its parent, and a window whose caption cannot fit its title bar.
#pragma once
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace qxtest {

// Room a title bar keeps for its icon and buttons, beside the caption.
constexpr int kTitleBarButtons = 110;

inline std::string widgetName(const QWidget* w)
{
    std::string name = w->metaObject()->className();
    if (!w->objectName().isEmpty())
        name += "#" + w->objectName().toStdString();
    return name;
}

// A text as drawn: the mnemonic '&' is not shown, "&&" is one '&'.
inline QString shownText(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The widest line of a text in a font.
inline int textWidth(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// A widget inside a scrolled viewport may lie outside it: it is scrolled to.
inline bool scrolled(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
            return true;
    return false;
}

// "what: why" for everything cut or misplaced in the window.
inline std::vector<std::string> layoutFaults(QWidget* window)
{
    std::vector<std::string> faults;
    auto fault = [&](const QWidget* w, const QString& text, const std::string& why) {
        faults.push_back(widgetName(w) + " \"" + text.left(40).toStdString() + "\": " + why);
    };
    auto wider = [](int need, int have) { return std::to_string(need) + " px of text in " + std::to_string(have) + " px"; };

    const QString title = window->windowTitle();
    const QFontMetrics titleFont(QApplication::font());
    if (!title.isEmpty() && window->isWindow() && !window->inherits("QMenu") &&
        titleFont.horizontalAdvance(title) + kTitleBarButtons > window->width())
        fault(window, title, "caption: " + wider(titleFont.horizontalAdvance(title) + kTitleBarButtons, window->width()));
    // Qt centres a dialog over its parent; any other window the program does not place
    // opens wherever the window manager puts it.
    if (window->isWindow() && !window->inherits("QDialog") && !window->inherits("QMenu") &&
        !window->testAttribute(Qt::WA_Moved))
        fault(window, title, "not placed by the program");
    if (window->isWindow())
        if (QScreen* screen = window->screen()) {
            const QRect area = screen->availableGeometry();
            const QRect r = window->frameGeometry();
            if (!area.contains(r))
                fault(window, title, "off the screen's free area: " + std::to_string(r.width()) + "x" +
                                         std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
                                         std::to_string(r.y()));
        }

    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        const QWidget* parent = w->parentWidget();
        if (!scrolled(w) && parent && !parent->rect().contains(w->geometry()) && !w->inherits("QFocusFrame") &&
            w->width() > 0 && w->height() > 0)
            fault(w, QString(), "runs out of its parent " + widgetName(parent));
        const QFontMetrics fm = w->fontMetrics();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()) || label->text().isEmpty())
                continue;
            const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                               -label->margin());
            const QString text = label->buddy() ? shownText(label->text()) : label->text();
            if (label->wordWrap()) {
                // A word longer than the line is not broken: it runs past the edge.
                int word = 0;
                for (const QString& part : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                    word = std::max(word, fm.horizontalAdvance(part));
                if (word > room.width())
                    fault(w, text, "a word of " + wider(word, room.width()));
                else if (label->heightForWidth(label->width()) > label->height() + 1)
                    fault(w, text, "wrapped text needs " + std::to_string(label->heightForWidth(label->width())) +
                                       " px of height in " + std::to_string(label->height()));
            } else if (textWidth(fm, text) > room.width()) {
                fault(w, text, wider(textWidth(fm, text), room.width()));
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            const QString text = shownText(button->text());
            if (text.isEmpty())
                continue;
            int need = textWidth(fm, text);
            QStyle* style = button->style();
            if (qobject_cast<QCheckBox*>(w))
                need += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                        style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
            else if (qobject_cast<QRadioButton*>(w))
                need += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                        style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
            else if (qobject_cast<QPushButton*>(w))
                need += 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
            if (!button->icon().isNull())
                need += button->iconSize().width() + 4;
            if (need > button->width())
                fault(w, text, wider(need, button->width()));
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            const QLineEdit* edit = spin->findChild<QLineEdit*>();
            const QString text = spin->text();
            // The edit's text keeps two pixels of frame and margin on each side.
            if (edit && !text.isEmpty() && fm.horizontalAdvance(text) + 4 > edit->width())
                fault(w, text, wider(fm.horizontalAdvance(text) + 4, edit->width()));
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            for (QHeaderView* header : view->findChildren<QHeaderView*>()) {
                if (!header->isVisibleTo(window) || header->orientation() != Qt::Horizontal || !header->model())
                    continue;
                const QFontMetrics hf = header->fontMetrics();
                const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
                for (int s = 0; s < header->count(); ++s) {
                    if (header->isSectionHidden(s) || header->sectionSize(s) == 0)
                        continue;
                    const QString text = header->model()->headerData(s, Qt::Horizontal).toString();
                    // A last column stretched to the view's edge may end under its scroll bar.
                    if (!text.isEmpty() && textWidth(hf, text) + margin > header->sectionSize(s))
                        fault(header, text, "heading " + wider(textWidth(hf, text) + margin, header->sectionSize(s)));
                }
            }
            // A table's fixed labels (its rows' names), not the data of a list that grows.
            if (auto* table = qobject_cast<QTableWidget*>(view); table && table->rowCount() <= 40) {
                const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
                for (int r = 0; r < table->rowCount(); ++r)
                    for (int c = 0; c < table->columnCount(); ++c) {
                        const QTableWidgetItem* cell = table->item(r, c);
                        if (!cell || table->isColumnHidden(c) || cell->text().isEmpty())
                            continue;
                        const QFont font = cell->data(Qt::FontRole).isValid() ? cell->font() : table->font();
                        const int need = textWidth(QFontMetrics(font), cell->text()) + margin;
                        if (need > table->columnWidth(c))
                            fault(table, cell->text(), "cell " + wider(need, table->columnWidth(c)));
                    }
            }
        }
    }
    return faults;
}

// A dialog stands centred over the window it was opened from (the main window, or the
// dialog it came from), as far as the screen's free area lets it: "" when it does. The
// room kept for a title bar above a window not yet framed is allowed for.
inline std::string centringFault(const QWidget* dialog)
{
    const QWidget* over = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!over || !dialog->isWindow() || !over->isVisible())
        return {};
    QRect want(QPoint(), dialog->frameGeometry().size());
    want.moveCenter(over->frameGeometry().center());
    if (const QScreen* screen = dialog->screen()) {
        const QRect area = screen->availableGeometry();
        want.moveLeft(std::max(area.left(), std::min(want.left(), area.right() + 1 - want.width())));
        want.moveTop(std::max(area.top(), std::min(want.top(), area.bottom() + 1 - want.height())));
    }
    const QPoint off = dialog->frameGeometry().center() - want.center();
    const int slack = 2 * QFontMetrics(QApplication::font()).height() + 8;
    if (std::abs(off.x()) <= slack && std::abs(off.y()) <= slack)
        return {};
    auto at = [](const QRect& r) { return std::to_string(r.x()) + "," + std::to_string(r.y()); };
    return "at " + at(dialog->frameGeometry()) + ", not centred over \"" + over->windowTitle().toStdString() +
           "\" (" + at(want) + ")";
}

// "title WxH at x,y" of a window.
inline std::string placed(const QWidget* w)
{
    const QRect r = w->geometry();
    return "\"" + w->windowTitle().toStdString() + "\" " + std::to_string(r.width()) + "x" + std::to_string(r.height()) +
           " at " + std::to_string(r.x()) + "," + std::to_string(r.y());
}

// Windows whose rectangles (in their common parent) cover each other.
inline std::vector<std::string> overlaps(const std::vector<QWidget*>& windows)
{
    std::vector<std::string> faults;
    for (size_t i = 0; i < windows.size(); ++i)
        for (size_t j = i + 1; j < windows.size(); ++j)
            if (windows[i]->geometry().intersects(windows[j]->geometry()))
                faults.push_back(placed(windows[i]) + " covers " + placed(windows[j]));
    return faults;
}

} // namespace qxtest
