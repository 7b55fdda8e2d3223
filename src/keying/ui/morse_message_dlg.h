// CMorseMessageDlg: the one-line box in which the operator edits the stored text of one
// message key: at most 120 characters, upper case, "Validate" takes it back.
#pragma once
#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;

class CMorseMessageDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int MAX_TEXT = 120;

    explicit CMorseMessageDlg(QWidget* parent = nullptr);

    void SetTitle(const std::string& title) { m_title = title; }
    // The text the box starts with and, after OK, the edited one.
    std::string m_text;

    QLineEdit* Edit() const { return m_edit; }
    QPushButton* ValidateButton() const { return m_validate; }

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    std::string m_title;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_validate = nullptr;
};
