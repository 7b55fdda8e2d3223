// "Self-Spotting": the switch, the minutes between self-spots and the comment of the log
// header's self-spotting block. The dialog works on the block it is given; OK writes the
// fields into it after checking the interval (10 to 60 minutes, 1 to 60 with the
// private-features option).
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <functional>

struct tagSELF_SPOTTING_SETTINGS;
class QCheckBox;
class QLineEdit;

class CSelfSpottingDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum { IDD = 529, IDC_ENABLE = 1144, IDC_INTERVAL = 1801, IDC_COMMENT = 1802, IDC_NOTE = 1803 };
    CSelfSpottingDlg(tagSELF_SPOTTING_SETTINGS& block, bool privateFeatures, QWidget* parent);

    QCheckBox* EnableBox() const { return m_enable; }
    QLineEdit* IntervalEdit() const { return m_interval; }
    QLineEdit* CommentEdit() const { return m_comment; }

    void accept() override;

private:
    tagSELF_SPOTTING_SETTINGS& m_block;
    bool m_privateFeatures;
    QCheckBox* m_enable = nullptr;
    QLineEdit* m_interval = nullptr;
    QLineEdit* m_comment = nullptr;
};

// Installs the dialog as the self-spotting settings of the core (SELFSPOT_showSettings);
// privateFeatures tells at each run whether short intervals are allowed.
void SELFSPOTDLG_install(QWidget* parent, std::function<bool()> privateFeatures);
