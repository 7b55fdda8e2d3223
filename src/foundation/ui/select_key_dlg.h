// The one-key capture dialog: the next key pressed (Tab and F1 included) is taken as the
// program's key code and Shift/Alt/Ctrl mask, and the dialog closes. The key redefinition
// editor and the script properties use it.
#pragma once
#include <QDialog>
#include <string>

class CSelectKeyToRedefineDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSelectKeyToRedefineDlg(const std::string& prompt, QWidget* parent = nullptr);
    int Code() const { return m_code; }
    int Mask() const { return m_mask; }

protected:
    void keyPressEvent(class QKeyEvent* event) override;
    bool event(class QEvent* event) override;

private:
    int m_code = -1, m_mask = 0;
};
