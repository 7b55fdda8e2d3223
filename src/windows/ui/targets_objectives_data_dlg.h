// The "Targets file data" dialog of the targets export: the title, the starting and
// ending hour slots and the data kinds to write, checked on a list (All, None, Invert).
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <string>
#include <vector>

class QLabel;
class QWidget;
class QLineEdit;
class QListWidget;

class CObjectivesDataDlg : public CExtendedDialog {
    Q_OBJECT
public:
    CObjectivesDataDlg(int slotCount, const std::vector<int>& kinds, const std::vector<int>& checked,
                       QWidget* parent = nullptr);

    void SetRange(int start, int end);
    std::string Title() const { return m_title; }
    int Start() const { return m_start; }
    int End() const { return m_end; }
    const std::vector<int>& Checked() const { return m_checked; }

    QLineEdit* TitleEdit() const { return m_titleEdit; }
    QLineEdit* StartEdit() const { return m_startEdit; }
    QLineEdit* EndEdit() const { return m_endEdit; }
    QListWidget* List() const { return m_list; }

protected:
    void accept() override;

private:
    int m_slotCount;
    std::vector<int> m_kinds, m_checked;
    std::string m_title;
    int m_start = 0, m_end = 0;
    QLineEdit* m_titleEdit = nullptr;
    QLineEdit* m_startEdit = nullptr;
    QLineEdit* m_endEdit = nullptr;
    QListWidget* m_list = nullptr;
};

// "Load a targets file...": the file-open dialog (initial name "*.obf", in the folder of
// the current targets file when there is one); loads the chosen file. True when a file
// was chosen.
bool TARGETS_loadDialog(QWidget* parent);
// The file-save dialog of the export (default extension "obf", overwrite prompt); an
// empty path when cancelled.
std::string TARGETS_exportPathDialog(QWidget* parent);
