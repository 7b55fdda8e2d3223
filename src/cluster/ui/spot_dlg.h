// "DX spots": the one-line editor in which the operator finishes a line for the DX
// cluster before it goes out: a spot the main window prepared ("Spot a DX") or a talk
// reply of the gab ("Send a private gab"). In locator contests Up/Page Up and Down/Page
// Down cycle the propagation mode written between the line's angle brackets; OK keeps the
// mode for the next spot ([DxCluster] DefaultPropagationMode).
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <string>

class QLineEdit;

class CSpotDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum { IDD = 216, IDC_LINE = 1090 };
    enum Kind { KIND_SPOT = 0, KIND_PRIVATE_MESSAGE = 1 };
    static constexpr int PROPAGATION_MODE_COUNT = 8;

    CSpotDlg(int kind, QWidget* parent);

    // Set before the dialog runs, read back after OK.
    std::string m_text;

    QLineEdit* LineEdit() const { return m_edit; }
    int GetPropagationMode() const { return m_mode; }
    // The text of propagation mode n ("" for mode 0).
    static const char* PropagationModeText(int n);
    // The mode written between the first '<' (not the line's first character) and the
    // next '>'; a line without such brackets is left as it is.
    static std::string ApplyPropagationMode(const std::string& text, int mode);

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyMode();

    QLineEdit* m_edit = nullptr;
    int m_mode = 0;
    bool m_initialised = false;
};

// Commands > "Spot..." (Alt+F3): the spot line of the entry's QSO (or this station's
// previous one) edited in the dialog, sent on OK, and the entry cleared as the band map's
// settings ask. 1 when the entry line was cleared (the caller repaints).
int SPOTDLG_runSpotCommand(QWidget* parent);
// The gab's talk reply: the line edited as a private message; false on Cancel or when
// nothing is left to send.
bool SPOTDLG_editTalkLine(QWidget* parent, std::string& line);
