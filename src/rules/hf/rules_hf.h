// The intermediate base of the HF contest rule sets: the plain base configuration, with
// no behaviour of its own; each HF contest derives from it and changes what differs.
#pragma once
#include "rules/rules.h"

class CRulesHf : public CRules {
public:
    CRulesHf() = default;
};
