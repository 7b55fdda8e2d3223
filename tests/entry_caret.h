// Where the entry window shows its caret and where the next letter lands, both read from
// the window's pixels: the caret as what changes when the window loses the keys (it draws
// its caret only while it has them), the letter as what a key changes with the caret
// hidden. A caret left at an old place (another row, another size) stands apart from the
// letter, so a test sees what the operator would.
#pragma once
#include "ui_wait.h"

#include <QImage>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

namespace qxtest {

// The box of the pixels that differ between two pictures of the same window; empty when
// none do.
inline QRect changedBox(const QImage& a, const QImage& b)
{
    QRect box;
    if (a.size() != b.size())
        return QRect(QPoint(0, 0), a.size());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The caret as painted: the pixels that change when the entry window gives up the keys.
inline QRect paintedCaret(QWidget* entry)
{
    entry->activateWindow();
    entry->setFocus();
    settle(50);
    const QImage shown = entry->grab().toImage();
    entry->clearFocus();
    settle(50);
    const QImage hidden = entry->grab().toImage();
    entry->setFocus();
    settle(50);
    return changedBox(shown, hidden);
}

// The caret stands where the letter typed next is painted: in the same row, at its cell.
// The letter is typed (and left in the entry line).
inline void expectCaretWhereTheNextLetterLands(QWidget* entry, char letter, int lineHeight, int charWidth,
                                               const std::string& when)
{
    const QRect caret = paintedCaret(entry);
    ASSERT_FALSE(caret.isEmpty()) << when << ": no caret painted";
    entry->clearFocus();
    settle(50);
    const QImage before = entry->grab().toImage();
    QTest::keyClick(entry, letter);
    settle(50);
    const QRect typed = changedBox(before, entry->grab().toImage());
    entry->setFocus();
    ASSERT_FALSE(typed.isEmpty()) << when << ": the letter was not painted";
    EXPECT_LE(std::abs(caret.left() - typed.left()), charWidth / 2 + 1)
        << when << ": caret at x " << caret.left() << ", letter at x " << typed.left();
    // The caret (a block or a line under the letter) lies within the letter's line.
    EXPECT_GE(caret.top(), typed.top() - lineHeight / 2) << when << ": caret at y " << caret.top()
                                                          << ", letter from y " << typed.top() << " to " << typed.bottom();
    EXPECT_LE(caret.bottom(), typed.bottom() + lineHeight / 2)
        << when << ": caret at y " << caret.top() << ", letter from y " << typed.top() << " to " << typed.bottom();
}

} // namespace qxtest
