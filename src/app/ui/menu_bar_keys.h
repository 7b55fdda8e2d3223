// The menu bar never keeps the keyboard: a menu closed with Esc, by choosing or by a click
// elsewhere leaves the keys with the widget that had them (the entry line), and Alt pressed
// alone does not put the bar in its keyboard mode. An operator typing a call after a menu
// would otherwise drive the bar unseen.
#pragma once

#include <Qt>

class QMenuBar;

namespace qxui {

void keepKeysOffMenuBar(QMenuBar* bar);

// Whether the entry line keeps a key that a shortcut or a menu title's mnemonic would take:
// every key beside a log (Alt+letter, F10 and Tab all go the key road), and Alt+H, the
// manual's, without one. A menu title underlines only a letter the entry line leaves it.
bool entryKeepsKey(bool logOpen, int key, Qt::KeyboardModifiers modifiers);

} // namespace qxui
