// What core code may ask of the main window's information windows without reaching a
// widget: how many entries the check-partial window shows (the entry line passes it to
// the check-partial search). The window installs the provider while it exists; without
// it the capacity is 0.
#pragma once
#include <functional>

void FRAME_setCheckPartialCapacityProvider(std::function<int()> provider);
int FRAME_getCheckPartialCapacity();
