// Every fuzz target runs with the program's start-up wiring made, as main makes it, so the
// bytes reach the same subscribers and hooks they reach in qx.
#include "app/app_wiring.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    APP_installWiring();
    return 0;
}
