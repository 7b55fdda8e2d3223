// "Automatic CQ repeat" (dialog 186): the repeat on or off, the pause between two calls
// (1 to 60 seconds), whether only Escape halts it, and on three pages (CW, Phone,
// Digital) which of F2 to F7 are CQ keys (F1 always is). The caller sets and stores the
// first three; OK writes the CQ keys itself. Cancel changes nothing.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <QTabWidget>
#include <QWidget>

class CDoubleSpinButtonCtrl;
class CFrequencyEdit;
class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;

// One page: the keys F1 to F7 of a mode class, checked when they are CQ keys.
class CRepeatModeSettingTabDlg : public QWidget {
    Q_OBJECT
public:
    CRepeatModeSettingTabDlg(int modeClass, QWidget* parent);
    QListWidget* Keys() const { return m_keys; }
    QPushButton* AllButton() const { return m_all; }
    QPushButton* NoneButton() const { return m_none; }
    QPushButton* InvertButton() const { return m_invert; }
    // F2 to F7 of the page into the class's mask.
    void Apply() const;

private:
    // Every item but F1 set by the function of its checked state.
    template <typename F>
    void setEach(F checked);

    int m_modeClass;
    QListWidget* m_keys = nullptr;
    QPushButton* m_all = nullptr;
    QPushButton* m_none = nullptr;
    QPushButton* m_invert = nullptr;
};

class CRepeatModeSettingTabCtrl : public QTabWidget {
    Q_OBJECT
public:
    explicit CRepeatModeSettingTabCtrl(QWidget* parent);
    CRepeatModeSettingTabDlg* Page(int modeClass) const { return m_pages[modeClass]; }

private:
    CRepeatModeSettingTabDlg* m_pages[3] = {};
};

class CRepeatModeSettingDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CRepeatModeSettingDlg(QWidget* parent = nullptr);
    int m_activated = 0;         // 0 off, 1 on
    double m_interval = 3.0;     // seconds
    bool m_haltWithEsc = false;
    bool m_focusInterval = false; // the pause box gets the focus, its text selected

    QRadioButton* OffButton() const { return m_off; }
    QRadioButton* OnButton() const { return m_on; }
    CFrequencyEdit* IntervalEdit() const { return m_edit; }
    CDoubleSpinButtonCtrl* IntervalSpin() const { return m_spin; }
    QCheckBox* HaltBox() const { return m_halt; }
    CRepeatModeSettingTabCtrl* Pages() const { return m_tabs; }

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    QRadioButton* m_off = nullptr;
    QRadioButton* m_on = nullptr;
    CFrequencyEdit* m_edit = nullptr;
    CDoubleSpinButtonCtrl* m_spin = nullptr;
    QCheckBox* m_halt = nullptr;
    CRepeatModeSettingTabCtrl* m_tabs = nullptr;
};
