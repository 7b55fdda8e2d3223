// Who shows a page of the manual (full path, anchor without "#"): the UI hands pages to the
// desktop's browser, or to the program's own viewer when no browser can be started.
// Without one, the page goes to the desktop's opener as any address does.
#pragma once
#include <functional>
#include <string>

void TOOLS_setHelpPageOpener(std::function<void(const std::string& file, const std::string& anchor)> opener);
