// "Displayed bands...": the contest's bands as a ticked list; the bands left unticked are
// hidden in every band-showing information window. At least one band must stay.
#pragma once
#include "rules/band_selection.h"

#include <QDialog>

class QListWidget;

class CBandSelectionDlg : public QDialog {
    Q_OBJECT
public:
    explicit CBandSelectionDlg(QWidget* parent = nullptr);

    // Set before the dialog runs; read after OK.
    void SetHiddenMask(uint32_t mask) { m_mask = mask; }
    uint32_t GetHiddenMask() const { return m_mask; }
    int DoModal(); // 1 OK, 2 Cancel

    QListWidget* List() const { return m_list; }
    void All() { setAll(0); }
    void None() { setAll(1); }
    void Invert() { setAll(2); }
    void accept() override; // OK

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setAll(int how); // 0 tick, 1 untick, 2 toggle
    std::vector<tagBAND_CHOICE> choices() const;

    uint32_t m_mask = 0;
    QListWidget* m_list = nullptr;
    class QPushButton* m_ok = nullptr;
};
