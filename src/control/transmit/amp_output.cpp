/*
 * Opens a serial port for each amplifier in the port configuration and sends it the frequency of
 * its radio. AMP_open fills one shared list with the ports that opened; sending, draining,
 * counting and closing all work from that list, so before an open they find nothing to do. The
 * last frequency sent is kept per radio, not per amplifier.
 */
#include "control/transmit/amp_output.h"

#include "ports/com_port_error_dlg.h"
#include "ports/ports_config.h"
#include "ports/serial.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int AMP_DRAIN_CHUNK = 255;
constexpr uint32_t AMP_STEP = 100; // 10 kHz in 100 Hz units

struct AmpPort {
    CSerial* port;
    int radio;
};

bool g_ampOpened = false;
std::vector<AmpPort> g_amps; // in port order
uint32_t g_ampLast[2] = {0, 0};

bool isAmpKind(int kind) { return kind == DEVICE_KIND_ALPHA_AMP1 || kind == DEVICE_KIND_ALPHA_AMP2; }

} // namespace

void AMP_open()
{
    g_ampOpened = true;
    auto config = std::make_unique<tagINTERFACES_CONFIG>();
    PORTS_readConfig(config.get());
    g_amps.clear();
    g_ampLast[0] = g_ampLast[1] = 0;
    for (int port = 1; port <= PORT_COUNT; ++port) {
        const int i = port - 1;
        const int kind = config->kind[i];
        if (!isAmpKind(kind))
            continue;
        const int radio = kind == DEVICE_KIND_ALPHA_AMP2 ? 1 : 0;
        CSerial* serial = PORTS_createPortObject(i);
        const tagSERIAL_CONFIG sc = PORTS_makeSerialConfig(*config, port, kind);
        // Ends either with the port open and listed or, once a retry is declined, with its port
        // object closed and the port left out of the list.
        for (;;) {
            if (serial->Open(&sc, nullptr, 1)) {
                g_amps.push_back({serial, radio});
                break;
            }
            if (CComPortErrorDlg::AskRetry(CComPortErrorDlg::MSG_UNABLE_TO_OPEN_AMP, port, radio + 1))
                continue;
            PORTS_closePortObject(i);
            break;
        }
    }
}

void AMP_close()
{
    if (g_ampOpened) {
        // The ports this module opened, wherever the table now puts amplifiers: a port
        // left open would hold its device until the program ends.
        for (int i = 0; i < PORT_COUNT; ++i) {
            CSerial* slot = PORTS_getPortObject(i);
            for (const AmpPort& a : g_amps)
                if (slot && a.port == slot) {
                    PORTS_closePortObject(i);
                    break;
                }
        }
        g_amps.clear();
    }
    g_ampOpened = false;
}

void AMP_sendFrequency(int radio, uint32_t frequency)
{
    if (radio < 0 || radio > 1)
        return;
    // Integer division gives the 10 kHz step: 140250 and 140290 both give 1402, so nothing is
    // sent, while 140300 gives 1403 and sends "FREQ 14030".
    if (frequency / AMP_STEP == g_ampLast[radio] / AMP_STEP)
        return;
    g_ampLast[radio] = frequency;
    char text[32];
    const int length = std::snprintf(text, sizeof text, "FREQ %u\r", unsigned(frequency / 10));
    for (const AmpPort& a : g_amps)
        if (a.radio == radio)
            a.port->SendData(text, length);
}

void AMP_drainPorts()
{
    char discard[AMP_DRAIN_CHUNK];
    for (const AmpPort& a : g_amps) {
        // A read that yields nothing or fails ends the loop, which could otherwise spin while
        // bytes are still reported waiting.
        while (a.port->ReadDataWaiting() > 0)
            if (a.port->ReadData(discard, AMP_DRAIN_CHUNK) <= 0)
                break;
        a.port->ArmNotify();
    }
}

int AMP_getOpenCount() { return int(g_amps.size()); }
