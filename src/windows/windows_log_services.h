// Minimal stand-in for the targets and the summary broadcast the log starts and stops,
// until those information windows are built: no targets file is read and no summary is
// broadcast.
#pragma once

void TARGETS_open(const char* targetsFile);
void TARGETS_clear();
void SUMMARY_init();
void SUMMARY_reset();
