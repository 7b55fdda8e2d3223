// CRttyWnd: the RTTY window of one radio (information windows 23 and 24). It keeps the
// link to the radio's modem (fldigi, through CRttyModemLink), shows what the modem
// receives and transmits in its receive display, shows the entry line's callsign and
// exchange on a strip with twelve message buttons, turns clicked words into entry-line
// data and writes the text to the stream log. The RTTY keyer drives the transmit side
// through SetTransmit, StopTransmit, FlushModem and SendChar from its own thread.
#pragma once
#include "foundation/ui/child_wnd.h"
#include "keying/rtty/rtty_keyer.h"
#include "keying/rtty/rtty_modem_link.h"
#include "keying/rtty/rtty_settings.h"
#include "keying/rtty/rtty_stream_log.h"
#include "keying/rtty/ui/display_rtty.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QPushButton;
class QTimer;

enum : int { RTTY_BUTTON_COUNT = 12, RTTY_STRIP_HEIGHT = 26, RTTY_BUTTON_WIDTH_MIN = 36 };

// The start step's states.
enum : int { RTTY_START_CREATED = 0, RTTY_START_PENDING = 1, RTTY_START_STARTED = 2, RTTY_START_DONE = 3 };

class CRttyWnd : public CChildWnd, public CRttyDisplayOwner, public CRttyTransmitSide {
    Q_OBJECT
public:
    // Makes the link of a radio's window; program is the fldigi to start when nothing
    // answers (empty: attach only). The default drives fldigi over XML-RPC.
    using LinkFactory = std::function<std::unique_ptr<CRttyModemLink>(int radio, const tagRTTY_MODEM_SETTINGS& settings,
                                                                      const std::string& program)>;
    static void SetLinkFactory(LinkFactory factory);
    // The fldigi started for an empty path (the system's, /usr/bin/fldigi).
    static std::string& DefaultProgram();
    // The QTC receive window's state (0 none, 1 created without a window, 2 open); the
    // main window sets it, and puts back a call that answers 0 when it goes.
    static std::function<int()>& QtcReceiveState();

    CRttyWnd();
    ~CRttyWnd() override;
    bool Create(QWidget* parent, int index);

    std::string GetSettingsSection() const override;
    void SetFontSize(int size) override;
    void ScrollToEnd() override;
    void RegisterColors() override;

    // The RTTY keyer's side (any thread).
    void SetTransmit(int on) override;
    void StopTransmit() override;
    void FlushModem() override;
    void SendChar(int ch) override;
    int IsModemTransmitting() const override { return m_modemTransmitting; }
    int IsTransmitRequested() const override { return m_transmitRequested; }
    int IsModemReady() const override { return m_modemReady; }
    // UI thread.
    int GrabCallsign(char* buffer, int length) override;

    // The main window's side.
    int StartModem();
    void ApplySettings();
    void InvalidateEntryStrip();
    void CloseModem(bool wait);
    int GetStartState() const { return m_startState; }
    int GetRadio() const { return m_radio; }

    // The display's side.
    void OnTextClicked(const char* text) override;
    void OnTextMiddleClicked(const char* text) override;
    void UpdateTitle() override;

    // An inbound event of the link, on this window's thread.
    void OnModemEvent(const tagRTTY_LINK_EVENT& event);
    void AddLogText(const std::string& text);
    void FlushLogLine();
    int WriteLogMarker(int kind);
    // The context menu's commands.
    void OnActivateOnClick();
    void OnInvert();

    CDisplayRtty* Display() const { return m_display; }
    QPushButton* Button(int id) const { return m_buttons[size_t(id)]; }
    const CRttyStreamLog& StreamLog() const { return m_log; }
    const std::string& ModemIdentity() const { return m_identity; }
    // The strip's text as last painted.
    const std::string& StripText() const { return m_stripText; }
    // The client rectangle of a button, for its layout.
    QRect ButtonRect(int id) const;

    // Every RTTY window that exists (RTTY_toggleStreamLogging's list).
    static const std::vector<CRttyWnd*>& Windows();

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadSettings();
    void LayoutChildren();
    void FitWidth();
    void OnLeftPress(int buttonId, Qt::KeyboardModifiers modifiers);
    void PostToModem(const std::function<void(CRttyModemLink&)>& action);
    void SendToFrame(uint32_t message, uintptr_t wParam, const std::string& text);
    void ShowStatus(const std::string& text);
    void OnMarkerTimer();

    int m_textWidth = 0;
    std::array<QPushButton*, RTTY_BUTTON_COUNT> m_buttons {};
    int m_buttonWidth = RTTY_BUTTON_WIDTH_MIN;
    std::atomic<int> m_modemTransmitting {0};
    std::atomic<int> m_transmitRequested {0};
    std::atomic<int> m_modemReady {0};
    int m_wheelRest = 0;
    int m_startState = RTTY_START_CREATED;
    tagRTTY_MODEM_SETTINGS m_settings;
    int m_radio = -1;
    CDisplayRtty* m_display = nullptr;
    mutable std::string m_section;
    CRttyStreamLog m_log;
    std::string m_identity;
    std::string m_stripText;
    QTimer* m_markerTimer = nullptr;
    // The link; the keyer's thread reaches it under the lock.
    std::mutex m_linkLock;
    std::unique_ptr<CRttyModemLink> m_link;
    // Events of a link closed since are dropped.
    std::shared_ptr<std::atomic<int>> m_generation = std::make_shared<std::atomic<int>>(0);
    bool m_wasShown = false;
    bool m_fromDisplay = false; // the display's next mouse event to this window is a copy
    bool m_missingProgram = false; // no fldigi to start: only one already running can answer
};

// Switches stream logging for every RTTY window, with STOP or START markers.
void RTTY_toggleStreamLogging();
