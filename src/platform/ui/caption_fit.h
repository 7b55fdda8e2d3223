// Dialogs wide enough for their caption. The window manager draws the title beside its own
// buttons; a dialog sized to its controls alone shows "Sele... elp]" for "Select
// language... [Alt+H for help]". Header only: the rotator program uses it too.
#pragma once
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QScreen>

#include <algorithm>

// The width at which a window's title shows whole: its text in a bold face a quarter wider
// (title bars are bold, and often larger, in most themes) and room for the icon and three
// buttons.
inline int CAPTION_fittingWidth(const QWidget& window)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(window.windowTitle()) * 5 / 4 + 6 * metrics.height();
}

// Widens every dialog, as it is shown, to its caption's width (never past its maximum or the
// screen).
class CCaptionFitter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow())
            return false;
        int width = CAPTION_fittingWidth(*dialog);
        if (const QScreen* screen = dialog->screen())
            width = std::min(width, screen->availableGeometry().width());
        if (dialog->width() >= width)
            return false;
        // A layout that fixes the dialog to its contents' size would take the width back:
        // the dialog keeps a fixed size, the wider one.
        if (QLayout* layout = dialog->layout(); layout && layout->sizeConstraint() == QLayout::SetFixedSize) {
            layout->setSizeConstraint(QLayout::SetDefaultConstraint);
            dialog->setFixedSize(width, dialog->height());
            return false;
        }
        dialog->resize(std::min(width, dialog->maximumWidth()), dialog->height());
        return false;
    }
};

// Once per program; later calls do nothing.
inline void CAPTION_installFitter()
{
    static CCaptionFitter* fitter = nullptr;
    if (fitter || !qApp)
        return;
    fitter = new CCaptionFitter(qApp);
    qApp->installEventFilter(fitter);
}
