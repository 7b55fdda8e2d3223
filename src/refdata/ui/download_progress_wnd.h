// The downloader's progress window on screen: the program's progress window with its
// Cancel button behind the downloader's progress interface.
#pragma once

// Installs the window for every later download (once is enough; later calls do nothing).
void DOWNLOADUI_installProgressWindow();
