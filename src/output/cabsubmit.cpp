/*
 * Answers a submission with status 0 and a reason, and holds the replaceable pointer to the call
 * in use.
 */
#include "output/cabsubmit.h"

#include "platform/hook_default.h"

#include <cstdio>

int32_t cabsubmit(int32_t, const char*, const uint32_t*, const char*, char* error, int32_t errorLength)
{
    // errorLength leaves out the closing NUL, so the buffer must hold errorLength + 1 bytes.
    if (error && errorLength > 0)
        std::snprintf(error, size_t(errorLength) + 1, "%s",
                      "Submission to the check-partial database is not available on this system");
    return 0;
}

namespace {
CabSubmitFunction g_cabsubmit = cabsubmit;
}

CabSubmitFunction CABSUBMIT_setFunction(CabSubmitFunction function)
{
    const CabSubmitFunction previous = g_cabsubmit;
    HOOK_install(g_cabsubmit, function, &cabsubmit);
    return previous;
}

CabSubmitFunction CABSUBMIT_getFunction() { return g_cabsubmit; }
