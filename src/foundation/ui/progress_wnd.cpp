/*
 * Runs a progress window that can block the main window while a long operation works on the same
 * thread. The caller creates it, directly or through BeginModal, sets a range, then alternates
 * position updates with PumpMessages, the only time Esc or the button can cancel. Cancelling sets
 * a flag for the caller to poll; it does not stop the operation itself. DestroyWindow stores the
 * position and gives the main window back, and m_created guards the methods that touch the child
 * widgets.
 */
#include "foundation/ui/progress_wnd.h"

#include "foundation/settings_by_name.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/ui/child_wnd.h"
#include "foundation/small_window_rules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

CProgressWnd::CProgressWnd() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}

CProgressWnd::~CProgressWnd()
{
    // Ensures that a modal window going out of scope does not leave the main window disabled.
    DestroyWindow();
}

bool CProgressWnd::BeginModal(const std::string& title, bool smooth, bool withCancel)
{
    m_title = title;
    if (!m_created && !Create(CChildWnd::Context().mainWindow, title, smooth, withCancel))
        return false;
    if (QWidget* main = CChildWnd::Context().mainWindow) {
        main->setEnabled(false);
        m_disabledMain = main;
    }
    // Disabling the main window also disables its children, this window included when it was
    // created under it. Being a window of its own, it can be enabled again while its parent stays
    // disabled.
    setEnabled(true);
    m_modal = true;
    return true;
}

bool CProgressWnd::Create(QWidget* parent, const std::string& title, bool smooth, bool withCancel)
{
    m_withCancel = withCancel;
    m_title = title;
    // The flags are passed again because setParent without them would turn the tool window into a
    // plain child widget.
    if (parent)
        setParent(parent, windowFlags());
    setWindowTitle(qxui::fromLocal8(title));
    m_text = new QLabel(this);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(!smooth);
    m_cancel = new QPushButton(QStringLiteral("Cancel [ESC]"), this);
    m_cancel->setVisible(withCancel);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_pumpCancels)
            OnCancel();
    });
    // Must come before Layout, which returns at once while this is false.
    m_created = true;
    Layout(m_lines, 390);
    const int x = APP_readSettingInt("Progress", "X", -1);
    const int y = APP_readSettingInt("Progress", "Y", -1);
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    // The default of -1 fails this test, so a first run centres the window, as does a stored
    // corner that lies off the primary screen.
    if (m_remember && x >= 0 && x < screen.width() && y >= 0 && y < screen.height())
        move(x, y);
    else
        move(screen.center() - rect().center());
    show();
    return true;
}

// With a font height of 16, 4 lines, width 390 and a 90-wide button, the text takes 390 by 64 at
// (10, 10), the button starts at (310, 84) and is 26 high, the bar is 290 wide, and the window
// becomes 410 by 120.
void CProgressWnd::Layout(int lines, int width)
{
    if (!m_created)
        return;
    m_lines = lines;
    const QFontMetrics fm(font());
    const QRect text(10, 10, width, std::max(1, lines) * fm.height());
    const int bw = m_withCancel ? fm.horizontalAdvance(m_cancel->text() + QStringLiteral("  ")) + 8 : 0;
    const int bh = fm.height() + 10;
    m_text->setGeometry(text);
    m_cancel->setGeometry(text.right() + 1 - bw, text.bottom() + 11, bw, bh);
    m_bar->setGeometry(text.left(), text.bottom() + 11 + 2, text.width() - bw - (bw ? 10 : 0), bh - 4);
    setFixedSize(width + 20, text.height() + bh + 30);
}

void CProgressWnd::SetRange(int lower, int upper, int step)
{
    if (!m_created)
        return;
    m_lower = lower;
    m_upper = upper;
    m_step = step;
    m_bar->setRange(lower, upper);
}

void CProgressWnd::SetText(const std::string& text)
{
    if (m_created)
        m_text->setText(qxui::fromLocal8(text.substr(0, 511)));
}

int CProgressWnd::SetPos(int position)
{
    if (!m_created)
        return m_position;
    if (!isVisible())
        Show();
    m_position = position;
    const int percent = smallwnd::progressPercent(position, m_lower, m_upper);
    // The caption is rewritten only when the percentage changes, which spares a title update on
    // each small step.
    if (percent != m_shownPercent) {
        m_shownPercent = percent;
        setWindowTitle(qxui::fromLocal8(smallwnd::progressCaption(m_title, percent)));
    }
    const int previous = m_bar->value();
    // QProgressBar ignores a value above its maximum, so the bar is capped while m_position is
    // not. With an upper limit of 100 and steps of 30 from 90, m_position becomes 120 and the bar
    // shows 100.
    m_bar->setValue(std::min(position, m_upper));
    return previous;
}

int CProgressWnd::Step()
{
    if (!m_created)
        return m_position;
    return SetPos(m_position + m_step);
}

std::string CProgressWnd::Caption() const
{
    return qxui::toLocal8(windowTitle());
}

void CProgressWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_pumpCancels)
        OnCancel();
    else
        QWidget::keyPressEvent(event);
}

void CProgressWnd::PumpMessages(bool escCancels)
{
    // Key presses go to the focused widget, so a modal window takes the focus to receive Esc.
    if (m_modal && !hasFocus())
        setFocus();
    // Esc and the Cancel button count only while the caller pumps with cancelling allowed.
    m_pumpCancels = escCancels;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    m_pumpCancels = false;
}

void CProgressWnd::Show()
{
    if (!isVisible()) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        show();
    }
}

void CProgressWnd::Hide()
{
    if (isVisible())
        hide();
}

void CProgressWnd::OnCancel()
{
    m_cancelled = true;
    Hide();
    // A modal window is taken down so that the main window is enabled again before it is activated
    // below; a non-modal one is only hidden and still exists.
    if (m_modal)
        DestroyWindow();
    if (QWidget* main = CChildWnd::Context().mainWindow)
        main->activateWindow();
}

void CProgressWnd::DestroyWindow()
{
    if (!m_created)
        return;
    if (m_remember) {
        APP_writeSettingInt("Progress", "X", x());
        APP_writeSettingInt("Progress", "Y", y());
    }
    if (m_modal) {
        m_modal = false;
        // Enabled before this window hides, so that the system finds an enabled window of the
        // program to activate next.
        if (m_disabledMain)
            m_disabledMain->setEnabled(true);
        m_disabledMain = nullptr;
    }
    hide();
    m_created = false;
}
