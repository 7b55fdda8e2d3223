// What the program may ask of the operating system that needs privileges: restarting the
// computer and setting its clock. Each answers plainly whether it is permitted or done;
// a refusal is reported to the caller, never taken for success.
#pragma once

// 1 when the user may restart the computer: the system's login manager (logind) answers
// "yes" or "challenge" (the system then asks for the password itself) to CanReboot.
int TOOLS_enableShutdownPrivilege();
// That answer as busctl prints it ("s \"yes\""): 1 for yes or challenge, else 0.
int TOOLS_parseCanRebootAnswer(const char* answer);
// Asks the system's time service to step the clock to network time now; 1 when that was
// done, 0 when the process may not set the clock or the service refused.
int TOOLS_resyncSystemClock();
// The capability test underneath, on a "CapEff:" line's hexadecimal mask.
int TOOLS_hasCapability(const char* statusText, int capability);
