/*
 * Gives the QTC windows' fields and labels their editing, moving and colouring. A window passes a
 * key event to PreTranslateKey, which lets plain caret keys through, turns the rest into a code
 * with QTC_translateKey and has takeKey edit the text, move the focus or post the key to the
 * owner. Reports to the owner are queued, so they run after the event that caused them.
 * SetNavigation has to come first, for without an owner the reports are dropped. Colours reach the
 * screen through RecreateBrush, which both controls call after a change.
 */
#include "qtc/ui/qtc_controls.h"

#include "app/redefined_keys.h"
#include "foundation/ui/key_encoder.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/key_codes.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/ui/color_picker.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kEditEnter = 13, kEditEscape = 27, kEditTab = 9, kEditPlus = '+';
constexpr int kEditTabKey = int(KEY_VIRTUAL) + VK_TAB, kEditEscapeKey = int(KEY_VIRTUAL) + VK_ESCAPE;
constexpr int kEditAltK = KEY_VIRTUAL + 'K', kEditAltL = KEY_VIRTUAL + 'L';
constexpr int kEditF9 = KEY_F1 + 8, kEditF10 = KEY_F1 + 9;

bool isQtcFunctionKey(int code) { return code >= KEY_F1 && code <= KEY_F12; }

uint32_t qtcSystemColor(QPalette::ColorRole role)
{
    return COLOR_fromQColor(QApplication::palette().color(role));
}

// Fills all three colour groups, so a field looks the same when its window is inactive or
// disabled. Text and Base serve the edit fields, WindowText and Window the labels.
void paintQtcColors(QWidget* w, uint32_t text, uint32_t background)
{
    QPalette p = w->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Text, COLOR_toQColor(text));
        p.setColor(g, QPalette::WindowText, COLOR_toQColor(text));
        p.setColor(g, QPalette::Base, COLOR_toQColor(background));
        p.setColor(g, QPalette::Window, COLOR_toQColor(background));
    }
    w->setPalette(p);
    w->update();
}

} // namespace

tagQTC_KEY QTC_translateKey(const QKeyEvent& event)
{
    const qxui::tagENCODED_KEY encoded = qxui::encodeKey(event);
    tagQTC_KEY key{encoded.code, encoded.modifiers};
    // A negative code leaves before the unsigned casts below, which would turn -1 into a huge key
    // code for the redefinitions.
    if (key.code < 0)
        return key;
    // The QTC windows take Tab and Esc as key-downs, never as characters.
    if (key.code == kEditTab)
        key.code = kEditTabKey;
    else if (key.code == kEditEscape)
        key.code = kEditEscapeKey;
    uint32_t code = uint32_t(key.code), mask = uint32_t(key.modifiers);
    REDEFKEYS_translate(&code, &mask);
    key.code = int(code);
    key.modifiers = int(mask);
    return key;
}

QFont QTC_fieldFont(int height, bool bold)
{
    QFont font(QStringLiteral("andale mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(height);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

// Sizes the window first, since the width is needed to find its right corner. A kept place counts
// when the top left or top right corner lies in a screen's available area, so a window partly off
// one side still returns there.
void QTCUI_placeWindow(QWidget* window, QWidget* mainWindow, unsigned key)
{
    window->adjustSize();
    std::string position;
    int top = 0, left = 0;
    bool placed = QxSettings().GetSettingString(SECTION_Position, key, "", position) &&
                  std::sscanf(position.c_str(), "%d %d", &top, &left) == 2;
    if (placed) {
        placed = false;
        for (const QScreen* screen : QGuiApplication::screens()) {
            const QRect area = screen->availableGeometry();
            if (area.contains(left, top) || area.contains(left + window->width(), top))
                placed = true;
        }
    }
    if (!placed && mainWindow) {
        left = mainWindow->x() + 20;
        top = mainWindow->y() + 100;
    }
    window->move(left, top);
}

void QTCUI_keepPlace(const QWidget* window, unsigned key)
{
    char position[32];
    // Top comes before left, the order the sscanf in QTCUI_placeWindow reads. A window at x 250, y
    // 100 is kept as "0100 0250", and %d reads the leading zeros as decimal.
    std::snprintf(position, sizeof position, "%04d %04d", window->y(), window->x());
    QxSettings().WriteSettingString(SECTION_Position, key, position);
}

// CEditQtc.

CEditQtc::CEditQtc(QWidget* parent) : QLineEdit(parent), m_textColor(qtcSystemColor(QPalette::Text))
{
    m_bkColor = qtcSystemColor(QPalette::Base);
    // Inside a constructor the virtual call runs this class's version, not an override.
    // m_normalBkColor is still white here, and the field takes that colour when it loses the focus
    // unless SetNormalBkColor has set another.
    RecreateBrush();
}

// Neighbours are plain pointers that the field does not own, so they must live as long as it can
// take keys; the owner is a QPointer and may go earlier.
void CEditQtc::SetNavigation(QWidget* owner, int row, CEditQtc* up, CEditQtc* right, CEditQtc* down, CEditQtc* left,
                             CEditQtc* tab, CEditQtc* space)
{
    m_owner = owner;
    m_row = row;
    m_up = up;
    m_right = right;
    m_down = down;
    m_left = left;
    m_tab = tab;
    m_space = space ? space : right;
}

uint32_t CEditQtc::SetBkColor(uint32_t color)
{
    const uint32_t previous = m_bkColor;
    m_bkColor = color;
    RecreateBrush();
    return previous;
}

void CEditQtc::SetNormalBkColor(uint32_t color)
{
    m_normalBkColor = color;
    SetBkColor(color);
}

void CEditQtc::SetFieldFont(const QFont& font) { setFont(font); }

void CEditQtc::RecreateBrush() { paintQtcColors(this, m_textColor, m_bkColor); }

// Queues the call, so an owner that closes its window in answer to a key does not destroy the
// field while its event is still being handled. If the owner is gone by then, or is no
// CQtcFieldOwner, the cast gives null and nothing is called.
void CEditQtc::post(std::function<void(CQtcFieldOwner*)> call)
{
    if (!m_owner)
        return;
    QPointer<QWidget> owner = m_owner;
    QMetaObject::invokeMethod(
        owner.data(),
        [owner, call = std::move(call)] {
            if (auto* o = dynamic_cast<CQtcFieldOwner*>(owner.data()))
                call(o);
        },
        Qt::QueuedConnection);
}

void CEditQtc::focusInEvent(QFocusEvent* event)
{
    // A read-only field (a line this station sent) is not a place to type: no colour, no report.
    if (isReadOnly())
        return;
    QLineEdit::focusInEvent(event);
    // The field may be deleted while the report waits, even with its owner alive, so it has a
    // guard of its own.
    QPointer<CEditQtc> self(this);
    post([self](CQtcFieldOwner* owner) {
        if (self)
            owner->OnQtcFieldFocus(self, self->m_row);
    });
}

void CEditQtc::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The colour is reset before the signal, so a slot that colours the field, for an error say,
    // has the last word.
    SetBkColor(m_normalBkColor);
    emit focusLost();
}

void CEditQtc::moveTo(CEditQtc* field)
{
    // At the edge of the grid the neighbour is null: the focus stays, and the callers still count
    // the key as taken.
    if (field)
        field->setFocus(Qt::OtherFocusReason);
}

bool CEditQtc::PreTranslateKey(QKeyEvent* event)
{
    const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    // Up and Down move at once; other plain keys without a character are the field's own
    // (the caret keys, Backspace, Delete), except those the QTC windows always take.
    if (!held) {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            moveTo(event->key() == Qt::Key_Up ? m_up : m_down);
            return true;
        }
        const int vk = qxui::virtualKeyOf(event->key(), event->modifiers().testFlag(Qt::KeypadModifier));
        const bool ownKey = (vk >= VK_F1 && vk <= VK_F12) || vk == VK_TAB || vk == VK_ESCAPE || vk == VK_INSERT ||
                            vk == VK_RETURN;
        // This range of virtual keys also contains Insert, which ownKey keeps out, and Delete,
        // which is tested next because takeKey handles it with Shift.
        if (!ownKey && vk >= 0x21 && vk <= 0x2F && vk != 0x2E)
            return false;
        if (vk == 0x2E && !(event->modifiers() & Qt::ShiftModifier))
            return false; // plain Delete
    }
    const tagQTC_KEY key = QTC_translateKey(*event);
    if (key.code < 0)
        return false;
    return takeKey(key);
}

// Acts on a translated key; true stops it there, false leaves it to the field or dialog. Shift is
// masked out of the switch, so shifted keys come under case 0 and are told apart there.
bool CEditQtc::takeKey(const tagQTC_KEY& key)
{
    const int code = key.code;
    switch (key.modifiers & (KEYMOD_ALT | KEYMOD_CTRL)) {
    case 0: {
        if (code == kEditTab || code == kEditTabKey) {
            moveTo(m_tab);
            return true;
        }
        if (code == ' ') {
            moveTo(m_space);
            return true;
        }
        if (code == kEditEnter || code == kEditEscape || code == kEditEscapeKey || code == kEditPlus || code == KEY_INSERT ||
            isQtcFunctionKey(code)) {
            post([code](CQtcFieldOwner* owner) { owner->OnQtcKey(code, 0); });
            return true;
        }
        if (code == KEY_DELETE) {
            if (key.modifiers & KEYMOD_SHIFT) {
                if (!hasSelectedText())
                    setSelection(cursorPosition(), int(text().size()) - cursorPosition());
                del();
                return true;
            }
            return false;
        }
        if (code == KEY_UP || code == KEY_DOWN) {
            moveTo(code == KEY_UP ? m_up : m_down);
            return true;
        }
        if (code > 255)
            return true;
        if (code == 8 && (key.modifiers & KEYMOD_SHIFT)) {
            if (isReadOnly())
                return true;
            // Without a selection, the text left of the caret goes: caret 2 in "ABCDE" leaves
            // "CDE".
            if (!hasSelectedText()) {
                const int caret = cursorPosition();
                setSelection(0, caret);
            }
            backspace();
            return true;
        }
        if (code < 32)
            return false; // Backspace and the other control characters: the field's own
        char c = char(code);
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        // Upper-casing comes before this test, so 'a' (97) becomes 'A' (65) and passes. Other
        // characters are dropped but still return true, or the line edit would insert them itself.
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '/' || c == '?';
        if (allowed && !isReadOnly()) {
            insert(QString(QChar::fromLatin1(c)));
            setModified(true);
        }
        return true;
    }
    case KEYMOD_ALT:
        switch (code) {
        case KEY_LEFT: moveTo(m_left); return true;
        case KEY_UP: moveTo(m_up); return true;
        case KEY_RIGHT: moveTo(m_right); return true;
        case KEY_DOWN: moveTo(m_down); return true;
        // These go to the owner with the Alt flag, which tells Alt+F9 from plain F9; both arrive
        // with the same code.
        case kEditAltK:
        case kEditAltL:
        case kEditF9:
        case kEditF10: post([code](CQtcFieldOwner* owner) { owner->OnQtcKey(code, KEYMOD_ALT); }); return true;
        default: return false;
        }
    case KEYMOD_CTRL: {
        const int caret = cursorPosition();
        switch (code) {
        case KEY_LEFT:
        case KEY_VIRTUAL + 'A': deselect(); setCursorPosition(0); return true;
        case KEY_RIGHT:
        case KEY_VIRTUAL + 'E': deselect(); setCursorPosition(int(text().size())); return true;
        case KEY_VIRTUAL + 'B': {
            // The selection is read before deselect, after which selectionStart gives -1. A caret
            // at 0 yields -1 and is held at 0.
            const int from = hasSelectedText() ? selectionStart() : caret - 1;
            deselect();
            setCursorPosition(std::max(0, from));
            return true;
        }
        case KEY_VIRTUAL + 'F': {
            const int to = hasSelectedText() ? selectionEnd() : std::min(int(text().size()), caret + 1);
            deselect();
            setCursorPosition(to);
            return true;
        }
        case KEY_UP: moveTo(m_up); return true;
        case KEY_DOWN: moveTo(m_down); return true;
        case KEY_VIRTUAL + 'D':
            if (!isReadOnly() && (hasSelectedText() || caret < text().size())) {
                del();
                setModified(true);
            }
            return true;
        case KEY_VIRTUAL + 'K':
            // Cuts from the caret to the end: caret 2 in "ABCDE" leaves "AB". With a selection the
            // key is taken but changes nothing.
            if (!isReadOnly() && !hasSelectedText()) {
                setSelection(caret, int(text().size()) - caret);
                del();
                setModified(true);
            }
            return true;
        case KEY_VIRTUAL + 'W':
            if (!isReadOnly()) {
                selectAll();
                del();
                setModified(true);
            }
            return true;
        default: return false;
        }
    }
    default: // Ctrl+Alt
        return code == KEY_UP || code == KEY_DOWN;
    }
}

// CStaticQtc.

CStaticQtc::CStaticQtc(QWidget* parent)
    : QLabel(parent), m_textColor(qtcSystemColor(QPalette::WindowText)), m_bkColor(qtcSystemColor(QPalette::Button))
{
    setAutoFillBackground(true);
    RecreateBrush();
}

uint32_t CStaticQtc::SetBkColor(uint32_t color)
{
    const uint32_t previous = m_bkColor;
    m_bkColor = color;
    RecreateBrush();
    return previous;
}

void CStaticQtc::SetTextColor(uint32_t color)
{
    m_textColor = color;
    RecreateBrush();
}

void CStaticQtc::SetFieldFont(const QFont& font) { setFont(font); }

void CStaticQtc::SetHandCursor(bool on) { setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor); }

void CStaticQtc::RecreateBrush()
{
    // m_visited is kept once set, but it colours the text just while the label has something to
    // click. The click fields are public, so changing them shows at the next RecreateBrush.
    const bool clickable = clickMessage || !openOnClick.empty();
    paintQtcColors(this, clickable && m_visited ? QTC_COLOR_VISITED : m_textColor, m_bkColor);
}

void CStaticQtc::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (toggledWindow)
        toggledWindow->setVisible(!toggledWindow->isVisible());
    if (!openOnClick.empty()) {
        const QString target = qxui::fromLocal8(openOnClick);
        // A plain path has to go through fromLocalFile, as QUrl could take a drive letter for a
        // scheme.
        const QUrl url = target.contains(QLatin1String("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
        if (QDesktopServices::openUrl(url)) {
            m_visited = true;
            RecreateBrush();
        } else {
            QApplication::beep();
            platform::messageBox("Unable to open " + openOnClick + ".", "Quoxtera",
                                 platform::MB_OK | platform::MB_ICONINFORMATION);
        }
    }
    if (clickMessage && clickTarget)
        clickTarget(clickMessage, clickWParam, clickLParam);
}
