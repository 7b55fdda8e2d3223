/*
 * Answers null on every call, so callers find nobody logged in.
 */
#include "log/index/operator_access.h"

const char* OPERATOR_getLoggedOperator() { return nullptr; }
