// The log-check report template of WAG: the sponsor's report lines as patterns with the
// report fields their groups fill, constant data here; the log-check report registers
// it with the other families' templates.
#pragma once
#include "rules/log_check_template.h"

using WagLcrLine = LcrTemplateLine;
using WagLcrSection = LcrTemplateSection;
using WagLcrTemplate = LcrTemplate;

const WagLcrTemplate& WAG_logCheck();
