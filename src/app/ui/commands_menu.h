// The Commands, Edit, Messages and Tools menus of the main window (shown while a log is
// open). Each item runs its command id through CQxFrame::OnCommand, so menu, hot key and
// posted text command take one road; an id no subsystem has registered leaves its item
// grey. Tick, grey and text rules run each time the menu opens. The builders are members
// of CQxFrame (CQxFrame::buildCommandsMenu and the others), split over commands_menu.cpp,
// edit_menu.cpp and tools_menu.cpp.
#pragma once

// Bits of the entry QSO's station-flag byte that the station types set.
enum : int { STATIONFLAG_RUN2 = 1, STATIONFLAG_MULT = 2, STATIONFLAG_SUPPORT = 4 };
