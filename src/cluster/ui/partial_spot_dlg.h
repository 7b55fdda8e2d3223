// "Partial Spot": the operator picks one of several spots whose call contains the typed
// text. Each line reads "call - band mode"; the list keys work wherever the focus is.
#pragma once
#include <QDialog>

#include <vector>

struct tagBANDMAP_SPOT;
class QListWidget;

class CPartialSpotDlg : public QDialog {
    Q_OBJECT
public:
    CPartialSpotDlg(const std::vector<tagBANDMAP_SPOT*>& spots, QWidget* parent);
    tagBANDMAP_SPOT* GetSelectedSpot() const { return m_selected; }
    QListWidget* List() const { return m_list; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnSelChange();
    std::vector<tagBANDMAP_SPOT*> m_spots;
    tagBANDMAP_SPOT* m_selected = nullptr;
    QListWidget* m_list = nullptr;
};

// Installs the dialog as the spot store's chooser of partial-call grabs.
void PARTIALSPOT_install(QWidget* parent);
