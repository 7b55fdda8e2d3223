/*
 * Shows one rotator's heading in a small fixed window and turns mouse input into commands for its
 * controller. The controller pushes positions and link state in through Update. The labels and
 * arrows let mouse events through, so the dialog itself receives clicks and compares them with the
 * two button rectangles. Holding a button turns the rotator by way of Press, while the context
 * menu sends a heading through RunPreset. The owner is held by reference and must outlive the
 * window.
 */
#include "rotators/ui/rotator_dlg.h"

#include "platform/text_encoding.h"
#include "rotators/ui/angle_dlgs.h"
#include "rotators/ui/rot_colours.h"
#include "rotators/ui/static_ex.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace qxrot {

namespace {

constexpr uint32_t kBrightGreen = ROT_RGB(96, 255, 96);
constexpr uint32_t kDimGreen = ROT_RGB(80, 144, 80);
constexpr uint32_t kBlack = ROT_RGB(0, 0, 0);
const char* const kNoAngle = "---.-";

constexpr int kWidth = 176;
constexpr int kHeight = 86;
constexpr int kButton = 26;

} // namespace

// One of the two turning buttons, drawn as an arrow; up and pressed looks differ.
class CRotatorArrow : public QWidget {
public:
    CRotatorArrow(bool left, QWidget* parent) : QWidget(parent), m_left(left)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void SetPressed(bool pressed)
    {
        m_pressed = pressed;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(QColor(40, 40, 40));
        p.setBrush(m_pressed ? QColor(60, 140, 60) : QColor(190, 190, 190));
        p.drawRoundedRect(r, 4, 4);
        // Half extents of the arrow: a 26-pixel button leaves a 24-pixel body, so w is 7.2 and the
        // tip lies 7.2 pixels from the centre at 13, at 5.8 for the left arrow.
        const double cx = r.center().x(), cy = r.center().y(), w = r.width() * 0.3, h = r.height() * 0.3;
        QPainterPath arrow;
        if (m_left) {
            arrow.moveTo(cx - w, cy);
            arrow.lineTo(cx + w, cy - h);
            arrow.lineTo(cx + w, cy + h);
        } else {
            arrow.moveTo(cx + w, cy);
            arrow.lineTo(cx - w, cy - h);
            arrow.lineTo(cx - w, cy + h);
        }
        arrow.closeSubpath();
        p.fillPath(arrow, m_pressed ? QColor(96, 255, 96) : QColor(20, 20, 20));
    }

private:
    bool m_left;
    bool m_pressed = false;
};

CRotatorDlg::CRotatorDlg(int controller, const std::string& rotatorName, CControllersMngGeneric& owner,
                         QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint), m_owner(owner),
      m_controller(controller), m_rotatorName(rotatorName)
{
    setWindowTitle(QString::fromStdString(platform::cp1252ToUtf8(rotatorName)));
    setFixedSize(kWidth, kHeight);
    // The window is owned by the pointer MakeReadout hands out, so Qt must not delete it as well.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_background = new CStaticEx(QString(), this);
    m_background->setGeometry(0, 0, kWidth, kHeight);
    m_background->SetBkColor(kBlack);

    m_angle = new CStaticEx(QString::fromLatin1(kNoAngle), this);
    m_angle->setGeometry(4, 4, kWidth - 8, 42);
    m_angle->SetBkColor(kBlack);
    m_angle->SetTextColor(kBrightGreen);
    m_angle->SetFont(30, 400, QStringLiteral("Digital Readout Upright"));

    const int lampY = 52, lampW = 34, lampH = 14;
    // These rectangles both place the arrows and serve as the hit areas in mousePressEvent.
    m_leftRect = QRect(6, 50, kButton, kButton);
    m_rightRect = QRect(kWidth - 6 - kButton, 50, kButton, kButton);
    auto lamp = [&](const char* text, int x) {
        auto* l = new CStaticEx(QString::fromLatin1(text), this);
        l->setGeometry(x, lampY + 6, lampW, lampH);
        l->SetBkColor(kDimGreen);
        l->SetTextColor(kBlack);
        l->SetFont(-8, 400, QStringLiteral("Andale mono"));
        return l;
    };
    // With the middle at 88 and lamps 34 wide, CCW starts at 35, CON at 71 and CW at 107, which
    // leaves 2 pixels between neighbours and keeps them clear of the buttons, ending at 32 and
    // starting at 144.
    const int middle = kWidth / 2;
    m_ccw = lamp("CCW", middle - lampW - lampW / 2 - 2);
    m_link = lamp("CON", middle - lampW / 2);
    m_cw = lamp("CW", middle + lampW / 2 + 2);
    for (QWidget* w : {static_cast<QWidget*>(m_background), static_cast<QWidget*>(m_angle),
                       static_cast<QWidget*>(m_ccw), static_cast<QWidget*>(m_link), static_cast<QWidget*>(m_cw)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    // It covers the whole window and would hide the other children if it were above them.
    m_background->lower();
    m_leftArrow = new CRotatorArrow(true, this);
    m_leftArrow->setGeometry(m_leftRect);
    m_rightArrow = new CRotatorArrow(false, this);
    m_rightArrow->setGeometry(m_rightRect);

    m_menu = new QMenu(this);
    for (int i = 0; i < 12; ++i) {
        QAction* a = m_menu->addAction(QStringLiteral("%1\u00B0").arg(i * 30));
        connect(a, &QAction::triggered, this, [this, i] { RunPreset(i); });
    }
    m_menu->addSeparator();
    QAction* other = m_menu->addAction(QStringLiteral("Other angle..."));
    connect(other, &QAction::triggered, this, [this] { RunPreset(12); });
}

// Positions come in tenths of a degree and m_offset in whole degrees. The double modulo also wraps
// negative sums: 3550 with offset 20 gives 3750 and shows 015.0, while 50 with offset -10 gives
// -50 and shows 355.0. A link value other than 1 replaces the angle with dashes until the next
// position arrives.
void CRotatorDlg::Update(int what, int value)
{
    if (what == UPDATE_POSITION) {
        const int v = ((value + m_offset * 10) % 3600 + 3600) % 3600;
        char text[16];
        std::snprintf(text, sizeof text, "%03d.%01d", v / 10, v % 10);
        m_angle->setText(QString::fromLatin1(text));
    } else if (what == UPDATE_LINK) {
        if (value == 1) {
            m_link->SetBkColor(kBrightGreen);
        } else {
            m_link->SetBkColor(kDimGreen);
            m_angle->setText(QString::fromLatin1(kNoAngle));
        }
    }
}

QString CRotatorDlg::AngleText() const
{
    return m_angle->text();
}

// pos() counts the window frame just as move() does, so a place read here puts the window back on
// the same spot.
void CRotatorDlg::GetPlace(int& x, int& y)
{
    const QPoint place = pos();
    x = place.x();
    y = place.y();
}

void CRotatorDlg::StackBehind(const void* after)
{
    // The window system stacks our windows; a readout is raised without taking the focus.
    if (isVisible())
        raise();
    (void)after;
}

void CRotatorDlg::closeEvent(QCloseEvent* event)
{
    // The controller owns the window: neither the close box nor Escape closes it.
    event->ignore();
}

// Runs for both press and release, and either one cancels a pending turn before the manual command
// goes out. The left button sends direction 2 and lights CCW, the right sends 1 and lights CW; the
// last argument is 1 to start and 0 to stop.
void CRotatorDlg::Press(bool left, bool down)
{
    CStaticEx* lamp = left ? m_ccw : m_cw;
    lamp->SetBkColor(down ? kBrightGreen : kDimGreen);
    (left ? m_leftPressed : m_rightPressed) = down;
    (left ? m_leftArrow : m_rightArrow)->SetPressed(down);
    m_owner.CancelPendingTurn();
    m_owner.ManualRotate(m_rotatorName, left ? 2 : 1, down ? 1 : 0);
    update();
}

void CRotatorDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QDialog::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    if (m_leftRect.contains(p))
        Press(true, true);
    else if (m_rightRect.contains(p))
        Press(false, true);
}

void CRotatorDlg::mouseReleaseEvent(QMouseEvent* event)
{
    // The window keeps the mouse from the press on, so a release anywhere stops the turn.
    if (event->button() != Qt::LeftButton)
        return QDialog::mouseReleaseEvent(event);
    // The flags, not the pointer's position, decide what to stop, so a release without a button
    // press before it sends nothing.
    if (m_leftPressed)
        Press(true, false);
    if (m_rightPressed)
        Press(false, false);
}

void CRotatorDlg::contextMenuEvent(QContextMenuEvent* event)
{
    m_menu->popup(event->globalPos());
}

// Indexes 0 to 11 are steps of 30 degrees, so 4 gives 120. Index 12 asks for the angle, and the
// 360 computed for it is replaced by the dialog's value.
void CRotatorDlg::RunPreset(int index)
{
    int heading = index * 30;
    if (index == 12) {
        CSetAngleDlg dialog(this);
        // Whole degrees only: "123.4" offers 123, and the dashes shown without a link offer 0.
        dialog.angle = std::atoi(m_angle->text().toLatin1().constData());
        // Just below this readout rather than over it: the heading it shows stays in sight
        // while the new one is typed. Above it when the screen ends below.
        dialog.adjustSize();
        const QRect owner = frameGeometry();
        // Before the dialog is shown its geometry may not be final, so the larger of that and the
        // size hint is used.
        const QSize size = dialog.frameGeometry().size().expandedTo(dialog.sizeHint());
        QPoint at(owner.left(), owner.bottom() + 1);
        if (const QScreen* s = screen()) {
            const QRect area = s->availableGeometry();
            if (at.y() + size.height() > area.bottom())
                at.setY(owner.top() - size.height());
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
            at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
        }
        dialog.move(at);
        if (dialog.exec() != QDialog::Accepted)
            return;
        heading = dialog.angle;
    }
    // A preset takes the same path as an order from the network, addressed to this rotator by
    // name.
    ROT_ORDER order;
    order.mode = 0;
    order.kind = ROT_ORDER::KIND_ROTATOR;
    order.target = m_rotatorName;
    order.band = 0;
    order.azimuth = heading;
    m_owner.OnNetworkOrder(order);
}

} // namespace qxrot
