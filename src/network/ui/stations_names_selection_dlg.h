// Choosing some of the station's computers by name: a sorted check list of the names
// given, none ticked at start; on OK the selection is emptied and refilled with the ticked
// names, Cancel leaves it as it was.
#pragma once
#include <QDialog>

#include <string>
#include <vector>

class QListWidget;

class CStationsNamesSelectionDlg : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 416, IDC_NAMES = 1513, IDC_ALL = 1199, IDC_NONE = 1200, IDC_INVERT = 1512 };
    CStationsNamesSelectionDlg(const std::vector<std::string>& names, std::vector<std::string>* selected,
                               QWidget* parent = nullptr);

    QListWidget* Names() const { return m_list; }

public slots:
    void accept() override;

protected:
    void keyPressEvent(class QKeyEvent* event) override;

private:
    void setAll(int how); // 0 clear, 1 tick, 2 invert

    std::vector<std::string>* m_selected;
    QListWidget* m_list;
    class QPushButton* m_ok;
};
