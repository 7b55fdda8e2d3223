#include "keying/keyer_device_access.h"


void VOICE_startAudio() {}
void VOICE_stopAudio() {}

