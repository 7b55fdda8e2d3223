// The Options menu of the main window: one builder for the menu with a log open and the
// smaller one without, in one order; every item runs its command id through
// CQxFrame::OnCommand, and its tick, grey and visibility rules run each time a menu opens.
// An item whose command no subsystem has registered is greyed. Also the companion DX-telnet
// program.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <string>
#include <sys/types.h>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The companion DX-telnet program, found by its process name: its process id, 0 when none
// runs. (No window titles can be read under Wayland.)
pid_t DXTELNET_findWindow();
// The program file beside ours; empty when it is not installed.
std::string DXTELNET_programFile();
