// The announcements list: every stored spot once more, in arrival order (the band lists
// own the spots), and the switch that keeps cluster and skimmer spots out of the spot
// file ([DxClusterAnn] NoLogging). Removing a spot finds it directly, however long the
// list has grown.
#pragma once
#include <list>

struct tagBANDMAP_SPOT;

using AnnouncementList = std::list<tagBANDMAP_SPOT*>;

void DXANN_init();
// Appends; unless loading, posts WM_APP 16.
void DXANN_addSpot(tagBANDMAP_SPOT* spot, int loading);
// Removes the spot's node and posts WM_APP 16; nothing when absent.
void DXANN_removeSpot(tagBANDMAP_SPOT* spot);
void DXANN_clear();
const AnnouncementList& DXANN_getList();
// 1 when the spot is in the list.
int DXANN_contains(const tagBANDMAP_SPOT* spot);
int DXANN_isLoggingDisabled();
void DXANN_setLoggingDisabled(int flag);
