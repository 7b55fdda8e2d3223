// CMemoryKeyerDlg: the additional messages (dialog 268, "Other CW/RTTY messages..."):
// twelve further texts MSG1 to MSG12 kept in [MemoryKeyer] (what the "$MSG1" to "$MSG12"
// macros insert). With the send flag its Send buttons and F1 to F12 send a text at once as
// the CUSTOM message; Escape stops a transmission; Alt+K opens the keyboard mode. The
// texts are read from and written to ".amsg" files; the settings change on OK only.
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "keying/messages/message_files.h"

#include <array>
#include <string>

class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;

class CMemoryKeyerDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum {
        IDD = 268,
        IDC_FIRST_EDIT = 1174, // MSG1 .. MSG12: 1174 .. 1185
        IDC_AUTO_CLOSE = 1144,
        IDC_SAVE_AS = 1688,
        IDC_LOAD = 1689,
    };
    // mode: the mode class when it is CW (0) or RTTY (2); send: the Send buttons and F1 to
    // F12 send.
    CMemoryKeyerDlg(int mode, QWidget* parent, int send);

    int GetMode() const { return m_mode; }
    QLineEdit* MessageEdit(int n) const { return m_edits[size_t(n - 1)]; } // n 1 to 12
    QPushButton* SendButton(int n) const { return m_sendButtons[size_t(n - 1)]; }
    QCheckBox* AutoCloseBox() const { return m_autoCloseBox; }
    QPushButton* LoadButton() const { return m_load; }
    QPushButton* SaveAsButton() const { return m_saveAs; }

    // Sends MSGn (1 to 12) as typed now; with auto close the dialog then ends as with OK.
    void SendMessage(int n);
    // The texts to an ".amsg" file and back into the boxes; false when the file could not
    // be opened (the user was told).
    bool ExportTo(const std::string& path);
    bool ImportFrom(const std::string& path);

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onKeyPress(QKeyEvent* key);
    void takeEdits();
    void showTexts();
    void onLoad();
    void onSaveAs();

    AdditionalMessageTexts m_texts;
    int m_send;
    int m_mode = 0;
    bool m_autoClose = true;
    std::array<QLineEdit*, MSGFILES_ADDITIONAL> m_edits {};
    std::array<QPushButton*, MSGFILES_ADDITIONAL> m_sendButtons {};
    QCheckBox* m_autoCloseBox = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_saveAs = nullptr;
};
