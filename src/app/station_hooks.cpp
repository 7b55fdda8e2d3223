#include "app/station_hooks.h"

#include "cluster/cluster_up_hooks.h"
#include "keying/multikeyer/multikeyer.h"
#include "log/entry_window_link.h"
#include "log/log_recount.h"
#include "network/gab_store.h"
#include "network/status_extudp.h"
#include "radio/radio_up_hooks.h"

void APP_installStationHooks()
{
    tagRADIO_UP_HOOKS& radio = RADIO_upHooks();
    radio.sendRadioInfo = &EXTUDP_sendRadioInfo;
    radio.selectEntryRadio = &LOG_selectEntryRadio;
    radio.showEntryStatus = [](const char* text) { LOG_setStatusText(0, text, 0); };
    radio.openMultiKeyer = &MULTIKEYER_init;
    radio.stopMultiKeyer = &MULTIKEYER_stop;
    radio.isMultiKeyerActive = &MULTIKEYER_isActive;
    radio.setMultiKeyerTxRadio = &MULTIKEYER_setTxRadio;

    CLUSTER_upHooks().addTalkMessage = &GAB_addMessage;
}
