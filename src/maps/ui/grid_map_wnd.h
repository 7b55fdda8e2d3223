// The "Grid squares map" information window of locator contests: a part of the world in
// plate carree at 2..25 pixels a degree with the world outline, the Maidenhead graticule
// and field names, and on top the squares worked on the entry's band and mode, the logged
// QSOs' locators, the square being typed, and the band's spots that carry a locator (one of
// them flashing on the announcements window's request). Settings in GridSquareMap;
// CGridsquarePropertiesDlg edits them and offers the GRIDS.DTA download.
#pragma once
#include "foundation/ui/child_wnd.h"
#include "foundation/ui/dib.h"
#include "foundation/map_rect_to_ptr.h"
#include "foundation/ui/tool_tip2.h"

#include <QDialog>
#include <string>

struct tagBANDMAP_SPOT;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTimer;

struct tagGRIDMAP_SETTINGS {
    std::string center;
    int width = 35, height = 25, scale = 16;
    bool centerOnOwn = true, colorize = true, showQsos = true, graticule = true, caption = true, spots = true,
         fieldsOnly = false, highResolution = true;
};

class CGridSquareMapWnd : public CChildWnd {
    Q_OBJECT
public:
    CGridSquareMapWnd();
    ~CGridSquareMapWnd() override;
    bool Create(QWidget* parent);

    bool CanShow() const override;
    void ShowToolTipAt(int x, int y) override;
    void OnMouseLeft() override;

    void SetFlashing(const tagBANDMAP_SPOT* spot);
    bool IsFlashPhase() const { return m_flashPhase; }
    const tagGRIDMAP_SETTINGS& Settings() const { return m_s; }
    void SetSettings(const tagGRIDMAP_SETTINGS& s);
    // Lays the map out again (size, centre, scale, resolution or graticule changed).
    void Layout();
    QSize PictureSize() const { return QSize(m_w, m_h); }
    double LeftOffset() const { return m_leftOffset; }
    double TopOffset() const { return m_topOffset; }
    QPoint Project(double longitude, double latitude) const;
    // The tool tip's text at a client point.
    std::string HoverTextAt(int x, int y) const;
    // The spot markers of the last paint.
    int SpotMarkerCount() const { return int(m_spotHits.Entries().size()); }
    // Rescales like the wheel: n steps towards the user, with or without Ctrl.
    void WheelSteps(int n, bool ctrl);
    void CenterHere(int x, int y);
    void OnProperties();
    static void SetDialogHookForTests(void (*hook)(QDialog&));
    void Save();
    const CDib& Composite() const { return m_composite; }

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void loadSettings();
    void drawStatic();
    void drawDynamic();
    void markSquare(const char* locator, const QColor& colour);

    tagGRIDMAP_SETTINGS m_s;
    int m_f = 16, m_w = 0, m_h = 0;
    double m_leftOffset = 0, m_topOffset = 0;
    CDib m_composite, m_dynamic, m_world, m_names, m_static;
    bool m_picturesStale = true;
    CMapRectToPtr m_spotHits;
    QPoint m_rightClick;
    int m_wheel = 0;
    // The spot as it was when it was asked to flash: the store may drop the record meanwhile.
    const tagBANDMAP_SPOT* m_flashing = nullptr;
    std::string m_flashLocator;
    bool m_flashPhase = false;
    QTimer* m_flashTimer = nullptr;
    CToolTip2 m_toolTip;
    bool m_toolTipCreated = false;
};

class CGridsquarePropertiesDlg : public QDialog {
    Q_OBJECT
public:
    CGridsquarePropertiesDlg(const tagGRIDMAP_SETTINGS& s, QWidget* parent);
    tagGRIDMAP_SETTINGS Values() const;
    bool ReloadLog() const { return m_reload; }
    void accept() override;
    void OnDownload();

    QLineEdit* center = nullptr;
    QCheckBox* centerOnOwn = nullptr;
    QSpinBox* width = nullptr;
    QSpinBox* height = nullptr;
    QSpinBox* scale = nullptr;
    QRadioButton* low = nullptr;
    QRadioButton* high = nullptr;
    QCheckBox* colorize = nullptr;
    QCheckBox* showQsos = nullptr;
    QCheckBox* spots = nullptr;
    QCheckBox* graticule = nullptr;
    QCheckBox* fieldsOnly = nullptr;
    QCheckBox* caption = nullptr;
    QLabel* release = nullptr;

private:
    void applyEnables();
    void showRelease();
    bool m_reload = false;
};
