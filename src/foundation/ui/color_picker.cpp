/*
 * Shows a colour on a push button and, when it is clicked, drops a palette below it to pick
 * another. The click creates the pop-up, which lays out and shows itself, then calls back into the
 * button: previews while cells become hot, and one ending, chosen or cancelled. The button turns
 * those calls into signals that carry its control id. Its open flag is set before the pop-up
 * exists and cleared by the ending. All ways out of the pop-up meet in finish, which also runs the
 * custom colour dialog and schedules the pop-up's deletion.
 */
#include "foundation/ui/color_picker.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/color_names.h"

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>
#include <qdrawutil.h>

namespace {
// The system's edge metric the picker's drawing and the pop-up's margins are built on.
constexpr int kEdge = 2;
// The colour a button without a default shows for "no colour": the application-workspace grey.
constexpr uint32_t kWorkspaceGrey = COLOR_rgb(171, 171, 171);

QRect pickerRect(const colorpopup::Rect& r)
{
    // Built from a width and height because QRect's own right edge is the last column inside: left
    // 10 and width 20 give a right() of 29.
    return QRect(r.left, r.top, r.width(), r.height());
}
} // namespace

QColor COLOR_toQColor(uint32_t colorref)
{
    // COLOR_NONE is not treated here, so a caller that may hold it picks a real colour first, as
    // paintEvent does for the swatch.
    return QColor(COLOR_red(colorref), COLOR_green(colorref), COLOR_blue(colorref));
}

uint32_t COLOR_fromQColor(const QColor& color)
{
    // The alpha of the colour is dropped.
    return COLOR_rgb(color.red(), color.green(), color.blue());
}

// The button.

CColorPickerButton::CColorPickerButton(QWidget* parent, int controlId)
    : QPushButton(parent), m_defaultColor(kWorkspaceGrey), m_controlId(controlId)
{
    connect(this, &QPushButton::clicked, this, &CColorPickerButton::onClicked);
}

void CColorPickerButton::SetColor(uint32_t color)
{
    // Emits no signal, so both endings can call it and then choose what to announce. The value may
    // be COLOR_NONE.
    m_color = color;
    if (isVisible())
        repaint();
    else
        update();
}

void CColorPickerButton::SetDefaultColor(uint32_t color)
{
    // Only stored: the next paint shows it when the button has no colour, and the next pop-up is
    // given it.
    m_defaultColor = color;
}

void CColorPickerButton::SetDefaultText(const char* text)
{
    // A null pointer becomes an empty text, and an empty text tells the pop-up that it has no
    // default box.
    m_defaultText = text ? text : "";
}

void CColorPickerButton::SetCustomText(const char* text)
{
    m_customText = text ? text : "";
}

QSize CColorPickerButton::sizeHint() const
{
    return QSize(60, 22);
}

void CColorPickerButton::onClicked()
{
    // A click while the pop-up is still open must not create a second one; the flag falls only
    // when the pop-up reports its ending.
    if (m_popupOpen)
        return;
    m_popupOpen = true;
    // Painted at once, so the button already looks pressed when the pop-up appears.
    repaint();
    m_popup = new CColorPopup(mapToGlobal(QPoint(0, height())), m_color, m_defaultColor, this, m_defaultText,
                              m_customText);
    // The pop-up shows itself in its constructor, so it is already up when listeners hear this.
    emit dropDown(m_color, m_controlId);
}

void CColorPickerButton::OnPopupSelChange(uint32_t color)
{
    emit selChange(color, m_controlId);
}

void CColorPickerButton::OnPopupSelEndOk(uint32_t color)
{
    // Cleared before SetColor, whose repaint would otherwise still draw the button pressed.
    m_popupOpen = false;
    // Kept because SetColor overwrites it. Choosing the colour the button already has emits
    // closeUp and selEndOk, but no selChange from here.
    const uint32_t before = m_color;
    SetColor(color);
    emit closeUp(color, m_controlId);
    emit selEndOk(color, m_controlId);
    if (color != before)
        emit selChange(color, m_controlId);
}

void CColorPickerButton::OnPopupSelEndCancel(uint32_t color)
{
    m_popupOpen = false;
    // On a cancel the pop-up hands back the colour it opened with, so this undoes the previews. No
    // selChange follows: listeners that followed the previews get the old colour from closeUp or
    // selEndCancel.
    SetColor(color);
    emit closeUp(color, m_controlId);
    emit selEndCancel(color, m_controlId);
}

void CColorPickerButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are emptied so that the style contributes the bevel alone; the rest of the
    // face is drawn below.
    option.text.clear();
    option.icon = QIcon();
    const bool selected = m_popupOpen || isDown();
    if (selected)
        option.state |= QStyle::State_Sunken | QStyle::State_HasFocus;
    p.drawControl(QStyle::CE_PushButtonBevel, option);

    QRect r = rect();
    // Everything measured from r, the focus frame included, moves one pixel down and right with
    // the pressed bevel.
    if (selected)
        r.translate(1, 1);
    if (hasFocus() || m_popupOpen) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = r.adjusted(3, 3, -4, -3);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
    r.adjust(kEdge, kEdge, -kEdge, -kEdge);

    // The arrow, half an edge from the right.
    const int arrowRight = r.right() - kEdge / 2, arrowLeft = arrowRight - 4;
    const int arrowTop = r.center().y() - 1;
    const QPoint arrow[3] = {{arrowLeft, arrowTop}, {arrowRight, arrowTop}, {(arrowLeft + arrowRight) / 2, arrowTop + 2}};
    const QColor ink = isEnabled() ? QColor(Qt::black) : palette().color(QPalette::Disabled, QPalette::ButtonText);
    p.setPen(ink);
    p.setBrush(ink);
    p.drawPolygon(arrow, 3);

    // The etched edge that separates the arrow, then the swatch.
    const int edgeX = arrowLeft - kEdge / 2 - 2;
    qDrawShadeLine(&p, edgeX, r.top() + 1, edgeX, r.bottom() - 1, palette(), true, 1, 0);
    if (isEnabled()) {
        const int swatchRight = edgeX - (2 * kEdge + 1);
        // Worked from the right edge inwards. At 60 by 22, not pressed, r runs from 2 to 57
        // across, the arrow from 52 to 56, the etched edge stands at 49, and the swatch spans 4 to
        // 44 across and 4 to 17 down.
        const QRect swatch(QPoint(r.left() + kEdge, r.top() + kEdge), QPoint(swatchRight, r.bottom() - kEdge));
        p.setPen(Qt::black);
        p.setBrush(COLOR_toQColor(m_color == COLOR_NONE ? m_defaultColor : m_color));
        // drawRect with a one-pixel pen covers one column and row more than the rectangle's size,
        // hence the -1.
        p.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
}

// The pop-up.

CColorPopup::CColorPopup(const QPoint& at, uint32_t color, uint32_t defaultColor, CColorPickerButton* button,
                         const std::string& defaultText, const std::string& customText)
    : QWidget(button, Qt::Popup), m_button(button), m_defaultText(defaultText), m_customText(customText),
      m_initial(color), m_current(color), m_defaultColor(defaultColor)
{
    // Without tracking, moves would arrive only with a button held, and cells would not turn hot
    // under a passing mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setFont(QApplication::font("QMessageBox"));
    const QFontMetrics metrics(font());
    auto extent = [&metrics](const std::string& text) {
        if (text.empty())
            return colorpopup::Size{};
        const QSize s = metrics.size(Qt::TextSingleLine, qxui::fromLocal8(text));
        return colorpopup::Size{s.width(), s.height()};
    };
    QScreen* screen = QGuiApplication::screenAt(button->mapToGlobal(button->rect().center()));
    if (!screen)
        screen = button->screen();
    // If no screen is found, a huge area stands in, so the layout still has bounds to work with.
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
    m_layout = colorpopup::computeLayout(at.x(), at.y(), kEdge, extent(m_defaultText), extent(m_customText),
                             colorpopup::Rect{work.left(), work.top(), work.left() + work.width(), work.top() + work.height()});
    // Fixed for the pop-up's life: it marks the cell of the opening colour, while m_hot follows
    // the mouse and the arrow keys.
    m_chosen = colorpopup::chosenCell(m_initial, m_defaultColor, !m_defaultText.empty(), !m_customText.empty());
    setGeometry(pickerRect(m_layout.window));
    show();
    activateWindow();
    setFocus();
}

CColorPopup::~CColorPopup() = default;

QRect CColorPopup::CellRect(int index) const
{
    // The two boxes are tested before the range check, so their index values need not lie within
    // the palette. Any other index outside it gives an empty rectangle.
    if (index == colorpopup::CELL_DEFAULT)
        return pickerRect(m_layout.defaultBox);
    if (index == colorpopup::CELL_CUSTOM)
        return pickerRect(m_layout.customBox);
    if (index < 0 || index >= COLOR_PALETTE_SIZE)
        return QRect();
    return pickerRect(m_layout.cell(index));
}

void CColorPopup::SetHotCell(int index)
{
    if (index >= COLOR_PALETTE_SIZE)
        index = colorpopup::CELL_CUSTOM;
    const int before = m_hot;
    m_hot = index;
    // Only the cell left and the cell entered are invalidated, not the whole pop-up.
    if (before != colorpopup::CELL_NONE)
        update(CellRect(before));
    if (m_hot != colorpopup::CELL_NONE)
        update(CellRect(m_hot));
    if (m_hot == colorpopup::CELL_CUSTOM) {
        // The custom box has no colour of its own yet, so the preview returns to the opening
        // colour. m_current is left alone, as finish takes the colour from the dialog in this
        // case.
        m_button->OnPopupSelChange(m_initial);
    } else if (m_hot == colorpopup::CELL_DEFAULT) {
        m_current = m_defaultColor;
        m_button->OnPopupSelChange(m_current);
    } else if (m_hot >= 0) {
        m_current = COLOR_paletteEntry(m_hot).color;
        m_button->OnPopupSelChange(m_current);
    }
}

void CColorPopup::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int index = colorpopup::hitTest(m_layout, at.x(), at.y());
    // Between cells the last hot cell stays hot, and hovering within one cell does not repeat its
    // preview.
    if (index != colorpopup::CELL_NONE && index != m_hot)
        SetHotCell(index);
}

void CColorPopup::mousePressEvent(QMouseEvent* event)
{
    // The pop-up ends on the release, inside or outside; a press must not close it.
    event->accept();
}

void CColorPopup::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The layout's window rectangle is in screen coordinates, unlike its cells, so the global
    // position is compared. A release anywhere inside accepts m_current, even between cells.
    const QPoint at = event->globalPosition().toPoint();
    finish(pickerRect(m_layout.window).contains(at) ? Ending::Ok : Ending::Cancel);
}

void CColorPopup::keyPressEvent(QKeyEvent* event)
{
    // An empty text means the box is absent, and arrowTarget needs to know that to choose where
    // the arrows lead.
    const bool hasDefault = !m_defaultText.empty(), hasCustom = !m_customText.empty();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        finish(Ending::Ok);
        return;
    case Qt::Key_Escape:
        m_current = m_initial;
        finish(Ending::Cancel);
        return;
    case Qt::Key_Down:
        SetHotCell(colorpopup::arrowTarget(m_hot, colorpopup::Arrow::Down, hasDefault, hasCustom));
        return;
    case Qt::Key_Right:
        SetHotCell(colorpopup::arrowTarget(m_hot, colorpopup::Arrow::Right, hasDefault, hasCustom));
        return;
    case Qt::Key_Up:
        SetHotCell(colorpopup::arrowTarget(m_hot, colorpopup::Arrow::Up, hasDefault, hasCustom));
        return;
    case Qt::Key_Left:
        SetHotCell(colorpopup::arrowTarget(m_hot, colorpopup::Arrow::Left, hasDefault, hasCustom));
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CColorPopup::hideEvent(QHideEvent* event)
{
    // Closed from outside (another application took the activation): a cancelled choice.
    if (!m_finished && !m_dialogOpen)
        finish(Ending::Cancel);
    QWidget::hideEvent(event);
}

bool CColorPopup::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = colorpopup::hitTest(m_layout, help->pos().x(), help->pos().y());
        // Passing the cell's rectangle makes the tip go away once the mouse leaves that cell.
        if (index >= 0)
            QToolTip::showText(help->globalPos(), qxui::fromLocal8(COLOR_paletteName(index)), this, CellRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void CColorPopup::finish(Ending ending)
{
    // Hiding the pop-up and slots run by the button can lead back here; the flags let one ending
    // through.
    if (m_finished || m_dialogOpen)
        return;
    if (ending == Ending::Cancel)
        m_current = m_initial;
    if (ending == Ending::Ok && m_hot == colorpopup::CELL_CUSTOM) {
        // Set before hide(), since hideEvent would otherwise take the hiding for a cancel and end
        // the choice before the dialog opens.
        m_dialogOpen = true;
        hide();
        QColorDialog dialog(COLOR_toQColor(m_initial), m_button->window());
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        CustomColorSlots custom = COLOR_loadCustomColors();
        for (int k = 0; k < COLOR_CUSTOM_COUNT; ++k) {
            const uint32_t c = custom[size_t(k)];
            QColorDialog::setCustomColor(k, c == COLOR_CUSTOM_UNSET ? QColor(255, 255, 255) : COLOR_toQColor(c));
        }
        // The parent previews what the user builds in the dialog.
        connect(&dialog, &QColorDialog::currentColorChanged, this,
                [this](const QColor& c) { m_button->OnPopupSelChange(COLOR_fromQColor(c)); });
        // exec() runs its own event loop until the dialog closes. A rejected dialog becomes a
        // cancel with the opening colour, and the custom slots are not saved.
        if (dialog.exec() == QDialog::Accepted) {
            m_current = COLOR_fromQColor(dialog.selectedColor());
            for (int k = 0; k < COLOR_CUSTOM_COUNT; ++k)
                custom[size_t(k)] = COLOR_fromQColor(QColorDialog::customColor(k));
            COLOR_saveCustomColors(custom);
        } else {
            ending = Ending::Cancel;
            m_current = m_initial;
        }
        m_dialogOpen = false;
    }
    // Set before the button is told and before hide(), so that hideEvent finds the choice already
    // made.
    m_finished = true;
    if (ending == Ending::Ok)
        m_button->OnPopupSelEndOk(m_current);
    else
        m_button->OnPopupSelEndCancel(m_current);
    hide();
    // Deferred because finish runs inside this widget's own event handlers, which still use it
    // after the return.
    deleteLater();
}

void CColorPopup::paintBox(QPainter& p, int index)
{
    const QRect box = CellRect(index);
    // An absent box has an empty rectangle and draws nothing.
    if (box.isEmpty())
        return;
    const QPalette& pal = palette();
    const bool hot = m_hot == index, chosen = m_chosen == index;
    QRect area = box;
    if (index == colorpopup::CELL_CUSTOM) {
        // The top 2 * kEdge rows are given to a separator: with the box's top at 100, a dark line
        // lies at 100, a light one at 101, and the box's face starts at 104.
        area.setTop(box.top() + 2 * kEdge);
        p.fillRect(area, pal.button());
        p.setPen(pal.color(QPalette::Dark));
        p.drawLine(box.left() + 2 * kEdge, box.top(), box.right() - 2 * kEdge, box.top());
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(box.left() + 2 * kEdge, box.top() + 1, box.right() - 2 * kEdge, box.top() + 1);
    } else {
        p.fillRect(area, pal.button());
    }
    p.fillRect(area.adjusted(1, 1, -1, -1), chosen && !hot ? pal.midlight() : pal.button());
    p.setPen(pal.color(QPalette::Dark));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area.adjusted(2 * kEdge, 2 * kEdge, -2 * kEdge - 1, -2 * kEdge - 1));
    // Hot wins over chosen: a cell that is both is drawn raised, and sinks again when the mouse
    // moves on.
    if (hot)
        qDrawShadeRect(&p, area, pal, false, 1);
    else if (chosen)
        qDrawShadeRect(&p, area, pal, true, 1);
    p.setPen(pal.color(QPalette::ButtonText));
    p.drawText(area, Qt::AlignCenter | Qt::TextSingleLine,
               qxui::fromLocal8(index == colorpopup::CELL_CUSTOM ? m_customText : m_defaultText));
}

void CColorPopup::paintCell(QPainter& p, int index)
{
    const QRect cell = CellRect(index);
    const QPalette& pal = palette();
    const bool hot = m_hot == index, chosen = m_chosen == index;
    p.fillRect(cell, chosen && !hot ? pal.light() : pal.button());
    if (hot)
        qDrawShadeRect(&p, cell, pal, false, 1);
    else if (chosen)
        qDrawShadeRect(&p, cell, pal, true, 1);
    const int inset = kEdge + 1;
    // The inset of 3 leaves room for the shaded frame: a cell 18 pixels wide would hold a swatch
    // of 12.
    const QRect swatch = cell.adjusted(inset, inset, -inset, -inset);
    p.setPen(pal.color(QPalette::Dark));
    p.setBrush(COLOR_toQColor(COLOR_paletteEntry(index).color));
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
}

void CColorPopup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Everything is drawn on each paint, but Qt clips it to the region SetHotCell invalidated.
    p.fillRect(rect(), palette().button());
    paintBox(p, colorpopup::CELL_DEFAULT);
    for (int i = 0; i < COLOR_PALETTE_SIZE; ++i)
        paintCell(p, i);
    paintBox(p, colorpopup::CELL_CUSTOM);
    // Drawn last, so that no cell or box covers the raised frame.
    qDrawWinPanel(&p, rect(), palette(), false);
}
