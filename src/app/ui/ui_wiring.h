// The windows' part of the start-up wiring, made by qxui::startProgram after APP_installWiring
// (app/app_wiring.h), in two steps there:
// - installUiWiring, before any window: what the core and the lower windows reach the
//   desktop through (message boxes, the subsystems' dialogs the core asks for, the
//   clipboard, default programs and help pages);
// - installFrameWiring, once the main window is built and before it is shown: every call
//   the rest of the program makes back into the main window (its status lines, entry line,
//   timers, posted messages, the child windows' context, the dialogs it owns) and the
//   subsystems' commands that go with them. The main window's constructor builds only the
//   window (its menus, its command table, its timers and key road) and hands itself out
//   nowhere.
// uninstallFrameWiring undoes the second step when the main window goes (its destructor).
#pragma once

namespace qxui {

class CQxFrame;

void installUiWiring();
void installFrameWiring(CQxFrame& frame);
void uninstallFrameWiring();

} // namespace qxui
