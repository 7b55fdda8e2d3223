#include "app/ui/main_frame.h"

#include "app/qx_app.h"
#include "app/ui/qt_platform.h"

#include <QMetaObject>
#include <QPointer>

namespace qxui {

CQxFrame::CQxFrame(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Quoxtera"));
    resize(900, 600);
    QPointer<CQxFrame> self(this);
    // Any thread may post; the drain always runs on the UI thread.
    platform::setPostWakeup([self] {
        if (CQxFrame* frame = self.data())
            QMetaObject::invokeMethod(
                frame, [self] { if (self) self->DrainPostedMessages(); }, Qt::QueuedConnection);
    });
}

CQxFrame::~CQxFrame()
{
    platform::setPostWakeup({});
}

void CQxFrame::DrainPostedMessages()
{
    for (const platform::PostedMessage& m : platform::takePostedMessages())
        if (onPostedMessage)
            onPostedMessage(m);
}

} // namespace qxui
