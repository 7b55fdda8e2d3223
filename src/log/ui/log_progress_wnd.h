// The progress window behind a log's long operations (loading, repairing an old or broken
// file): installed once at start-up, it shows each operation in a modal progress window
// that Esc or its Cancel button cancels.
#pragma once

void LOGUI_installProgressWindow();
