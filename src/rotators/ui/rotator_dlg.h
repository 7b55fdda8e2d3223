// CRotatorDlg: the small readout window of one rotator. It shows the heading (the
// rotator's position plus the global offset), a lamp for the link to the controller and
// one per turning direction; holding an arrow button turns the rotator, and a right click
// offers preset headings sent to the controller as a ROTATOR order.
#pragma once
#include "rotators/controller_generic.h"

#include <QDialog>
#include <QRect>

class QMenu;

namespace qxrot {

class CStaticEx;
class CRotatorArrow;

class CRotatorDlg : public QDialog, public IRotatorReadout {
    Q_OBJECT
public:
    CRotatorDlg(int controller, const std::string& rotatorName, CControllersMngGeneric& owner, QWidget* parent);

    // IRotatorReadout
    void Update(int what, int value) override;
    void SetGlobalOffset(int offset) override { m_offset = offset; }
    void GetPlace(int& x, int& y) override;
    void StackBehind(const void* after) override;

    // The heading commands of the right-click menu: 0..11 for 0 to 330 degrees, 12 for
    // "Other angle...".
    void RunPreset(int index);
    QString AngleText() const;
    CStaticEx* LinkLamp() const { return m_link; }
    CStaticEx* ClockwiseLamp() const { return m_cw; }
    CStaticEx* CounterClockwiseLamp() const { return m_ccw; }
    // The two buttons in client coordinates: counter-clockwise at the left.
    QRect LeftButton() const { return m_leftRect; }
    QRect RightButton() const { return m_rightRect; }
    QMenu* PresetMenu() const { return m_menu; }
    int Controller() const { return m_controller; }

    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Press(bool left, bool down);

    CControllersMngGeneric& m_owner;
    int m_controller;
    std::string m_rotatorName;
    int m_offset = 0;
    CStaticEx* m_background;
    CStaticEx* m_angle;
    CStaticEx* m_link;
    CStaticEx* m_cw;
    CStaticEx* m_ccw;
    CRotatorArrow* m_leftArrow;
    CRotatorArrow* m_rightArrow;
    QRect m_leftRect;
    QRect m_rightRect;
    bool m_leftPressed = false;
    bool m_rightPressed = false;
    QMenu* m_menu;
};

} // namespace qxrot
