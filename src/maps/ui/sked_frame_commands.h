// What the main window does for the skeds: Take a sked (32946, Alt+E) and Pass a station
// (32947, Alt+D), the due reminder (the Skeds window shown at the sked and the reminder in
// the entry window's status line), and the time states recomputed on the slower timer step
// at second 0.
#pragma once

namespace qxui {
class CQxFrameBase;
}

void SKEDUI_installCommands(qxui::CQxFrameBase& frame);
