// Puts dialogs behind the questions the log writers ask while they write: a one-line
// text, the REF working conditions, the off-time periods and the REG1TEST station data.
#pragma once

void OUTPUT_installPromptDialogs();
