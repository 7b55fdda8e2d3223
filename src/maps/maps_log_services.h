// Minimal stand-in for the coordination and propagation services the log's opening,
// closing and recount call, until their windows are built: no sked list or propagation
// link exists, so there is nothing to open, load, mark or free.
#pragma once

struct tagQSO_v4;

void SKED_open(const char* logPath);
void SKED_load();
void SKED_free();
void SKED_markDoneByQso(const tagQSO_v4* qso);
void HAMCAP_init();
void HAMCAP_release();
