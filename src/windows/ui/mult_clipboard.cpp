/*
 * Puts text and SYLK into one clipboard entry, leaving out an empty format; the clipboard takes
 * ownership of the QMimeData, so it is not deleted here.
 */
#include "windows/ui/mult_clipboard.h"

#include "foundation/ui/qt_platform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void MULT_setClipboard(const std::string& text, const std::string& sylk)
{
    auto* data = new QMimeData;
    if (!text.empty())
        data->setText(qxui::fromLocal8(text));
    if (!sylk.empty())
        data->setData(QString::fromLatin1(kSylkMimeType), QByteArray(sylk.data(), qsizetype(sylk.size())));
    QGuiApplication::clipboard()->setMimeData(data);
}
