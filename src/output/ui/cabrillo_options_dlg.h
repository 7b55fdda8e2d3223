// The Cabrillo file options: bands and modes whose QSOs are left out, the check-log and
// certificate choices, the alternate frequency per radio and the QSOs to exclude.
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "output/makelog.h"

#include <vector>

class QCheckBox;
class QListWidget;
class QPushButton;

class CCabrilloOptionsDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDC_BANDS = 1305, IDC_MODES = 1306 };

    // The arrays are edited in place on OK; options are copied in before and out after.
    CCabrilloOptionsDlg(std::vector<int>* excludedBands, std::vector<int>* excludedModes, QWidget* parent = nullptr);

    tagCABRILLO_OPTIONS options;

    QListWidget* Bands() const { return m_lists[0]; }
    QListWidget* Modes() const { return m_lists[1]; }
    QCheckBox* Check(int id) const;
    QPushButton* Button(int id) const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Box {
        int id;
        int32_t tagCABRILLO_OPTIONS::*field;
        QCheckBox* check;
    };
    std::vector<Box> m_boxes;
    std::vector<int>* m_arrays[2];
    QListWidget* m_lists[2] = {};
    std::vector<QPushButton*> m_buttons;
};
