/*
 * Draws a small tip in the tooltip colours and shows it at once or when a single-shot timer fires.
 * SetText fixes the size, ShowDelayed starts the showing, and Cancel ends it whether the tip is
 * pending or visible.
 */
#include "foundation/ui/pup_text.h"

#include "foundation/ui/qt_platform.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

CPupText::CPupText() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        show();
        repaint();
    });
}

bool CPupText::Create(int x, int y, QWidget* parent)
{
    if (parent)
        setParent(parent, windowFlags());
    setGeometry(x, y, 0, 0);
    hide();
    return true;
}

void CPupText::SetText(const std::string& text)
{
    m_text = text;
    const QRect r = QFontMetrics(font()).boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, qxui::fromLocal8(text));
    // Margins count on both sides: text measuring 100 by 32 gives a window of 108 by 40.
    resize(r.width() + 2 * m_marginX, r.height() + 2 * m_marginY);
}

void CPupText::ShowDelayed(int milliseconds)
{
    if (milliseconds == 0) {
        show();
        repaint();
    } else {
        m_timer->start(milliseconds);
    }
}

void CPupText::Cancel()
{
    // Without stopping the timer, a pending tip would still appear after being cancelled.
    m_timer->stop();
    hide();
}

void CPupText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QToolTip::palette().toolTipBase());
    p.setPen(QToolTip::palette().toolTipText().color());
    p.drawText(rect().adjusted(m_marginX, m_marginY / 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, qxui::fromLocal8(m_text));
}
