// Submission of the finished Cabrillo file to the check-partial database service. The
// maker's submission library has no Linux build, so the step says so and records no
// submission time.
#pragma once
#include <string>

void MAKELOG_scpSubmit(const std::string& basePath);
