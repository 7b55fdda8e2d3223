// A file path shortened to a width for display, as the path fields and path lists show it:
// the root and the file name stay, "..." stands for the folders in the middle (as many
// leading folders are kept as fit), and only when even "root/.../name" is too wide the
// name's end is cut behind "...". The caller measures text in its own font.
#pragma once
#include <functional>
#include <string>

using TextWidthFn = std::function<int(const std::string& text)>;

std::string TOOLS_compactPath(const std::string& path, int width, const TextWidthFn& measure);
