// Puts dialogs behind the questions the log writers ask while they write: a one-line
// text, the REF working conditions and the off-time periods.
#pragma once

void OUTPUT_installPromptDialogs();
