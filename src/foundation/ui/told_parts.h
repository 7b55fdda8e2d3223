// Information windows told by their parts: a window that can say what its client area shows
// as parts (what each draws, recorded, not drawn: client_picture.h) over a background hands
// its describer to the base, which then paints and refreshes it from them. A refresh works
// the parts out once, compares them with the parts on the screen and repaints only the parts
// that changed, from what it worked out, without a second drawing; a paint no refresh asked
// for (the window shown, uncovered, repainted by itself) works them out again. The window's
// PaintClient is not called while it is told by its parts.
#pragma once
#include "foundation/ui/client_picture.h"

#include <QColor>
#include <QRect>
#include <functional>
#include <string>
#include <vector>

class CChildWnd;

// Fills parts (in the window's coordinates, inside client) and the background under them;
// shown names what else they depend on (the content font is added). False: the window is
// not told by its parts now (it paints itself in PaintClient).
using CHILDWND_Describer =
    std::function<bool(const QRect& client, std::vector<CPicturePart>& parts, QColor& background, std::string& shown)>;

// Hands the window's describer to the base; picture: the window's own kept picture, or null
// for one the base keeps. Until the window goes.
void CHILDWND_tellParts(CChildWnd* window, CHILDWND_Describer describe, CClientPicture* picture = nullptr);
// The describer handed over, to wrap it; empty when none was.
CHILDWND_Describer CHILDWND_describer(const CChildWnd* window);
// What the last paint of a window told by its parts drew anew of its client area.
QRegion CHILDWND_partsDrawn(const CChildWnd* window);
