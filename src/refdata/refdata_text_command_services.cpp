#include "refdata/refdata_text_command_services.h"

void FCC_downloadAgain() {}
