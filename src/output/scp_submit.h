// Submission of the finished Cabrillo file to the check-partial database service: the
// file read whole and handed to the submission call; an accepted log stamps the log
// header's last-submission time, a refused one is reported with the service's reason.
// On this system the call always answers "not available" (output/cabsubmit.h).
#pragma once
#include <string>

void MAKELOG_scpSubmit(const std::string& basePath);
