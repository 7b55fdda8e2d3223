/*
 * Line edits that let typed and pasted text through only after a filter, plus a shortened path
 * display, a decimal spinner and an upper-casing validator. In the filtered edits, key presses and
 * input-method commits go through typeCharacter to the subclass's FilterKey, while the clipboard
 * routes meet in PasteText, which asks FilterPaste for the whole resulting text and caret. Both
 * describe the field to the filter as 8-bit text with a selection range. The path display keeps
 * the full path and recomputes the visible text from it, and the spinner steps from whatever its
 * neighbouring edit shows.
 */
#include "foundation/ui/edit_controls.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/compact_path.h"
#include "foundation/edit_filters.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// QLineEdit keeps this many pixels free on each side of its text.
constexpr int kEditTextMargin = 2;
// Typed text the filters see: one character from the blank up, not Delete.
constexpr char16_t kEditFirstPrintable = 0x20, kEditDeleteChar = 0x7F;

} // namespace

// --- filtered edits -------------------------------------------------------------------

CFilteredEdit::CFilteredEdit(QWidget* parent) : QLineEdit(parent)
{
    // A drop would put text in past the filters.
    setAcceptDrops(false);
}

void CFilteredEdit::PasteText(const QString& clipboard)
{
    // setText works on a read-only field too, so the refusal has to be made here.
    if (isReadOnly())
        return;
    const std::string text = qxui::toLocal8(this->text());
    const std::string clip = qxui::toLocal8(clipboard);
    // Without a selection both ends are the caret: 3 and 3 for a caret at 3. With two characters
    // selected from position 1 they become 1 and 3.
    tagEDIT_FIELD field{text, cursorPosition(), cursorPosition()};
    if (hasSelectedText()) {
        field.selStart = selectionStart();
        field.selEnd = selectionEnd();
    }
    const std::optional<tagEDIT_PASTE> pasted = FilterPaste(field, clip);
    // No result from the filter means the paste is refused and the field, selection included,
    // stays as it was.
    if (!pasted)
        return;
    setText(qxui::fromLocal8(pasted->text));
    // The caret is clamped because the field may hold fewer characters than the filter's 8-bit
    // text, for instance after setText cuts it to maxLength: a caret of 12 over 10 characters
    // lands at 10.
    setCursorPosition(std::min(pasted->caret, int(this->text().size())));
    // setText emits textChanged but not textEdited, so listeners for user edits are told by hand.
    emit textEdited(this->text());
}

QMenu* CFilteredEdit::CreateContextMenu()
{
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        // The text test uses Qt's own translation, so it also matches in a translated interface;
        // startsWith allows for a shortcut appended to the label.
        if (action->objectName() != QLatin1String("edit-paste") && !action->text().startsWith(QLineEdit::tr("&Paste")))
            continue;
        action->setObjectName(QStringLiteral("edit-paste"));
        // The stock paste slot must go first, or the unfiltered text would be inserted as well.
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [this] { PasteText(QGuiApplication::clipboard()->text()); });
    }
    return menu;
}

// Returns false when the filter refuses the character. A null original means there is no key event
// behind it, as with input-method text, and the character is inserted directly.
bool CFilteredEdit::typeCharacter(QChar typed, QKeyEvent* original)
{
    // Characters from 0x7F up become 0, which counts as refused without asking the filter.
    const char c = typed.unicode() < kEditDeleteChar ? char(typed.unicode()) : 0;
    const std::string text = qxui::toLocal8(this->text());
    tagEDIT_FIELD field{text, cursorPosition(), cursorPosition()};
    if (hasSelectedText()) {
        field.selStart = selectionStart();
        field.selEnd = selectionEnd();
    }
    const char passed = c ? FilterKey(field, c) : 0;
    if (!passed)
        return false;
    if (!original) {
        insert(QString(QChar(passed)));
        return true;
    }
    if (passed == c) {
        QLineEdit::keyPressEvent(original);
        return true;
    }
    // The filter substituted another character, say 'A' for 'a': a copy of the event carries the
    // new text, so QLineEdit still does its normal key handling.
    QKeyEvent changed(original->type(), original->key(), original->modifiers(), QString(QChar(passed)),
                      original->isAutoRepeat(), ushort(original->count()));
    QLineEdit::keyPressEvent(&changed);
    return true;
}

void CFilteredEdit::keyPressEvent(QKeyEvent* event)
{
    // Tested before the base class sees the key, since QLineEdit would paste unfiltered.
    if (event->matches(QKeySequence::Paste)) {
        PasteText(QGuiApplication::clipboard()->text());
        event->accept();
        return;
    }
    const QString text = event->text();
    // Arrows, Backspace and control shortcuts carry no text or a control character, and stay with
    // QLineEdit. The size test comes first so that text[0] exists.
    if (text.size() != 1 || text[0].unicode() < kEditFirstPrintable || text[0].unicode() == kEditDeleteChar) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A refused character is swallowed here and never reaches the field.
    typeCharacter(text[0], event);
    // Accepted even when refused, so the key does not travel on to the parent widget.
    event->accept();
}

void CFilteredEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Where the platform has no selection clipboard, the release goes to QLineEdit as usual.
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        PasteText(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CFilteredEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu();
    // popup returns at once and the caller owns the menu, so it deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void CFilteredEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Text an input method commits is typed text: each character passes the key filter.
    const QString committed = event->commitString();
    if (committed.isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The field is described afresh for each character, so the filter sees those already inserted.
    for (QChar c : committed)
        typeCharacter(c, nullptr);
    event->accept();
}

CCallsignEdit::CCallsignEdit(QWidget* parent) : CFilteredEdit(parent) {}

char CCallsignEdit::FilterKey(const tagEDIT_FIELD& field, char c) const { return EDIT_callsignKey(field, c); }

std::optional<tagEDIT_PASTE> CCallsignEdit::FilterPaste(const tagEDIT_FIELD& field, const std::string& clip) const
{
    return EDIT_pasteCallsign(field, clip);
}

CFrequencyEdit::CFrequencyEdit(QWidget* parent) : CFilteredEdit(parent) {}

char CFrequencyEdit::FilterKey(const tagEDIT_FIELD& field, char c) const { return EDIT_frequencyKey(field, c); }

std::optional<tagEDIT_PASTE> CFrequencyEdit::FilterPaste(const tagEDIT_FIELD& field, const std::string& clip) const
{
    return EDIT_pasteFrequency(field, clip);
}

CFrequencyAndOffsetEdit::CFrequencyAndOffsetEdit(QWidget* parent) : CFrequencyEdit(parent) {}

// Only the key filter differs; pastes still take the one inherited from CFrequencyEdit.
char CFrequencyAndOffsetEdit::FilterKey(const tagEDIT_FIELD& field, char c) const
{
    return EDIT_frequencyAndOffsetKey(field, c);
}

// --- path display ---------------------------------------------------------------------

CFilenameEdit::CFilenameEdit(QWidget* parent) : QLineEdit(parent) { setReadOnly(true); }

void CFilenameEdit::SetPath(const std::string& path)
{
    m_path = path;
    setToolTip(qxui::fromLocal8(path));
    setText(qxui::fromLocal8(GetCompactPath()));
}

std::string CFilenameEdit::GetCompactPath() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    // Contents 200 pixels wide leave 196 for the text.
    const int width = contents.width() - 2 * kEditTextMargin;
    const QFontMetrics metrics(font());
    return TOOLS_compactPath(m_path, width, [&](const std::string& text) {
        return metrics.horizontalAdvance(qxui::fromLocal8(text));
    });
}

void CFilenameEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    // Layouts size a dialog's fields after it set them: the text follows the final width.
    if (!m_path.empty())
        setText(qxui::fromLocal8(GetCompactPath()));
}

void DDX_FilenameEdit(bool saving, CFilenameEdit& edit, std::string& path)
{
    if (saving)
        path = edit.GetPath();
    else
        edit.SetPath(path);
}

// --- decimal spin ---------------------------------------------------------------------

CDoubleSpinButtonCtrl::CDoubleSpinButtonCtrl(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        // Clicking an arrow leaves the keyboard focus in the edit.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        column->addWidget(b);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { OnDeltaPos(-1); });
    connect(m_down, &QToolButton::clicked, this, [this] { OnDeltaPos(1); });
}

void CDoubleSpinButtonCtrl::SetRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

// Checked against the range in force now, so call SetRange first: under the default 0 to 100, 145
// is ignored. The previous value is returned either way.
double CDoubleSpinButtonCtrl::SetValue(double value)
{
    const double previous = m_value;
    if (value >= m_minimum && value <= m_maximum)
        m_value = value;
    return previous;
}

void CDoubleSpinButtonCtrl::UpdateBuddy()
{
    // The QPointer turns null when the edit is destroyed, making this a no-op.
    if (m_buddy)
        m_buddy->setText(QString::fromStdString(EDIT_formatSpinValue(m_format, m_value)));
}

QLineEdit* CDoubleSpinButtonCtrl::EditedWindow() const
{
    QWidget* parent = parentWidget();
    if (!parent)
        return nullptr;
    QWidget* before = nullptr;
    // Children are listed in creation order unless raised or lowered. Layouts and separate windows
    // are skipped, but a label made between the edit and this control gives null.
    for (QObject* child : parent->children()) {
        if (child == this)
            return qobject_cast<QLineEdit*>(before);
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            before = w;
    }
    return nullptr;
}

void CDoubleSpinButtonCtrl::OnDeltaPos(int delta)
{
    QLineEdit* edit = EditedWindow();
    if (!edit)
        return;
    // Starts from the text shown, not m_value, so a number the user typed is what gets stepped.
    m_value = EDIT_spinStep(qxui::toLocal8(edit->text()), delta, m_step, m_minimum, m_maximum);
    edit->setText(QString::fromStdString(EDIT_formatSpinValue(m_format, m_value)));
}

QValidator::State CUpperCaseValidator::validate(QString& input, int&) const
{
    // QLineEdit takes over the changed input; nothing is rejected.
    input = input.toUpper();
    return Acceptable;
}
