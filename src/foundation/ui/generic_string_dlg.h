// The one-line text entry used wherever a single value is typed (a font size, a name, a
// number): a caption, a prompt, an initial value and optional typing filters. The caller
// converts and checks the value; the dialog checks no range.
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "foundation/small_window_rules.h"

class QLabel;
class QLineEdit;

class CGenericStringDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CGenericStringDlg(QWidget* parent = nullptr);
    CGenericStringDlg(const std::string& title, const std::string& initial, const std::string& prompt, unsigned options,
                      QWidget* parent = nullptr);

    void SetTitleText(const std::string& text) { m_title = text; }
    void SetPromptText(const std::string& text) { m_prompt = text; }
    void SetOptions(unsigned options) { m_options = options; }
    void SetValue(const std::string& value) { m_value = value; }
    void SetMaxLength(int length) { m_maxLength = length; }
    std::string GetText() const { return m_value; }
    QLineEdit* Edit() const { return m_edit; }

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();

    std::string m_title, m_prompt, m_value;
    unsigned m_options = 0;
    int m_maxLength = 0;
    QLabel* m_promptLabel = nullptr;
    QLineEdit* m_edit = nullptr;
};
