// Minimal stand-in for the coordination and propagation services the log's opening,
// closing and recount call, until their windows are built: no sked list, pile-up list,
// propagation link or rotators table exists, so there is
// nothing to open, load, mark or free.
#pragma once

struct tagQSO_v4;

void SKED_open(const char* logPath);
void SKED_load();
void SKED_free();
void SKED_markDoneByQso(const tagQSO_v4* qso);
void PILEUP_init();
void PILEUP_onQsoLogged(const tagQSO_v4* qso);
void HAMCAP_init();
void HAMCAP_release();
void ROTATORS_init();
void ROTATORS_free();
