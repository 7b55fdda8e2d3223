// The rotator program's small dialogs: the names of the 18 rotator groups, the network
// link's properties and the about box.
#pragma once
#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qxrot {

constexpr const char* ROT_VERSION_TEXT = "1.7.0-dev";

class CRotatorsGroupsConfigurationDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int GROUPS = 18;
    static constexpr int NAME_LENGTH = 12;
    explicit CRotatorsGroupsConfigurationDlg(QWidget* parent = nullptr);
    void accept() override;
    // Group n (1..18).
    QLineEdit* Edit(int n) const { return m_edits[n - 1]; }

private:
    QLineEdit* m_edits[GROUPS];
};

class CQuoxteraNetworkPropertiesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CQuoxteraNetworkPropertiesDlg(QWidget* parent = nullptr);
    // Filled by the caller before exec and read back after it was accepted.
    int disabled = 1;
    std::string applicationId;
    std::string address;
    int port = 0;
    int exec() override;
    void accept() override;
    void OnDefault();

    QCheckBox* Disabled() const { return m_disabled; }
    QLineEdit* ApplicationId() const { return m_appId; }
    QLineEdit* Address() const { return m_address; }
    QLineEdit* Port() const { return m_port; }
    QPushButton* DefaultButton() const { return m_default; }

private:
    void EnableEdits();
    QCheckBox* m_disabled;
    QLineEdit* m_appId;
    QLineEdit* m_address;
    QLineEdit* m_port;
    QPushButton* m_default;
};

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    QLabel* Text() const { return m_text; }

private:
    QLabel* m_text;
};

} // namespace qxrot
