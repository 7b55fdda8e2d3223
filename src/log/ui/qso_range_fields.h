// What the QSO correction dialogs share: a pair of QSO-number edits that Page Up/Down and
// Up/Down step through the log, the range check that refuses a bad range on the edit at
// fault, and the band and mode check lists with their All, None and Invert buttons.
#pragma once
#include <QString>

#include <functional>
#include <vector>

class QDialog;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;
class QGroupBox;

namespace qsorange {

// Steps the number in the edit for a Page Up/Down (10) or Up/Down (1) key, kept within
// 1..count, and selects its text; false for any other key.
bool stepNumber(QLineEdit* edit, const QKeyEvent* key, int count);

// 0 when first..last lies in 1..count; else shows the range message in an error box,
// focuses the edit at fault with its text selected and returns -1.
int checkRange(QLineEdit* first, QLineEdit* last, int count);

// A titled check list with its three buttons (ids buttonId, +1, +2); the buttons hand the
// focus to focusAfter.
QGroupBox* checkList(QWidget* parent, const QString& title, int listId, int buttonId, QListWidget** list,
                     std::function<QWidget*()> focusAfter);
// The item data of the checked items.
std::vector<int> checkedData(const QListWidget* list);
// Fills the lists with the contest's bands and modes (item data: the band or mode index).
void fillBands(QListWidget* list);
void fillModes(QListWidget* list);

} // namespace qsorange
