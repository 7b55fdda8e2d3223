// Hands the core and the lower windows what they reach the desktop through: message boxes,
// the subsystems' dialogs the core asks for, the clipboard, default programs and help pages.
#pragma once

namespace qxui {

void installPlatformHooks();

} // namespace qxui
