// The field pickers of the text and CSV files: the 49 field kinds on the left, the
// caller's ordered choice on the right, and the two options of each file.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <vector>

class QCheckBox;
class QListWidget;
class QPushButton;

class CFieldsOptionsDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_AVAILABLE = 1362, IDC_CHOSEN = 1367, IDC_ADD = 1368, IDC_ADD_ALL = 1369, IDC_REMOVE = 1370,
        IDC_REMOVE_ALL = 1371, IDC_UP = 1363, IDC_DOWN = 1364
    };

    QListWidget* Available() const { return m_available; }
    QListWidget* Chosen() const { return m_chosen; }
    QPushButton* Button(int id) const;
    QCheckBox* Check(int which) const { return m_checks[which]; }

public slots:
    void accept() override;

protected:
    // The two boolean check boxes: ids and texts in the dialog's order.
    CFieldsOptionsDlg(int templateId, const char* title, std::vector<int>* fields, int firstId, const char* first,
                      int secondId, const char* second, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool m_values[2] = {};

private:
    void addItem(int kind);
    void addSelected();
    void addAll();
    void removeCurrent();
    void move(int by);
    void updateButtons();

    std::vector<int>* m_fields;
    QListWidget* m_available = nullptr;
    QListWidget* m_chosen = nullptr;
    QPushButton* m_buttons[6] = {};
    QCheckBox* m_checks[2] = {};
};

class CTextOptionsDlg : public CFieldsOptionsDlg {
    Q_OBJECT
public:
    CTextOptionsDlg(std::vector<int>* fields, QWidget* parent = nullptr);
    int32_t bDontTagEmpty = 0;
    int32_t bCommaDecimal = 0;
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
};

class CCsvOptionsDlg : public CFieldsOptionsDlg {
    Q_OBJECT
public:
    CCsvOptionsDlg(std::vector<int>* fields, QWidget* parent = nullptr);
    int32_t bCommaDecimal = 0;
    int32_t bHeaderRow = 0;
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
};
