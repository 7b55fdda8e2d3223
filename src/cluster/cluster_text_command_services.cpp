#include "cluster/cluster_text_command_services.h"

void SELFSPOT_showSettings() {}
void SELFSPOT_setEnabled(int) {}
