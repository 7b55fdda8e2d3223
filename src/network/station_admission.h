// Station admission: the HELLO checks that a station already on the network makes of a
// newcomer, and what a station does when it is refused (VIOLATION, FATAL): it reports
// the reason and switches its LAN side off. The log-date refusal asks the user through
// the synchronisation date dialog, which the window layer installs.
#pragma once
#include <functional>
#include <string>

// The answer of the date-error dialog: both boxes start ticked.
struct tagSYNCDATE_CHOICE {
    bool disableNetwork = true;
    bool disableSync = true;
};
// text: the dialog's message. Without a dialog the network and synchronisation stay off.
using SyncDateDialog = std::function<tagSYNCDATE_CHOICE(const std::string& text)>;
void NETWORK_setSyncDateDialog(SyncDateDialog dialog);

// The log-date limit of admission: a first QSO further apart than this refuses the newcomer.
constexpr long long NETWORK_SYNCDATE_LIMIT = 1728000;
