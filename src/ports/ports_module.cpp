// The 42 port slots and the ports of kind "Other interface...", which are opened only for
// their DTR and RTS lines.
#include "ports/com_port_error_dlg.h"
#include "ports/ports_config.h"
#include "ports/serial.h"

#include <algorithm>
#include <vector>

namespace {

CSerial* g_slots[PORT_COUNT] = {};
bool g_otherPortsOpened = false;
std::vector<CSerial*> g_otherPorts;

constexpr int DRAIN_CHUNK = 255;

bool validIndex(int index) { return index >= 0 && index < PORT_COUNT; }

} // namespace

CSerial* PORTS_getPortObject(int index)
{
    return validIndex(index) ? g_slots[index] : nullptr;
}

void PORTS_setPortObject(int index, CSerial* port)
{
    if (validIndex(index))
        g_slots[index] = port;
}

CSerial* PORTS_createPortObject(int index)
{
    if (!validIndex(index))
        return nullptr;
    PORTS_closePortObject(index);
    g_slots[index] = new CSerial;
    return g_slots[index];
}

CSerial* PORTS_closePortObject(int index)
{
    if (validIndex(index) && g_slots[index]) {
        g_slots[index]->Close();
        delete g_slots[index];
        g_slots[index] = nullptr;
    }
    return nullptr;
}

void PORTS_openOtherPorts()
{
    g_otherPortsOpened = true;
    tagINTERFACES_CONFIG config;
    PORTS_readConfig(&config);
    g_otherPorts.clear();
    for (int port = 1; port <= PORT_COUNT; ++port) {
        const int i = port - 1;
        if (config.kind[i] != DEVICE_KIND_OTHER)
            continue;
        CSerial* serial = PORTS_createPortObject(i);
        const tagSERIAL_CONFIG sc = PORTS_makeSerialConfig(config, port, DEVICE_KIND_OTHER);
        for (;;) {
            if (serial->Open(&sc, nullptr, 1)) {
                g_otherPorts.push_back(serial);
                break;
            }
            if (CComPortErrorDlg::AskRetry(CComPortErrorDlg::MSG_UNABLE_TO_OPEN, port))
                continue;
            PORTS_closePortObject(i);
            break;
        }
    }
}

void PORTS_drainOtherPorts()
{
    char discard[DRAIN_CHUNK];
    for (CSerial* port : g_otherPorts)
        if (port->ReadData(discard, DRAIN_CHUNK) > 0)
            port->ArmNotify();
}

void PORTS_closeOtherPorts()
{
    if (!g_otherPortsOpened)
        return;
    // Only the ports this module opened: a port that another module now holds in a slot
    // that the table has since given kind 10 is not ours to close.
    for (int i = 0; i < PORT_COUNT; ++i)
        if (g_slots[i] && std::find(g_otherPorts.begin(), g_otherPorts.end(), g_slots[i]) != g_otherPorts.end())
            PORTS_closePortObject(i);
    g_otherPorts.clear();
    g_otherPortsOpened = false;
}
