// The log-check report templates of the European HF Championship and of the Yuri Gagarin
// DX contest: the sponsors' report lines as patterns with the report fields their groups
// fill.
#pragma once
#include "rules/log_check_template.h"

const LcrTemplate& EUCLUB_euHfLogCheck();
const LcrTemplate& EUCLUB_ygdxLogCheck();
