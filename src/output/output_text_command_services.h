// Stand-in for the log output driver that the dump command calls, until log output is
// built: no output file is written. Replace with the output driver.
#pragma once

// Writes the output files chosen by flags beside the base path (the log path without its
// extension); 1 when written.
int MAKELOG_do(const char* basePath, unsigned flags);
