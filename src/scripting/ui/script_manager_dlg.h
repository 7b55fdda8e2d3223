// The script manager (the *.qxs files of the scripts folder with the key, argument and text
// command bound to each: New, Edit, Delete, Rename, Properties, Run, Refresh), the script
// properties dialog (one script's binding) and the script error dialog. Files change at
// once; bindings change in the bindings store, which the "Scripts manager..." command
// saves only when the manager ends with OK.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class CMyHyperLink;

class CScriptErrorDlg : public QDialog {
    Q_OBJECT
public:
    CScriptErrorDlg(const std::string& message, bool noFile, QWidget* parent = nullptr);
    QPushButton* EditButton() const { return m_edit; }

private:
    QPushButton* m_edit = nullptr;
};

class CScriptPropertiesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CScriptPropertiesDlg(QWidget* parent = nullptr);

    std::string m_name, m_keyText, m_argument, m_textCommand, m_toolTip;
    int m_keyCode = 0, m_modifiers = 0;

    // Shows the members; call once they are filled.
    void Load();
    QLineEdit* KeyEdit() const { return m_key; }
    QLineEdit* ArgumentEdit() const { return m_argumentEdit; }
    QLineEdit* TextCommandEdit() const { return m_textCommandEdit; }
    QPushButton* DefineButton() const { return m_define; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* EditButton() const { return m_edit; }
    void accept() override;

private:
    void onDefine();
    void onDelete();
    void showKey();

    QLineEdit *m_nameEdit = nullptr, *m_key = nullptr, *m_argumentEdit = nullptr, *m_textCommandEdit = nullptr;
    QPushButton *m_define = nullptr, *m_delete = nullptr, *m_edit = nullptr, *m_ok = nullptr;
};

class CScriptManagerDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CScriptManagerDlg(QWidget* parent = nullptr);

    void RefreshList();
    void UpdateButtons();
    QTreeWidget* List() const { return m_list; }
    // The binding index each row names, -1 for none.
    const std::vector<int>& BindingIndexes() const { return m_bindings; }
    void SelectRow(int row);
    int SelectedRow() const;

    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnRename();
    void OnProperties();
    void OnRun();
    void OnRefresh();

    QPushButton* Button(int id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string fileOf(int row) const;
    std::string nameOf(int row) const;
    int findRow(const std::string& name) const;
    // The one-line input: false on Cancel.
    bool askName(const std::string& title, const std::string& prompt, std::string& value);

    QTreeWidget* m_list = nullptr;
    std::vector<int> m_bindings;
    std::vector<std::pair<int, QPushButton*>> m_buttons;
    QLabel* m_version = nullptr;
    CMyHyperLink *m_reference = nullptr, *m_constants = nullptr;
};

// The script error report: true when the user chose Edit.
bool SCRIPTMGR_showScriptError(const std::string& message, bool noFile, QWidget* parent);
// Command "Scripts manager...": bindings reloaded, the manager, then saved after OK or
// reloaded after anything else.
void SCRIPTMGR_runManager(QWidget* parent);
