/*
 * Completes typed text from the combo's own entries. A key press passes the event filter first,
 * which notes whether it deletes; the textEdited signal that follows then either skips one
 * completion or selects the first match. List picks and completions share m_selected, so typing
 * reports only a change of entry.
 */
#include "log/ui/combo_completion.h"

#include <QKeyEvent>
#include <QLineEdit>

CComboCompletion::CComboCompletion(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // the completion below is the one wanted
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CComboCompletion::complete);
    connect(this, &QComboBox::activated, this, [this](int index) {
        m_selected = index;
        emit selectionChanged(index);
    });
}

bool CComboCompletion::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        m_suspended = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    }
    return QComboBox::eventFilter(watched, event);
}

void CComboCompletion::complete(const QString& typed)
{
    if (m_suspended) {
        m_suspended = false;
        return;
    }
    int found = -1;
    if (!typed.isEmpty())
        for (int i = 0; i < count() && found < 0; ++i)
            if (itemText(i).startsWith(typed, Qt::CaseInsensitive))
                found = i;
    if (found >= 0) {
        const QString full = itemText(found);
        // The combo's own signals stay silent while the match is put in, which leaves
        // selectionChanged below as the one report. QLineEdit::setText does not emit textEdited,
        // so this does not call itself again.
        const QSignalBlocker quiet(this);
        setCurrentIndex(found);
        lineEdit()->setText(full);
        // Typing "ab" against an entry "Abcdef" selects 4 characters from position 2.
        lineEdit()->setSelection(int(typed.size()), int(full.size() - typed.size()));
    }
    if (found != m_selected) {
        m_selected = found;
        emit selectionChanged(found);
    }
}
