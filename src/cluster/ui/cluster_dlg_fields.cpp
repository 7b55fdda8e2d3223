/*
 * Parses a dialog's number field; on failure it warns the user and leaves the caller's value
 * untouched.
 */
#include "cluster/ui/cluster_dlg_fields.h"

#include "platform/message_box.h"

#include <QLineEdit>

#include <string>

bool CLUSTERDLG_readInt(QLineEdit* edit, int low, int high, int& value)
{
    bool number = false;
    // Parsed as 64 bits, so 3000000000 fails the range test instead of wrapping into an int.
    const long long n = edit->text().trimmed().toLongLong(&number);
    std::string refusal;
    if (!number)
        refusal = "Please enter an integer.";
    else if (n < low || n > high)
        refusal = "Please enter an integer between " + std::to_string(low) + " and " + std::to_string(high) + ".";
    if (!refusal.empty()) {
        platform::messageBox(refusal, "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = int(n);
    return true;
}
