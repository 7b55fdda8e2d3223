#include "output/cabsubmit.h"

#include <cstdio>

namespace {
CabSubmitFunction g_cabsubmit = nullptr;
}

int32_t cabsubmit(int32_t, const char*, const uint32_t*, const char*, char* error, int32_t errorLength)
{
    if (error && errorLength > 0)
        std::snprintf(error, size_t(errorLength) + 1, "%s",
                      "Submission to the check-partial database is not available on this system");
    return 0;
}

CabSubmitFunction CABSUBMIT_setFunction(CabSubmitFunction function)
{
    const CabSubmitFunction previous = g_cabsubmit ? g_cabsubmit : cabsubmit;
    g_cabsubmit = function;
    return previous;
}

CabSubmitFunction CABSUBMIT_getFunction() { return g_cabsubmit ? g_cabsubmit : cabsubmit; }
