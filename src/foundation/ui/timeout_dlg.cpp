/*
 * Runs a count-down on a progress bar and accepts the dialog when it reaches zero. The text,
 * time-out and abort permission are set first; showing the dialog turns them into a full bar and
 * starts the timer, whose ticks empty it.
 */
#include "foundation/ui/timeout_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/small_window_rules.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CTimeoutDlg::CTimeoutDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setAlignment(Qt::AlignCenter);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_button = new QPushButton(QStringLiteral("Abort"), this);
    m_button->setEnabled(false);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    // Abort accepts just as the time-out does, so DoModal gives 1 for both.
    connect(m_button, &QPushButton::clicked, this, &QDialog::accept);
    m_timer = new QTimer(this);
    m_timer->setInterval(20);
    connect(m_timer, &QTimer::timeout, this, &CTimeoutDlg::Tick);
}

void CTimeoutDlg::SetText(const std::string& text)
{
    m_text->setText(qxui::fromLocal8(text));
}

void CTimeoutDlg::showEvent(QShowEvent* event)
{
    const int steps = smallwnd::timeoutSteps(m_timeout);
    // The range must come first, as QProgressBar ignores a value outside it.
    m_bar->setRange(0, steps);
    m_bar->setValue(steps);
    m_button->setEnabled(m_abort);
    m_timer->start();
    QDialog::showEvent(event);
}

void CTimeoutDlg::Tick()
{
    if (m_bar->value() > 0)
        m_bar->setValue(m_bar->value() - 1);
    // Tested after the decrement, so 50 steps end on the 50th tick, about one second.
    if (m_bar->value() <= 0) {
        m_timer->stop();
        accept();
    }
}

int CTimeoutDlg::DoModal()
{
    return exec() == QDialog::Accepted ? 1 : 2;
}
