// The activation order of the information windows: window indexes, the most recently
// activated last, no duplicates. It lasts for the whole process and is rebuilt from the
// log header's window layouts when a log is opened.
#pragma once
#include <functional>

void ZORDER_bringToTop(int index);
void ZORDER_remove(int index);
int ZORDER_find(int index);     // position, -1 when absent
int ZORDER_getTop();            // last index, -1 when empty
int ZORDER_getAt(int position); // -1 past the end
void ZORDER_clear();

// Rebuilds the list from the header's layout slots: for positions 0, 1, 2 ... the first
// slot whose saved activation position equals it is brought to the top; the first
// position no slot holds ends it. activationOf(slot) gives a slot's saved position or -1.
void ZORDER_load(const std::function<int(int slot)>& activationOf);
