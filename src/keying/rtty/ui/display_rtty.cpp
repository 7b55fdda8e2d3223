/*
 * Adds the RTTY behaviour to CDisplay. The constructor hands the base class a CRttyDisplayText,
 * which is what makes the static casts in Rtty() valid. Text and colours are passed on to that
 * object, while paint, mouse and scroll events run through the base class with the RTTY steps
 * before or after it.
 */
#include "keying/rtty/ui/display_rtty.h"

#include "foundation/frame_messages.h"
#include "foundation/string_table.h"
#include "platform/post_queue.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

CDisplayRtty::CDisplayRtty(QWidget* parent) : CDisplay(parent, std::make_unique<CRttyDisplayText>()) {}

// Null when the owner does not implement CRttyDisplayOwner, so callers have to test it.
CRttyDisplayOwner* CDisplayRtty::RttyOwner() const { return dynamic_cast<CRttyDisplayOwner*>(Owner()); }

void CDisplayRtty::SetPaletteColor(int index, uint32_t color)
{
    Rtty().SetPaletteColor(index, color);
    update();
}

void CDisplayRtty::AddText(const char* text, int length, int attribute, uint32_t color, int font)
{
    Rtty().AddText(text, length, attribute, color, font);
}

void CDisplayRtty::AddMessage(const char* text) { Rtty().AddMessage(text); }

void CDisplayRtty::AddMessageId(unsigned stringId) { AddMessage(APP_string(stringId).c_str()); }

void CDisplayRtty::paintEvent(QPaintEvent* event)
{
    // Marking comes before the base class paints, so new callsigns show their marks in this same
    // paint.
    Rtty().MarkNewestLines();
    Rtty().MeasureAboveView();
    CDisplay::paintEvent(event);
}

void CDisplayRtty::mouseReleaseEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    // The base class ends a running selection first, so the test below sees the finished one.
    CDisplay::mouseReleaseEvent(event);
    if (button != Qt::LeftButton && button != Qt::MiddleButton)
        return;
    CRttyDisplayText& text = Rtty();
    text.ClearGrabbed();
    text.controlDown = event->modifiers() & Qt::ControlModifier;
    const QPoint at = event->position().toPoint();
    // A selection wins over the word under the mouse. Without one the middle button picks a word,
    // and the left button does so if single click grabbing is on.
    if (text.HasSelection()) {
        text.TakeSelectedWord();
    } else if (button == Qt::MiddleButton || RTTY_getSingleClickGrabbing()) {
        std::string picked;
        if (text.PickWordAt(at.x(), at.y(), picked))
            text.SetGrabbedText(picked);
    }
    if (!text.GrabbedText().empty())
        if (CRttyDisplayOwner* owner = RttyOwner()) {
            // A copy, so the pointer stays good if the owner's handler changes the grabbed text.
            const std::string grabbed = text.GrabbedText();
            if (button == Qt::LeftButton)
                owner->OnTextClicked(grabbed.c_str());
            else
                owner->OnTextMiddleClicked(grabbed.c_str());
        }
    platform::postMessage(QXM_FOCUS_MAIN, 0, 0);
}

void CDisplayRtty::contextMenuEvent(QContextMenuEvent* event)
{
    // The RTTY window shows its own menu.
    event->ignore();
}

void CDisplayRtty::OnScrolled(int maximum, int page, int position)
{
    CDisplay::OnScrolled(maximum, page, position);
    if (CRttyDisplayOwner* owner = RttyOwner())
        owner->UpdateTitle();
}
