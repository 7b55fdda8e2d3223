#include "keying/keying_log_services.h"

void REPEAT_loadCqKeys() { }
void REPEAT_resetCqKeys() { }
void CUSTOMVARS_load() { }
void CUSTOMVARS_free() { }
void QUICKQSL_init() { }
