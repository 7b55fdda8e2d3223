#include "foundation/ui/extended_dialog.h"

#include "foundation/ui/dialog_help_topic.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/string_table.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {
// Key codes the entry line uses: 256 + the virtual-key code for keys without a character.
constexpr int kKeyF1 = 368;
constexpr int kKeyInsert = 256 + 0x2D;
constexpr int kKeyEscape = 27;
constexpr char kManualTopic[] = "Main_Page";
constexpr char kTopicProperty[] = "qxHelpTopic";
constexpr char kPassesF1Property[] = "qxPassesF1";
// What a title bar takes beside its caption: the window's icon and three buttons.
constexpr int kTitleBarRoom = 110;
enum : int { MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4 };
} // namespace

CExtendedDialog::CExtendedDialog(int templateId, QWidget* parent)
    : QDialog(parent), m_hint(APP_string(58620, "[Alt+H for help]")), m_templateId(templateId)
{
    qApp->installEventFilter(this);
}

CExtendedDialog::~CExtendedDialog()
{
    qApp->removeEventFilter(this);
}

CExtendedDialog::Hooks& CExtendedDialog::GetHooks()
{
    static Hooks hooks;
    return hooks;
}

void CExtendedDialog::SetHelpTopic(const std::string& topic)
{
    m_helpTopic = topic;
    if (m_captionSet)
        SetCaption(m_caption);
}

void CExtendedDialog::SetCaption(const std::string& text)
{
    m_caption = text;
    m_captionSet = true;
    setWindowTitle(qxui::fromLocal8(m_helpTopic.empty() ? text : text + " " + m_hint));
}


void CExtendedDialog::showEvent(QShowEvent* event)
{
    if (!m_captionSet)
        SetCaption(qxui::toLocal8(windowTitle()));
    // Qt centres the dialog over its parent here unless it was moved: widened and kept on
    // the screen only then, it stays centred over the main window.
    QDialog::showEvent(event);
    DIALOG_fitCaption(this);
    // The window manager's frame is known once it has framed the window.
    m_framePending = true;
}

bool CExtendedDialog::event(QEvent* event)
{
    const bool result = QDialog::event(event);
    if (m_framePending && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        frameGeometry() != geometry()) {
        m_framePending = false;
        DIALOG_keepOnScreen(this);
    }
    return result;
}

int CExtendedDialog::DoModal()
{
    const int result = exec();
    return result == QDialog::Rejected ? 2 : result;
}

bool CExtendedDialog::openHelp()
{
    // A dialog without a page of its own opens the manual: the key is never typed.
    GetHooks().showHelp(m_helpTopic.empty() ? std::string(kManualTopic) : m_helpTopic);
    return true;
}

bool CExtendedDialog::handleKey(QKeyEvent* key)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    const int k = key->key();
    const Hooks& hooks = GetHooks();
    const bool secondary = hooks.secondaryEntryActive();
    const bool plain = mods == Qt::NoModifier || (mods == Qt::ShiftModifier && secondary);
    auto forward = [&](int code, int modifiers) {
        hooks.forwardKey(code, modifiers);
        return true;
    };
    if (mods == Qt::AltModifier && k == Qt::Key_H)
        return openHelp();
    if (plain && k == Qt::Key_F1)
        return m_forwardKeys ? forward(kKeyF1, mods & Qt::ShiftModifier ? MOD_SHIFT : 0) : openHelp();
    // Qt's line edit types the letter of an Alt key that no shortcut took.
    const bool altCharacter = (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !key->text().isEmpty() &&
                              key->text()[0].isPrint();
    if (!m_forwardKeys)
        return m_altKeysNeverType && altCharacter;
    const int shift = mods & Qt::ShiftModifier ? MOD_SHIFT : 0;
    if (plain && k >= Qt::Key_F2 && k <= Qt::Key_F7)
        return forward(kKeyF1 + (k - Qt::Key_F1), shift);
    if (plain && k == Qt::Key_Insert)
        return forward(kKeyInsert, shift);
    if (plain && key->text() == QStringLiteral("+"))
        return forward('+', shift);
    if (plain && k == Qt::Key_Escape && hooks.transmitting()) {
        hooks.stopKeyer();
        return true;
    }
    if (mods == Qt::AltModifier && k == Qt::Key_K)
        return forward(256 + 'K', MOD_ALT);
    if (mods == Qt::AltModifier && (k == Qt::Key_F9 || k == Qt::Key_F10))
        return forward(kKeyF1 + (k - Qt::Key_F1), MOD_ALT);
    (void)kKeyEscape;
    return m_altKeysNeverType && altCharacter;
}

bool CExtendedDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if ((widget == this || isAncestorOf(widget)) && handleKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void DIALOG_keepOnScreen(QWidget* dialog)
{
    const QScreen* screen = dialog->screen();
    if (!screen)
        return;
    // The frame the window manager puts around it, title bar included: known once the
    // window is framed; before, a title bar's height and a border are reserved, so that the
    // title bar never lands above the screen's top where it cannot be grabbed.
    QMargins frame(dialog->geometry().left() - dialog->frameGeometry().left(),
                   dialog->geometry().top() - dialog->frameGeometry().top(),
                   dialog->frameGeometry().right() - dialog->geometry().right(),
                   dialog->frameGeometry().bottom() - dialog->geometry().bottom());
    if (frame.isNull() && !(dialog->windowFlags() & Qt::FramelessWindowHint)) {
        const int bar = QFontMetrics(QApplication::font()).height() * 2;
        frame = QMargins(4, bar, 4, 4);
    }
    const QRect area = screen->availableGeometry();
    // Taller or wider than the free area: as small as its layout lets it be.
    const int roomW = area.width() - frame.left() - frame.right(), roomH = area.height() - frame.top() - frame.bottom();
    if (dialog->width() > roomW || dialog->height() > roomH)
        dialog->resize(std::max(std::min(dialog->width(), roomW), dialog->minimumWidth()),
                       std::max(std::min(dialog->height(), roomH), dialog->minimumHeight()));
    // Then inside the area, the title bar first when it cannot all be.
    QPoint at = dialog->pos();
    at.setX(std::max(area.left() + frame.left(), std::min(at.x(), area.right() + 1 - frame.right() - dialog->width())));
    at.setY(std::max(area.top() + frame.top(), std::min(at.y(), area.bottom() + 1 - frame.bottom() - dialog->height())));
    if (at != dialog->pos())
        dialog->move(at);
}

void DIALOG_fitCaption(QWidget* dialog)
{
    // The window manager cuts a caption wider than its title bar (in its middle, which can
    // leave "ARRL/... ection"): a dialog being shown widens to its caption in a bold face,
    // with the room the title bar's icon and buttons take, and stays centred where it was
    // put, inside the screen's free area. Its minimum size stays its layout's.
    QFont face = QApplication::font();
    face.setBold(true);
    const int grow = QFontMetrics(face).horizontalAdvance(dialog->windowTitle()) + kTitleBarRoom - dialog->width();
    if (grow > 0) {
        dialog->resize(dialog->width() + grow, dialog->height());
        dialog->move(dialog->x() - grow / 2, dialog->y());
    }
    DIALOG_keepOnScreen(dialog);
}

void DIALOG_setHelpTopic(QDialog* dialog, const char* topic) { dialog->setProperty(kTopicProperty, QByteArray(topic)); }

std::string DIALOG_getHelpTopic(const QDialog* dialog)
{
    return dialog->property(kTopicProperty).toByteArray().toStdString();
}

void DIALOG_setPassesF1(QDialog* dialog) { dialog->setProperty(kPassesF1Property, true); }

bool DIALOG_passesF1(const QDialog* dialog) { return dialog->property(kPassesF1Property).toBool(); }
