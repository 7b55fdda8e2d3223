// A small dialog base whose frame the platform draws and keeps painted as active; the
// DX-cluster terminal derives from it. Derived dialogs build themselves; the base's own
// template id is 211.
#pragma once
#include <QDialog>

class CRedCaptionDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 211;
    explicit CRedCaptionDialog(QWidget* parent = nullptr);
    int GetTemplateId() const { return kTemplateId; }
};
