// The station's interface configuration: the table of 42 ports with their device kinds and
// line settings, the parallel-port records, the LAN and external UDP addresses, the radio
// models and the PTT timings, all in settings section "Interfaces". There is no cached
// copy: every user fills its own record with PORTS_readConfig. Also the texts and tables
// that describe ports, the 42 port slots and the ports of kind "Other interface...".
#pragma once
#include "ports/serial_config.h"

#include <cstdint>
#include <string>

class CSerial;

constexpr int BAUD_COUNT = 8;
constexpr int LPT_COUNT = 3;
constexpr int DEFAULT_UDP_PORT = 9871;
constexpr int DEFAULT_EXT_UDP_PORT = 12060;
constexpr int DEFAULT_TCP_PORT = 7000;

// The line of a port that is not used.
inline constexpr const char* PORTS_EMPTY_PORT_LINE = "-1 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000";

struct tagINTERFACES_CONFIG {
    int32_t kind[PORT_COUNT];         // device kind, -1 none
    int32_t baudIndex[PORT_COUNT];    // 0..7
    int32_t dataBitsCode[PORT_COUNT]; // 0..3
    int32_t parityCode[PORT_COUNT];   // 0..4
    int32_t stopBitsCode[PORT_COUNT]; // 0..2
    int32_t lpt1Enabled;
    int32_t lanEnabled;
    char broadcastAddress[256];
    int32_t udpPort;
    int32_t extUdpEnabled;
    char extUdpAddress[16];
    int32_t extUdpPort;
    int32_t radioModel[2];
    int32_t dontPoll[2];
    int32_t useCivTransceive[2];
    int32_t soundCardVoiceKeyer;
    int32_t soundCardVoiceKeyerDevice;
    int32_t pttOnDelay;           // ms, 0..1000
    int32_t cwKeyingCompensation; // ms, -10..20
    int32_t rtsMode[PORT_COUNT];
    int32_t dtrMode[PORT_COUNT];
    int32_t lineRadio[PORT_COUNT]; // 0 both, 1 radio 1, 2 radio 2
    char host[PORT_COUNT][SERIAL_HOST_SIZE];
    int32_t tcpPort[PORT_COUNT];
};

struct tagLPT_SETTINGS {
    int32_t baseAddress;
    int32_t dvkMessages;       // DVK messages 1-4 on data pins 3..6
    int32_t dvkStop;           // DVK stop on data pin 2
    int32_t bandData;          // band data on pins 2, 7, 8, 9
    int32_t bandRadio;         // 0 radio 1, 1 radio 2
    int32_t activeRadio;       // active radio on pin 14
    int32_t cwPtt;             // CW and PTT on pins 17 and 16
    int32_t extendedDvk;       // DVK messages 5-6 on data pins 7, 8
    int32_t stereo;            // stereo receive audio output
    int32_t stereoPin;         // 0 pin 9, 1 pin 5
    int32_t headphones;        // headphones control on data pin 4
    int32_t bandCodeSet;       // 0 "Yaesu", 1 "VHF+"
    int32_t code60m;           // 0, 1, 2
};
static_assert(sizeof(tagLPT_SETTINGS) == 13 * 4);

void PORTS_readConfig(tagINTERFACES_CONFIG* config);
void PORTS_resetPort(int port);
// Writes the line of port slot `index` (0..41) in the full current format: kind, baud
// text, line codes, modes, radio, host ("-empty-" for none) and TCP port.
void PORTS_writePortLine(const tagINTERFACES_CONFIG& config, int index);

void PORTS_readLptSettings();
void PORTS_saveLptSettings();
tagLPT_SETTINGS* PORTS_getLptSettings(int index);
int PORTS_defaultLptAddress(int index);

// Port slots, index = port number less 1.
CSerial* PORTS_getPortObject(int index);
void PORTS_setPortObject(int index, CSerial* port);
CSerial* PORTS_createPortObject(int index);
CSerial* PORTS_closePortObject(int index);

// "COM%d" for 1..32, "NET%d" (number less 32) for 33..42. `text` holds at least 16 bytes.
void PORTS_formatPortName(char* text, int port);
bool PORTS_isNetworkPort(int port);
// The record that opens a port (1..42) with its row of the port table, as a device of
// the given kind.
tagSERIAL_CONFIG PORTS_makeSerialConfig(const tagINTERFACES_CONFIG& config, int port, int deviceKind);

std::string PORTS_getBaudText(int index);
int PORTS_getBaudRate(int index); // the numeric value of the baud text
std::string PORTS_getDataBitsText(int code);
std::string PORTS_getParityText(int code);
std::string PORTS_getStopBitsText(int code);
std::string PORTS_getLineModeText(int mode);
std::string PORTS_getRadioSelectText(int radio);

// Transceiver models by list index; the list ends with an empty name.
const char* PORTS_getRadioModelName(int index);
int PORTS_getRadioModelId(int index);
int PORTS_getRadioModelFlags(int index);
// The RADIO_TRAIT_* bits (ports/radio_model_traits.h) of a model id; 0 for an id no row has.
unsigned PORTS_getRadioModelTraits(int modelId);

int PORTS_getPttOnDelay();
void PORTS_setPttOnDelay(int ms);
int PORTS_getPttOffDelay();
void PORTS_setPttOffDelay(int ms);
int PORTS_getCwKeyingCompensation();

void PORTS_openOtherPorts();
void PORTS_closeOtherPorts();
void PORTS_drainOtherPorts();
