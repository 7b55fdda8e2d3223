// The world outline shipped with the program, put into the cfg folder on the first start.
#pragma once
#include <string>

namespace qxui {

// Copies the shipped MAP.DTA to cfgPath (ending with '/') when no MAP.DTA is there; a
// user's own file is never replaced. False when the copy failed.
bool MAPUI_installMapData(const std::string& cfgPath);

} // namespace qxui
