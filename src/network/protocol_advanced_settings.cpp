/*
 * Models the advanced settings dialog as two lists of ticked classes, and applies the outcome.
 * PROTOCOL_showAdvancedSettings fills the model with Init, lets the installed dialog change it
 * through the tick methods, and has OnOK turn unticked items into lists of disabled classes. Only
 * after that are the protocol's live lists, the bridgehead flag and the caller's config written,
 * so a cancelled dialog leaves them as they were.
 */
#include "network/protocol_advanced_settings.h"

#include "platform/hook_default.h"
#include "network/protocol.h"
#include "ports/ports_config.h"

#include <algorithm>
#include <cstring>

namespace {

// Without a window the dialog is cancelled.
constexpr auto kCancelled = [](CProtocolAdvancedSettings&) { return 0; };
PROTOCOL_ADVANCED_DIALOG s_dialog = kCancelled;

constexpr int kMinPort = 1;
constexpr int kMaxPort = 65535;

} // namespace

void CProtocolAdvancedSettings::Init(int bridgeHeadFlag, int radioInfoFlag, const std::string& radioAddress,
                                     int radioPort)
{
    bridgeHead = bridgeHeadFlag;
    radioInfo = radioInfoFlag;
    address = radioAddress;
    port = radioPort;
    disabledInbound.clear();
    disabledOutbound.clear();
    for (auto& items : m_items)
        items.clear();
    // The tables give no length; the -1 past the last row ends the walk. Item order is table
    // order, which OnOK carries over into its results.
    for (int row = 0; PROTOCOL_getInboundClass(row) != -1; ++row)
        if (PROTOCOL_getInboundClass(row) != PROTOCOL_CLASS_SYSTEM)
            m_items[INBOUND].push_back({PROTOCOL_getInboundClass(row), PROTOCOL_getInboundClassText(row), true});
    for (int row = 0; PROTOCOL_getOutboundClass(row) != -1; ++row)
        if (PROTOCOL_getOutboundClass(row) != PROTOCOL_CLASS_SYSTEM)
            m_items[OUTBOUND].push_back({PROTOCOL_getOutboundClass(row), PROTOCOL_getOutboundClassText(row), true});
    Current();
}

std::string CProtocolAdvancedSettings::VersionText() const
{
    return "Protocol v" + std::to_string(PROTOCOL_VERSION);
}

// A class without an item in the list is passed over silently, so callers may name classes that
// only one direction offers, such as 13, which is outbound only.
void CProtocolAdvancedSettings::Tick(List list, int messageClass, bool on)
{
    for (Item& item : m_items[list])
        if (item.messageClass == messageClass)
            item.ticked = on;
}

void CProtocolAdvancedSettings::TickAll(List list)
{
    for (Item& item : m_items[list])
        item.ticked = true;
}

void CProtocolAdvancedSettings::TickNone(List list)
{
    for (Item& item : m_items[list])
        item.ticked = false;
}

void CProtocolAdvancedSettings::Invert(List list)
{
    for (Item& item : m_items[list])
        item.ticked = !item.ticked;
}

void CProtocolAdvancedSettings::Default()
{
    TickAll(INBOUND);
    TickAll(OUTBOUND);
}

// The disabled lists name only what is off, so everything must be ticked first. With 2 and 5
// disabled, all items but those two end up ticked.
void CProtocolAdvancedSettings::Current()
{
    Default();
    for (unsigned c : PROTOCOL_getDisabledList(PROTOCOL_LIST_INBOUND))
        Tick(INBOUND, int(c), false);
    for (unsigned c : PROTOCOL_getDisabledList(PROTOCOL_LIST_OUTBOUND))
        Tick(OUTBOUND, int(c), false);
}

// Clears both lists before ticking, as the presets below do where they need it: Tick touches just
// the class it is given, and earlier ticks would otherwise survive.
void CProtocolAdvancedSettings::SilentTimeMaster()
{
    TickNone(INBOUND);
    TickNone(OUTBOUND);
    Tick(OUTBOUND, PROTOCOL_CLASS_TIME, true);
    Tick(OUTBOUND, PROTOCOL_CLASS_INVENTORY, true);
}

void CProtocolAdvancedSettings::SilentBackup()
{
    TickAll(INBOUND);
    TickNone(OUTBOUND);
    Tick(OUTBOUND, PROTOCOL_CLASS_SYNC, true);
    Tick(OUTBOUND, PROTOCOL_CLASS_INVENTORY, true);
}

// The same six classes are ticked in both directions, so what this station may send it may also
// take.
void CProtocolAdvancedSettings::PacketSharingOnly()
{
    TickNone(INBOUND);
    TickNone(OUTBOUND);
    for (List list : {INBOUND, OUTBOUND})
        for (int c : {PROTOCOL_CLASS_TIME, PROTOCOL_CLASS_GAB, PROTOCOL_CLASS_PACKET_IN, PROTOCOL_CLASS_PACKET_OUT,
                      PROTOCOL_CLASS_STATUS, PROTOCOL_CLASS_INVENTORY})
            Tick(list, c, true);
}

void CProtocolAdvancedSettings::SilentLogRebuilding()
{
    TickNone(INBOUND);
    TickNone(OUTBOUND);
    Tick(INBOUND, PROTOCOL_CLASS_SYNC, true);
    Tick(OUTBOUND, PROTOCOL_CLASS_INVENTORY, true);
}

// The port is checked before anything changes, so a refusal leaves the earlier results standing.
// Results come from the items alone: a disabled class that has no item is not carried over.
bool CProtocolAdvancedSettings::OnOK()
{
    if (port < kMinPort || port > kMaxPort)
        return false;
    // Emptied first because OnOK can run twice for one dialog; the second run must not append the
    // classes again.
    disabledInbound.clear();
    disabledOutbound.clear();
    for (const Item& item : m_items[INBOUND])
        if (!item.ticked)
            disabledInbound.push_back(unsigned(item.messageClass));
    for (const Item& item : m_items[OUTBOUND])
        if (!item.ticked)
            disabledOutbound.push_back(unsigned(item.messageClass));
    if (address.size() > ADDRESS_WIDTH)
        address.resize(ADDRESS_WIDTH);
    return true;
}

PROTOCOL_ADVANCED_DIALOG PROTOCOL_setAdvancedSettingsDialog(PROTOCOL_ADVANCED_DIALOG dialog)
{
    // Copied before the install replaces it, so that the caller can put the old dialog back later.
    PROTOCOL_ADVANCED_DIALOG previous = s_dialog;
    HOOK_install(s_dialog, std::move(dialog), kCancelled);
    return previous;
}

int PROTOCOL_showAdvancedSettings(tagINTERFACES_CONFIG& config)
{
    CProtocolAdvancedSettings settings;
    settings.Init(PROTOCOL_isBridgeHead(), config.extUdpEnabled, config.extUdpAddress, config.extUdpPort);
    // OK has already checked the port; asking again costs nothing and keeps a dialog that
    // skipped it from storing an impossible port.
    if (!s_dialog(settings) || !settings.OnOK())
        return 0;
    // The live lists must be replaced before PROTOCOL_saveSettings below, which writes what they
    // hold at that moment.
    PROTOCOL_getDisabledList(PROTOCOL_LIST_INBOUND) = settings.disabledInbound;
    PROTOCOL_getDisabledList(PROTOCOL_LIST_OUTBOUND) = settings.disabledOutbound;
    PROTOCOL_setBridgeHead(settings.bridgeHead);
    config.extUdpEnabled = settings.radioInfo ? 1 : 0;
    // Leaves one byte for the NUL, which memcpy does not add and the line after it writes.
    const size_t n = std::min(settings.address.size(), sizeof config.extUdpAddress - 1);
    std::memcpy(config.extUdpAddress, settings.address.data(), n);
    config.extUdpAddress[n] = 0;
    config.extUdpPort = settings.port;
    PROTOCOL_saveSettings();
    return 1;
}
