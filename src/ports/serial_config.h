// The record with which one serial port is opened, the data-arrived message and the
// codes that describe a port's line settings. Shared by the port layer and every module
// that opens a port.
#pragma once
#include <cstdint>

// Posted to the main window when a port's data arrives: wParam the port number (1..42),
// lParam the byte count found waiting or just queued.
constexpr uint32_t WM_PORT_DATA = 0x800E;

// Port numbers 1..32 are the local ports COM1..COM32, 33..42 the network ports NET1..NET10.
constexpr int PORT_COUNT = 42;
constexpr int LOCAL_PORT_COUNT = 32;

enum : int32_t { SERIAL_TRANSPORT_LOCAL = 0, SERIAL_TRANSPORT_NETWORK = 1 };

// Line modes of the DTR and RTS lines.
enum : int32_t {
    LINE_MODE_HANDSHAKE = 0,
    LINE_MODE_PTT = 1,
    LINE_MODE_CW = 2,
    LINE_MODE_ALWAYS_ON = 3,
    LINE_MODE_ALWAYS_OFF = 4,
    LINE_MODE_ACTIVE_RADIO = 5,
    LINE_MODE_STEREO = 6,
    LINE_MODE_HEADPHONES = 7,
    LINE_MODE_COUNT = 8,
};

// Device kinds of the port table.
enum : int32_t {
    DEVICE_KIND_NONE = -1,
    DEVICE_KIND_NETWORK = 1,
    DEVICE_KIND_PACKET_TNC = 2,
    DEVICE_KIND_RADIO1 = 3,
    DEVICE_KIND_RADIO2 = 4,
    DEVICE_KIND_MULTIKEYER = 6,
    DEVICE_KIND_OTHER = 10,
    DEVICE_KIND_WINKEY = 11,
    DEVICE_KIND_EZMASTER = 12,
    DEVICE_KIND_ALPHA_AMP1 = 13,
    DEVICE_KIND_ALPHA_AMP2 = 14,
    DEVICE_KIND_MK2R = 15,
    DEVICE_KIND_MICROKEYER = 16,
    DEVICE_KIND_OTRSP = 17,
};

constexpr int SERIAL_HOST_SIZE = 1025;

struct tagSERIAL_CONFIG {
    int32_t transport;      // SERIAL_TRANSPORT_LOCAL or SERIAL_TRANSPORT_NETWORK
    int32_t deviceKind;     // kind 11 (WinKey) runs its reader at high priority
    int32_t port;           // 1..42
    int32_t baudRate;       // bits per second (9600), not the baud table index
    int32_t dataBitsCode;   // 0..3 = 5..8 bits; anything else 8
    int32_t parityCode;     // 0 none, 1 even, 2 odd, 3 mark, 4 space
    int32_t stopBitsCode;   // 0 one, 1 one and a half, 2 two
    int32_t dtrMode;        // line mode 0..7
    int32_t rtsMode;        // line mode 0..7
    char host[SERIAL_HOST_SIZE]; // remote host of a network port, NUL-terminated
    int32_t tcpPort;
};

// True for the line modes the program switches itself; 0 (handshake) belongs to the driver.
inline bool SERIAL_isDrivenLineMode(int32_t mode) { return mode >= LINE_MODE_PTT && mode <= LINE_MODE_HEADPHONES; }
