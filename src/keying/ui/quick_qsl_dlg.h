// CIntelligentQuickQslDlg: the quick-QSL settings: the adaptive switch, the rate, time and
// count thresholds, the instant-rate QSO count, and in three tabbed pages (CW, SSB,
// Digital) the short and long texts, with the SSB method of the PLUS key on the SSB page.
// OK checks every number against its range (a value outside is refused and the dialog
// stays open), then writes [IntelligentQuickQsl]; Cancel writes nothing. The caller
// reloads the module after OK.
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "keying/messages/quick_qsl.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class CIntelligentQuickQslDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CIntelligentQuickQslDlg(QWidget* parent = nullptr);

    QCheckBox* AdaptiveBox() const { return m_adaptive; }
    // Row 0 is the "by default" row (no rate box).
    QLineEdit* RateBox(int row) const { return m_rate[size_t(row)]; }
    QLineEdit* TimeBox(int row) const { return m_time[size_t(row)]; }
    QLineEdit* CountBox(int row) const { return m_count[size_t(row)]; }
    QLineEdit* InstantCountBox() const { return m_instant; }
    QTabWidget* Pages() const { return m_pages; }
    QLineEdit* MessageBox(int modeClass, int isLong) const { return m_messages[size_t(modeClass)][size_t(isLong)]; }
    QComboBox* SsbMethodBox() const { return m_ssbMethod; }
    QPushButton* OkButton() const { return m_ok; }

protected:
    void accept() override;

private:
    void enableRows();
    bool readBox(QLineEdit* box, int low, int high, int& value);

    QCheckBox* m_adaptive = nullptr;
    std::array<QLineEdit*, QQSL_THRESHOLDS> m_rate{}, m_time{}, m_count{};
    std::array<QLabel*, QQSL_THRESHOLDS> m_rowLabels{};
    QLabel* m_instantLabel = nullptr;
    QLineEdit* m_instant = nullptr;
    QTabWidget* m_pages = nullptr;
    std::array<std::array<QLineEdit*, 2>, 3> m_messages{};
    QComboBox* m_ssbMethod = nullptr;
    QPushButton* m_ok = nullptr;
};
