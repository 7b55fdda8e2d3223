// The two programs' icons, drawn at any size: the window icon each program sets and the
// PNG files of the desktop's icon theme are the same drawing. Needs only Qt's GUI module,
// so qx, qxRotators and the build's icon writer share it.
#pragma once
#include <QIcon>
#include <QImage>
#include <span>

namespace qxicons {

// The icon of "qx" or "qxRotators" (the names the icon theme knows them by), size by size
// pixels; a null image for any other name.
QImage drawProgramIcon(const char* program, int size);

// The same icon at every size the icon theme holds, for a window.
QIcon programIcon(const char* program);

// The sizes the icon theme holds, smallest first.
std::span<const int> themeSizes();

} // namespace qxicons
