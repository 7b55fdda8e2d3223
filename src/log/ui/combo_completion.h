// An editable combo box that completes what the user types from its own list: the first
// entry that begins with the typed text (letter case ignored) is selected and the
// characters it adds stay selected, so typing on replaces them. Backspace and Delete
// complete nothing for that key, so the user can shorten the text.
#pragma once
#include <QComboBox>

class CComboCompletion : public QComboBox {
    Q_OBJECT
public:
    explicit CComboCompletion(QWidget* parent = nullptr);

signals:
    // The entry the user picked or the completion selected; -1 when the typed text
    // matches no entry any more.
    void selectionChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void complete(const QString& typed);

    bool m_suspended = false;
    int m_selected = -1;
};
