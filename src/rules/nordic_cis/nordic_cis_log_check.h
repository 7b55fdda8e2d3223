// The log-check report templates of SAC and of the RDA and RAEM contests (which share
// one): the sponsors' report lines as patterns with the report fields their groups fill.
#pragma once
#include "rules/log_check_template.h"

const LcrTemplate& NORDICCIS_sacLogCheck();
const LcrTemplate& NORDICCIS_russianLogCheck();
