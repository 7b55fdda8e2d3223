// "Default layout...": the ticked list of the information windows that open, in list
// order, for a log without a saved window layout, with buttons to move a window up or
// down, to take the factory set or the windows open now.
#pragma once
#include "app/default_layout.h"
#include "foundation/ui/extended_dialog.h"

class QListWidget;
class QPushButton;

namespace qxui {

class CQxFrame;

class CDefaultOpenedChildWndsDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CDefaultOpenedChildWndsDlg(CQxFrame* frame);

    void SetLayoutText(const std::string& text);
    const std::string& GetLayoutText() const { return m_layoutText; }

    QListWidget* List() const { return m_list; }
    QPushButton* Button(int id) const; // 1414 .. 1419
    void accept() override; // OK

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillList(); // the model into the list
    void takeChecks();
    void updateButtons();

    CDefaultLayoutList m_model;
    std::string m_layoutText;
    QListWidget* m_list = nullptr;
    QPushButton* m_buttons[6] = {};
};

} // namespace qxui
