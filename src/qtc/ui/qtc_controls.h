// The controls the QTC windows are built from: CEditQtc, an edit field that upper-cases and
// filters what is typed, moves to its neighbouring fields on its own and hands the message
// and command keys to its window; CStaticQtc, a coloured text that can report clicks. Keys
// are described with the entry line's key codes (one encoder for both).
#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>

class QKeyEvent;

// A key as the QTC controls see it: the entry line's code (character, or 256 + the
// virtual-key code) and modifier mask (Shift 1, Alt 2, Ctrl 4), after the user's
// redefinitions.
struct tagQTC_KEY {
    int code = -1; // -1: no key of ours (a lone modifier)
    int modifiers = 0;
};
tagQTC_KEY QTC_translateKey(const QKeyEvent& event);

// Colours are 0x00BBGGRR values, as the settings keep them.
enum : uint32_t {
    QTC_COLOR_WHITE = 0xFFFFFF,
    QTC_COLOR_RECEIVED = 0xC8C8C8,
    QTC_COLOR_GROUP = 0xC0FFC0,
    QTC_COLOR_FOCUS = 0xC0FFFF,
    QTC_COLOR_ERROR = 0x6060FF,
    QTC_COLOR_VISITED = 0xC08000,
};

// The font of the QTC fields and labels ("andale mono", a monospace font without it).
QFont QTC_fieldFont(int height, bool bold);

// A QTC window at its kept place ("%04d %04d", top and left, in section "Position" under
// key) when that place is on a screen, else beside the main window; and keeping it.
void QTCUI_placeWindow(QWidget* window, QWidget* mainWindow, unsigned key);
void QTCUI_keepPlace(const QWidget* window, unsigned key);

class CEditQtc;

// The window a CEditQtc reports to. Reports arrive as queued calls on the UI thread.
class CQtcFieldOwner {
public:
    virtual ~CQtcFieldOwner() = default;
    // The field got the focus.
    virtual void OnQtcFieldFocus(CEditQtc* field, int row) = 0;
    // A key the field hands over: the key code, and 0, or 2 for the Alt keys.
    virtual void OnQtcKey(int code, int flags) = 0;
};

class CEditQtc : public QLineEdit {
    Q_OBJECT
public:
    explicit CEditQtc(QWidget* parent = nullptr);

    // The owner (a widget that is a CQtcFieldOwner), the row and the six neighbours; a
    // null Space target means the right neighbour.
    void SetNavigation(QWidget* owner, int row, CEditQtc* up, CEditQtc* right, CEditQtc* down, CEditQtc* left,
                       CEditQtc* tab, CEditQtc* space);
    // Until the field loses the focus; returns the previous colour.
    uint32_t SetBkColor(uint32_t color);
    uint32_t GetBkColor() const { return m_bkColor; }
    // The colour of the row, which the field also takes at once.
    void SetNormalBkColor(uint32_t color);
    uint32_t GetNormalBkColor() const { return m_normalBkColor; }
    void SetFieldFont(const QFont& font);
    int GetRow() const { return m_row; }

    // Looks at a key before the field does; true when taken. The QTC windows call it from
    // their key filter, ahead of the dialog's own keys.
    bool PreTranslateKey(QKeyEvent* event);

signals:
    // The field lost the focus (after its colour went back to the row's).
    void focusLost();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Re-makes the palette from the colours (the brush of the original).
    virtual void RecreateBrush();

private:
    bool takeKey(const tagQTC_KEY& key);
    void moveTo(CEditQtc* field);
    void post(std::function<void(CQtcFieldOwner*)> call);

    uint32_t m_textColor;
    uint32_t m_bkColor = QTC_COLOR_WHITE;
    uint32_t m_normalBkColor = QTC_COLOR_WHITE;
    QPointer<QWidget> m_owner;
    int m_row = -1;
    CEditQtc* m_up = nullptr;
    CEditQtc* m_right = nullptr;
    CEditQtc* m_down = nullptr;
    CEditQtc* m_left = nullptr;
    CEditQtc* m_tab = nullptr;
    CEditQtc* m_space = nullptr;
};

class CStaticQtc : public QLabel {
    Q_OBJECT
public:
    explicit CStaticQtc(QWidget* parent = nullptr);

    uint32_t SetBkColor(uint32_t color);
    uint32_t GetBkColor() const { return m_bkColor; }
    void SetTextColor(uint32_t color);
    void SetFieldFont(const QFont& font);

    // Click report: called with the message id, wParam and lParam (no id, no report).
    std::function<void(int message, uintptr_t wParam, intptr_t lParam)> clickTarget;
    int clickMessage = 0;
    uintptr_t clickWParam = 0;
    intptr_t clickLParam = 0;
    void SetHandCursor(bool on);
    // A file or address opened on a click, and a window whose visibility a click toggles.
    std::string openOnClick;
    QPointer<QWidget> toggledWindow;
    bool IsVisited() const { return m_visited; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    virtual void RecreateBrush();

private:
    uint32_t m_textColor;
    uint32_t m_bkColor;
    bool m_visited = false;
};
