/*
 * Lets the user pick the interface language and offers a restart to apply it. The dialog works
 * with button positions while the settings hold language codes, and two functions convert between
 * them. The command sets the position before the dialog runs, reads it back after OK, then saves
 * the code and asks about the restart.
 */
#include "app/ui/choose_language_dlg.h"

#include "foundation/settings_by_name.h"
#include "app/language.h"
#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "foundation/file_utils.h"
#include "platform/message_box.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QMenu>
#include <QGridLayout>
#include <QRadioButton>

#include <cstdio>

namespace qxui {

CChooseLanguageDlg::CChooseLanguageDlg(QWidget* parent) : CExtendedDialog(272, parent)
{
    setWindowTitle(QStringLiteral("Select language..."));
    SetHelpTopic("Menu:Options#Language");
    auto* grid = new QGridLayout(this);
    const char* names[5] = {"English", "French", "German", "Spanish", "Italian"};
    for (int i = 0; i < 5; ++i) {
        // A language whose table file is not beside the program would come up in English
        // after a restart and a "Missing" message: it is shown, not offered.
        const std::string file = LANG_fileName(LANGCMD_positionToCode(i));
        // A language without a table file needs none and counts as installed. The path is joined
        // without a separator, so the program's folder must end with one.
        const bool installed = file.empty() || TOOLS_fileExists(QxApp().GetAppPath() + file);
        m_buttons[i] = new QRadioButton(QString::fromLatin1(names[i]) + (installed ? QString() : QStringLiteral(" (not installed)")),
                                        this);
        m_buttons[i]->setEnabled(installed);
        // The names follow the positions: German, at position 2, becomes radio1196.
        m_buttons[i]->setObjectName(QStringLiteral("radio%1").arg(IDC_ENGLISH + i));
        // English, French and German on the left, Spanish and Italian on the right.
        grid->addWidget(m_buttons[i], i < 3 ? i : i - 3, i < 3 ? 0 : 1);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    grid->addWidget(box, 3, 0, 1, 2);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

QRadioButton* CChooseLanguageDlg::Button(int position) const
{
    return position >= 0 && position < 5 ? m_buttons[position] : nullptr;
}

void CChooseLanguageDlg::setVisible(bool visible)
{
    // The position is set after construction, so the button is checked when the dialog is shown
    // rather than in the constructor.
    if (visible)
        for (int i = 0; i < 5; ++i)
            m_buttons[i]->setChecked(i == m_position);
    CExtendedDialog::setVisible(visible);
}

void CChooseLanguageDlg::accept()
{
    // With no button checked the position stays -1, which LANGCMD_positionToCode turns into 1,
    // English.
    m_position = -1;
    for (int i = 0; i < 5; ++i)
        if (m_buttons[i]->isChecked())
            m_position = i;
    CExtendedDialog::accept();
}

// Only the first two differ: English is code 1 at position 0, French code 0 at position 1. An
// unknown code selects English. LANGCMD_positionToCode is the inverse, and the two must change
// together.
int LANGCMD_codeToPosition(int code)
{
    switch (code) {
    case 0: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    default: return 0;
    }
}

int LANGCMD_positionToCode(int position)
{
    switch (position) {
    case 1: return 0;
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    default: return 1;
    }
}

const char* LANGCMD_restartText(int code)
{
    // The program's 8-bit text (Windows-1252), as every message it shows.
    static const char* const texts[5] = {
        "Cette modification ne prendra effet qu'apr\xe8s avoir red\xe9marr\xe9 le logiciel !\nVoulez-vous "
        "red\xe9marrer Quoxtera maintenant ?",
        "This change will take effect after restarting the program!\nDo you want to restart Quoxtera now?",
        "Diese \xc4nderung wird erst nach dem Neustart des Programms wirksam!\nM\xf6"
        "chten Sie Quoxtera jetzt neu starten?",
        "Este cambio se efectuar\xe1 en el pr\xf3ximo arranque del programa.\n\xbfQuiere reinciar Quoxtera ahora?",
        "Questo cambiamento avr\xe0 effetto dopo aver riavviato il programma!\nSi vuole riavviare Quoxtera ora?",
    };
    return code >= 0 && code < 5 ? texts[code] : texts[1];
}

void LANGCMD_chooseLanguage(CQxFrame& frame)
{
    CChooseLanguageDlg dialog(&frame);
    dialog.m_position = LANGCMD_codeToPosition(frame.GetLanguage());
    if (dialog.DoModal() != platform::IDOK)
        return;
    const int code = LANGCMD_positionToCode(dialog.m_position);
    const int old = frame.GetLanguage();
    if (code == old)
        return;
    // The current language comes first, then the chosen one, so the question can be read in
    // either.
    const std::string text = std::string(LANGCMD_restartText(old)) + "\n\n" + LANGCMD_restartText(code);
    frame.SetLanguage(code);
    // Saved before the question: after a No the choice still applies at the next start.
    APP_writeSettingInt("Options", "Language", code);
    if (platform::messageBox(text, "Quoxtera", platform::MB_ICONWARNING | platform::MB_YESNO) != platform::IDYES)
        return;
    // Asked before the close, because the restart comes back on the log open at the time of the
    // request.
    QxApp().RequestRestart();
    // A refused close keeps the program running: it must not restart at a later quit.
    if (!frame.close())
        QxApp().CancelRestart();
}

} // namespace qxui
