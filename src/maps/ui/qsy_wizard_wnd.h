// The "QSY Wizard" information window: under a header with the station of the last
// propagation forecast (or "Disabled" while no forecast can arrive), the contest's other
// bands on which that station would be a new multiplier, best first, each marked QSY
// (open now) or SKED (closed now).
#pragma once
#include "foundation/ui/child_wnd.h"

#include <string>
#include <vector>

class CQsyWizardWnd : public CChildWnd {
    Q_OBJECT
public:
    bool Create(QWidget* parent);

    bool CanShow() const override;
    int FitToContent(int notify, int) override;
    void SetFontSize(int size) override;
    void RegisterColors() override;

    // The texts of the last paint, header first, for the tests.
    const std::vector<std::string>& DrawnRows() const { return m_drawnRows; }

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;

private:
    std::vector<std::string> m_drawnRows;
};
