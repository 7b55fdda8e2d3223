#include "keying/keyer_device_access.h"

#include "foundation/frame_messages.h"

int EZMASTER_isOpen() { return 0; }
int EZMASTER_isTransmitting() { return 0; }
int EZMASTER_getSelectedRadio() { return -1; }
void EZMASTER_winkeySendText(int, const std::string&) {}
void EZMASTER_winkeyClearBuffer() {}
void EZMASTER_winkeyQsoLogged(int) {}
void EZMASTER_winkeyPotSpeed() {}
void EZMASTER_winkeyInsertText(const std::string&) {}
void EZMASTER_winkeyTuneOn() {}
void EZMASTER_winkeySetEntryCallsign(int, const char*, int) {}
void EZMASTER_winkeySendRatio() {}
void EZMASTER_winkeySetSpeed(int) {}
void EZMASTER_winkeySetCtSpace(int) {}

void MULTIKEYER_changeWeight(int) {}
void MULTIKEYER_changeSpeed(int) {}
void MULTIKEYER_addChar(char) {}
void MULTIKEYER_abort() {}
void MULTIKEYER_tune() {}
void MULTIKEYER_selectRadio(int, int) {}

int MICROHAM_isOpen() { return 0; }
int MICROHAM_isTransmitting() { return 0; }
void MICROHAM_send(const std::string&, int) {}
int OTRSP_isOpen() { return 0; }
int OTRSP_isTransmitting() { return 0; }
int OTRSP_hasPttEvents() { return 0; }
int OTRSP_getUsePttEvents() { return 0; }

void SO2R_noteRunFrequency(int, const char*) {}
int SO2R_getScenario() { return 0; }
std::string SO2R_getScenarioString(int, int, int, int) { return {}; }

void VOICE_startAudio() {}
void VOICE_stopAudio() {}

uint32_t STATUS_getStationFreqOnBandMode(int, int) { return 0; }

int SO2R_postMessageAction(unsigned char byte, int post)
{
    int action = 0;
    if (byte >= 0x81 && byte <= 0x87)
        action = byte - 0x80;
    else if (byte == 0x8A)
        action = 9;
    if (action && post)
        platform::postMessage(QXM_SO2R_ACTION, uintptr_t(action), 0);
    return action;
}
