// CCustomVariablesDlg: the ten custom variables, a name label and a value box each. A
// double click on a label names, renames or deletes that variable; OK copies the value
// boxes into the module's arrays, which the dialog edits in place (the caller saves them,
// or reloads them on Cancel).
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "keying/messages/custom_variables.h"

class QLabel;
class QLineEdit;
class QPushButton;

class CCustomVariablesDlg : public CExtendedDialog {
    Q_OBJECT
public:
    CCustomVariablesDlg(CustomVarArray& names, CustomVarArray& values, int focus, QWidget* parent = nullptr);

    QLabel* NameLabel(int i) const { return m_labels[size_t(i)]; }
    QLineEdit* ValueBox(int i) const { return m_boxes[size_t(i)]; }
    QPushButton* OkButton() const { return m_ok; }
    // What a double click on the label does (the name dialog asked by the caller's hook).
    void RenameEntry(int i);

protected:
    void showEvent(QShowEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void accept() override;

private:
    void showEntry(int i);

    CustomVarArray& m_names;
    CustomVarArray& m_values;
    int m_focus;
    std::array<QLabel*, CUSTOMVARS_COUNT> m_labels{};
    std::array<QLineEdit*, CUSTOMVARS_COUNT> m_boxes{};
    QPushButton* m_ok = nullptr;
};
