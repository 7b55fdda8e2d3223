// A status line's text in its slot of the entry window: centred when it fits; a longer
// sentence runs from the slot's start to the line's right end and is cut only at its end.
#pragma once
#include <QFontMetrics>
#include <QRect>
#include <QString>

namespace qxui {

struct EntryStatusText {
    QRect box;
    int align;
    QString text;
};
EntryStatusText ENTRY_fitStatusText(const QFontMetrics& metrics, const QString& text, const QRect& slot, int lineRight);

} // namespace qxui
