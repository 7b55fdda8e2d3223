// Stand-in for the open log's header accessors until the log module provides them:
// with no log open there is no contest, so the contest id is 0.
#pragma once

// Contest id of the open log; 0 while no log is open.
int LOG_getContestId();
