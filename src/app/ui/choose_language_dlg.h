// "Options" > "Language...": the choice of the interface language, which takes effect at
// the next start, with the offer to restart at once.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <string>

class QRadioButton;

namespace qxui {

class CQxFrame;

class CChooseLanguageDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDC_ENGLISH = 1194 }; // then French, German, Spanish, Italian
    explicit CChooseLanguageDlg(QWidget* parent);

    int m_position = -1; // the selected radio button, read back on OK
    QRadioButton* Button(int position) const;
    void setVisible(bool visible) override;
    void accept() override;

private:
    QRadioButton* m_buttons[5] = {};
};

int LANGCMD_codeToPosition(int code);
int LANGCMD_positionToCode(int position);
// The restart question in the language of the code (English outside 0..4).
const char* LANGCMD_restartText(int code);

// The command: the dialog, the new code saved, the question in both languages, and on Yes
// the restart request and the Quit command.
void LANGCMD_chooseLanguage(CQxFrame& frame);

} // namespace qxui
