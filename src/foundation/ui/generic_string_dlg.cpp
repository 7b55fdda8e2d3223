#include "foundation/ui/generic_string_dlg.h"

#include "foundation/ui/qt_platform.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int kDialogTemplate = 362;
constexpr int kMaxValue = 80;
} // namespace

CGenericStringDlg::CGenericStringDlg(QWidget* parent) : CExtendedDialog(kDialogTemplate, parent)
{
    build();
}

CGenericStringDlg::CGenericStringDlg(const std::string& title, const std::string& initial, const std::string& prompt,
                                     unsigned options, QWidget* parent)
    : CExtendedDialog(kDialogTemplate, parent), m_title(title), m_prompt(prompt), m_value(initial), m_options(options)
{
    build();
}

void CGenericStringDlg::build()
{
    // A caller whose command has a page of its own names it after construction.
    SetHelpTopic("Entry_line#One-line_prompts");
    SetAltKeysNeverType(true);
    auto* layout = new QVBoxLayout(this);
    m_promptLabel = new QLabel(this);
    m_edit = new QLineEdit(this);
    m_edit->setMaxLength(kMaxValue);
    m_edit->installEventFilter(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_promptLabel);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGenericStringDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CGenericStringDlg::showEvent(QShowEvent* event)
{
    m_edit->setText(qxui::fromLocal8(m_value.substr(0, kMaxValue)));
    m_edit->selectAll();
    m_promptLabel->setText(qxui::fromLocal8(m_prompt));
    SetCaption(m_title);
    // The dialog took its size before the prompt was known: it grows to show it whole.
    layout()->activate();
    resize(size().expandedTo(minimumSizeHint()));
    CExtendedDialog::showEvent(event);
}

void CGenericStringDlg::accept()
{
    m_value = smallwnd::finishStringValue(qxui::toLocal8(m_edit->text()), m_maxLength);
    m_edit->setText(qxui::fromLocal8(m_value));
    CExtendedDialog::accept();
}

bool CGenericStringDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // An Alt key is a command (Alt+H opens help), not a character to filter or type.
        const bool command = key->modifiers() & Qt::AltModifier;
        if (text.size() == 1 && text[0].unicode() >= 32 && m_options && !command) {
            const int code = text[0].unicode();
            if (code >= 256) // beyond the program's 8-bit text: only the unfiltered entry takes it
                return (m_options & ~unsigned(smallwnd::STRING_UPPER)) != 0 || CExtendedDialog::eventFilter(watched, event);
            const int c = smallwnd::filterStringChar(m_options, code);
            if (c == 0)
                return true; // dropped: never reaches the edit box
            if (c != text[0].unicode()) {
                m_edit->insert(QString(QChar(c)));
                return true;
            }
        }
    }
    return CExtendedDialog::eventFilter(watched, event);
}
