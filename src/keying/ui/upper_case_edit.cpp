/*
 * Turns what the user types in a line edit into capitals at once, with the caret kept in place.
 */
#include "keying/ui/upper_case_edit.h"

#include <QLineEdit>

void KEYINGUI_makeUpperCase(QLineEdit* edit, int maxLength)
{
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, maxLength](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText moves the caret to the end, so its place is saved first. It emits no textEdited,
        // so the handler does not recurse.
        const int caret = edit->cursorPosition();
        edit->setText(maxLength > 0 ? upper.left(maxLength) : upper);
        edit->setCursorPosition(caret);
    });
}
