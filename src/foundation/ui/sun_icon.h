// The sun-state icon the information windows and the band maps draw before a place's
// line: a yellow sun by day, a dark disc by night, half of each near sunrise or sunset
// (the states of SUN_getState).
#pragma once

class QPainter;
class QRect;

// Drawn vertically centred at the rectangle's left; returns its width (0 when the state
// is not known, as nothing is drawn then).
int SUN_drawStateIcon(QPainter& painter, const QRect& rect, int state);
