// The key redefinition editor (a list of redefined keys and the keys they become, with
// Add, Delete and, in French, the AZERTY set), which takes its keys with the one-key
// capture dialog. The editor works on the live table: OK saves it, Cancel reloads
// what was saved.
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "foundation/ui/select_key_dlg.h"

#include <string>

class QLabel;
class QPushButton;
class QTreeWidget;

class CRedefineKeyDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CRedefineKeyDlg(bool french, QWidget* parent = nullptr);
    QTreeWidget* List() const { return m_list; }
    void AddPair(uint32_t sourceCode, uint32_t sourceMask, uint32_t targetCode, uint32_t targetMask);
    void DeleteSelected();

protected:
    void keyPressEvent(class QKeyEvent* event) override;

private:
    void onAdd();
    void fill();
    QTreeWidget* m_list = nullptr;
    QPushButton* m_delete = nullptr;
};

// Command "Redefine keyboard keys...": the editor; OK saves, anything else reloads.
void REDEFKEYS_runEditor(bool french, QWidget* parent);
