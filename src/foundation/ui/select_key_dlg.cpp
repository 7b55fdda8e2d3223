/*
 * Shows one centred prompt and closes with the first key press that can be encoded, leaving its
 * code and mask for the caller to read after acceptance.
 */
#include "foundation/ui/select_key_dlg.h"

#include "foundation/ui/key_encoder.h"
#include "foundation/ui/qt_platform.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

CSelectKeyToRedefineDlg::CSelectKeyToRedefineDlg(const std::string& prompt, QWidget* parent) : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(qxui::fromLocal8(prompt), this);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    setWindowTitle(QStringLiteral("Quoxtera"));
}

bool CSelectKeyToRedefineDlg::event(QEvent* e)
{
    // Tab and F1 are keys to capture here, not focus moves or help requests.
    if (e->type() == QEvent::KeyPress) {
        // Calling the handler directly skips QDialog's own key handling, so Escape does not reject
        // the dialog here.
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    return QDialog::event(e);
}

void CSelectKeyToRedefineDlg::keyPressEvent(QKeyEvent* event)
{
    const qxui::tagENCODED_KEY key = qxui::encodeKey(*event);
    // A key without a code leaves the dialog open, waiting for the next.
    if (key.code < 0)
        return;
    m_code = key.code;
    m_mask = key.modifiers & 7;
    accept();
}
