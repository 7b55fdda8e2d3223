// The radio manager: the two driver objects (radio 1 and radio 2) built from the port
// table when the ports open and deleted when they close, the 10 ms poll, the current radio
// with the outputs that follow it, and a getter or setter for every radio property. A
// radio without a CAT port still has a driver (the no-radio driver), so callers never
// test for a missing radio. Radio index 0 or 1; where noted, -1 is the current radio.
#pragma once
#include <cstdint>

class CRadioGeneric;

void RADIO_openAll();
void RADIO_closeAll();
// Nonzero while the radios are open.
int RADIO_isOpen();
// The model factory: 1 for a model of the table, 0 (a plain unopened driver) otherwise.
int RADIO_create(int radio, int modelId);
// The stored VFO frequencies of that band and mode, without any CAT command.
void RADIO_restoreBandMode(int band, int mode, int radio);
void RADIO_pollAll();
// Nonzero while a pass of RADIO_pollAll has work: a radio with a line to read (its port,
// an EZMaster channel, the rigctld link) that is polled. Without one, the 10 ms poll would
// only spin.
int RADIO_needsPoll();
// The driver in a slot, null when empty.
CRadioGeneric* RADIO_getDriver(int radio);

// radio -1: the other one.
void RADIO_selectRadio(int radio, int updateOutputs);
int RADIO_getCurrentRadio();
int RADIO_isRadio1Current();
int RADIO_isCurrent(int radio);
void RADIO_pttOn(int radio);
void RADIO_pttOff();
void RADIO_cwLinesOn();
void RADIO_cwLinesOff();
// The radio whose serial PTT lines went on last.
int RADIO_getPttRadio();

uint32_t RADIO_getFrequency(int radio);
uint32_t RADIO_getCurrentVfoFrequency(int radio);
uint32_t RADIO_getVfoFrequency(int radio, int vfo);
uint64_t RADIO_getFrequencyHz(int radio, int vfo);
uint32_t RADIO_getRxFrequency(int radio);
uint32_t RADIO_getTxFrequency(int radio);
int RADIO_getBand(int radio);
int RADIO_getVfo(int radio);
int RADIO_getMode(int radio);
int RADIO_isSplit(int radio);
int RADIO_getRitOffset(int radio);
int RADIO_isRitOn(int radio);
int RADIO_hasRit(int radio);
int RADIO_hasVfoB(int radio);
int RADIO_hasCat(int radio);
int RADIO_getProtocol(int radio);
int RADIO_getModel(int radio);
int RADIO_isVfoUnavailable(int radio, int vfo);
// Nonzero while the radio has a CAT link that cannot be heard (its port's far side or its
// server gone): its frequency and mode are the last it reported, not what it has now. The
// radio's window is repainted when this changes.
int RADIO_isLinkDown(int radio);

void RADIO_setFrequency(uint32_t frequency, int radio);
void RADIO_setFrequencyAndMode(uint32_t frequency, int mode, int radio);
void RADIO_setFrequencyAndSplit(uint32_t frequency, uint32_t transmitFrequency, int splitOn, int radio);
void RADIO_setMode(int mode, int band, int radio);
void RADIO_recallBandMemory(int band, int mode, int radio);
// transmitFrequency 0: split off.
void RADIO_setSplit(uint32_t transmitFrequency, int radio);
// vfo -1: the other one.
void RADIO_selectVfo(int radio, int vfo);
int RADIO_setOtherVfoFrequency(int radio, uint32_t frequency, int mode);
// length -1: up to the terminating zero.
void RADIO_sendText(const char* bytes, int radio, int length);
