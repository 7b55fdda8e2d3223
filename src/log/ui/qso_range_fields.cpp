/*
 * Gives range dialogs their shared behaviour as free functions that keep no state of their own. A
 * dialog calls checkList() to build a list, fillBands() or fillModes() to load it and
 * checkedData() to read it on OK; stepNumber() belongs in its key filter and checkRange() ahead of
 * accepting. Each filled item carries its band or mode value as user data, and that value, not the
 * row, is what comes out.
 */
#include "log/ui/qso_range_fields.h"

#include "foundation/ui/qt_platform.h"
#include "log/operators.h"
#include "platform/message_box.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace qsorange {

bool stepNumber(QLineEdit* edit, const QKeyEvent* key, int count)
{
    int step = 0;
    switch (key->key()) {
    case Qt::Key_PageUp: step = 10; break;
    case Qt::Key_PageDown: step = -10; break;
    case Qt::Key_Up: step = 1; break;
    case Qt::Key_Down: step = -1; break;
    default: return false;
    }
    // With an empty log the key is still consumed but changes nothing. Going on would give
    // std::clamp an upper bound below its lower one, which is undefined.
    if (count < 1)
        return true;
    // Empty text reads as 0, so Up gives 1 and Page Down, at -10, is raised to 1. With 100 QSOs,
    // Page Up from 95 stops at 100.
    const int value = std::clamp(edit->text().toInt() + step, 1, count);
    edit->setText(QString::number(value));
    edit->selectAll();
    return true;
}

int checkRange(QLineEdit* first, QLineEdit* last, int count)
{
    const int a = first->text().toInt(), b = last->text().toInt();
    QLineEdit* fault = nullptr;
    // A reversed range is blamed on the first edit: with 100 QSOs, 10 to 5 marks first and 10 to
    // 200 marks last.
    if (a < 1 || a > count || b < a)
        fault = first;
    else if (b < 1 || b > count)
        fault = last;
    if (!fault)
        return 0;
    platform::messageBox(OPERATOR_checkReplaceRange(a, b, count), "Quoxtera", platform::MB_ICONERROR);
    fault->setFocus();
    fault->selectAll();
    return -1;
}

QGroupBox* checkList(QWidget* parent, const QString& title, int listId, int buttonId, QListWidget** list,
                     std::function<QWidget*()> focusAfter)
{
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QGridLayout(group);
    auto* l = new QListWidget(group);
    l->setObjectName(QString::number(listId));
    layout->addWidget(l, 0, 0, 1, 3);
    static const char* const kActions[3] = {"All", "None", "Invert"};
    for (int a = 0; a < 3; ++a) {
        auto* button = new QPushButton(QString::fromLatin1(kActions[a]), group);
        button->setObjectName(QString::number(buttonId + a));
        button->setAutoDefault(false);
        layout->addWidget(button, 1, a);
        // focusAfter is copied into the handler and called at each click, so the widget it returns
        // need not exist yet when the list is built.
        QObject::connect(button, &QPushButton::clicked, group, [l, a, focusAfter] {
            for (int row = 0; row < l->count(); ++row) {
                QListWidgetItem* item = l->item(row);
                // Button 0 checks every row, 1 clears every row and 2 turns each row over.
                const bool on = a == 0 || (a == 2 && item->checkState() != Qt::Checked);
                item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            }
            if (QWidget* w = focusAfter())
                w->setFocus();
        });
    }
    *list = l;
    return group;
}

std::vector<int> checkedData(const QListWidget* list)
{
    std::vector<int> out;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->checkState() == Qt::Checked)
            out.push_back(list->item(row)->data(Qt::UserRole).toInt());
    return out;
}

namespace {
void fill(QListWidget* list, bool bands)
{
    list->clear();
    for (int position = 0;; ++position) {
        const int value = bands ? RULES_getBand(position) : RULES_getMode(position);
        if (value < 0)
            break;
        // Skipped entries make row and position differ, which is why the value is stored in the
        // item.
        if ((bands ? RULES_isContestBand(value) : RULES_isContestMode(value)) == 0)
            continue;
        const char* name = bands ? RULES_getBandName(value) : RULES_getModeTextOf(value, -1);
        auto* item = new QListWidgetItem(qxui::fromLocal8(name ? name : ""), list);
        item->setData(Qt::UserRole, value);
        // Qt draws a check box only for an item that has a check state, so without this line the
        // row would show none.
        item->setCheckState(Qt::Unchecked);
    }
}
} // namespace

void fillBands(QListWidget* list) { fill(list, true); }
void fillModes(QListWidget* list) { fill(list, false); }

} // namespace qsorange
