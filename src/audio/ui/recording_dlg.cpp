/*
 * Hands the voice keyer a callback that builds a new box on each call, blocks in its event loop
 * until it closes, and returns true however it was closed.
 */
#include "audio/ui/recording_dlg.h"

#include "keying/voice/voice_keyer.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

CRecordingDlg::CRecordingDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetCaption("Saving in progress...");
    auto* layout = new QVBoxLayout(this);
    auto* stop = new QPushButton(QStringLiteral("Stop"), this);
    stop->setObjectName(QStringLiteral("IDOK"));
    stop->setDefault(true);
    connect(stop, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(stop);
}

void VOICEUI_install(QWidget* parent)
{
    // QPointer turns null once the owner is destroyed, so a later call opens a box without a
    // parent.
    QPointer<QWidget> owner(parent);
    VOICE_setRecordingDialog([owner] {
        CRecordingDlg dialog(owner.data());
        dialog.exec();
        return true;
    });
}

void VOICEUI_uninstall() { VOICE_setRecordingDialog({}); }
