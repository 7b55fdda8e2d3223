// The menu bar never keeps the keyboard: a menu closed with Esc, by choosing or by a click
// elsewhere leaves the keys with the widget that had them (the entry line), and Alt pressed
// alone does not put the bar in its keyboard mode. An operator typing a call after a menu
// would otherwise drive the bar unseen.
#pragma once

class QMenuBar;

namespace qxui {

void keepKeysOffMenuBar(QMenuBar* bar);

} // namespace qxui
