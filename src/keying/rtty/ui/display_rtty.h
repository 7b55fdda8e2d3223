// CDisplayRtty: the receive display of an RTTY window. At each paint it marks the
// callsigns and (in WAE) the QTC lines of the newest lines (CRttyDisplayText); a button
// release hands the picked or selected word to its owner, the RTTY window, and gives the
// keyboard back to the entry line; its context menu is the owner's.
#pragma once
#include "keying/rtty/rtty_display_text.h"
#include "keying/rtty/ui/display_wnd.h"

#include <string>

// What the display asks of the RTTY window that owns it.
class CRttyDisplayOwner {
public:
    virtual ~CRttyDisplayOwner() = default;
    virtual void OnTextClicked(const char* text) = 0;
    virtual void OnTextMiddleClicked(const char* text) = 0;
    // After the display has scrolled.
    virtual void UpdateTitle() = 0;
};

class CDisplayRtty : public CDisplay {
    Q_OBJECT
public:
    explicit CDisplayRtty(QWidget* parent = nullptr);

    void SetRadio(int radio) { Rtty().SetRadio(radio); }
    // Palette entries 0..7; another index throws std::invalid_argument.
    void SetPaletteColor(int index, uint32_t color);
    void AddText(const char* text, int length, int attribute, uint32_t color, int font);
    void AddMessage(const char* text);
    void AddMessageId(unsigned stringId);
    uint32_t GetCallsignFlags(const char* callsign) const { return Rtty().GetCallsignFlags(callsign); }
    int GetHighlightedCallsign(char* buffer, int length, bool favourMultipliers) const
    {
        return Rtty().GetHighlightedCallsign(buffer, length, favourMultipliers);
    }
    int PickWordAt(int x, int y, std::string& out) { return Rtty().PickWordAt(x, y, out); }
    void TakeSelectedWord() { Rtty().TakeSelectedWord(); }
    void Invert() { Rtty().Invert(); }
    const std::string& GrabbedText() const { return Rtty().GrabbedText(); }
    static int IsCallsign(const char* text) { return CRttyDisplayText::IsCallsign(text); }
    static int ParseQtcLine(const char* text, char* time, char* callsign, char* number, int maxLength)
    {
        return CRttyDisplayText::ParseQtcLine(text, time, callsign, number, maxLength);
    }
    static int ParseQtcHeader(const char* text, char* out, int maxLength)
    {
        return CRttyDisplayText::ParseQtcHeader(text, out, maxLength);
    }

    CRttyDisplayText& Rtty() { return static_cast<CRttyDisplayText&>(Text()); }
    const CRttyDisplayText& Rtty() const { return static_cast<const CRttyDisplayText&>(Text()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void OnScrolled(int maximum, int page, int position) override;

private:
    CRttyDisplayOwner* RttyOwner() const;
};
