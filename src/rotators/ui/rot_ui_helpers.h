// Small pieces every dialog of the rotator program shares: the text of a setting shown in
// a control, the OK/Cancel row, and the logger's LAN port the link uses by default.
#pragma once
#include <QDialog>
#include <QDialogButtonBox>
#include <QString>
#include <string>

namespace qxrot {

constexpr int ROT_DEFAULT_LAN_PORT = 9871;

inline QString rotText(const std::string& text)
{
    return QString::fromStdString(text);
}

inline QDialogButtonBox* rotOkCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace qxrot
