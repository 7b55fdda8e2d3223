/*
 * Connects the lower layers to the functions they call upward. Each layer hands out its own table
 * of function pointers by reference, and this code fills the tables in turn: radio, cluster,
 * network, keying, entry and control, with the LAN outbox and the keyboard link set between the
 * last two. Where an upper function already has the right signature its address is stored;
 * elsewhere a small lambda fixes arguments, adds a check or adapts the result.
 */
#include "app/station_hooks.h"

#include "cluster/cluster_up_hooks.h"
#include "control/control_up_hooks.h"
#include "keying/cw/morse_engine.h"
#include "keying/keyer.h"
#include "keying/keying_up_hooks.h"
#include "keying/multikeyer/multikeyer.h"
#include "keying/winkey/winkey_port.h"
#include "keying/winkey/winkey_protocol.h"
#include "log/entry/entry_keys.h"
#include "log/entry/entry_operations.h"
#include "log/entry/entry_store.h"
#include "log/entry/entry_up_hooks.h"
#include "log/entry/text_commands.h"
#include "log/entry_window_link.h"
#include "log/exchange_guess.h"
#include "log/log_recount.h"
#include "network/gab_store.h"
#include "network/network_up_hooks.h"
#include "network/protocol_messages.h"
#include "network/status_extudp.h"
#include "network/status_txstate.h"
#include "radio/radio_manager.h"
#include "radio/radio_up_hooks.h"
#include "scripting/lua_engine.h"
#include "scripting/script_bindings.h"
#include "station/lan_outbox.h"

#include <string>
#include <vector>

void APP_installStationHooks()
{
    // A reference, as for the other tables: the assignments must land in the layer's own table,
    // and a copy would be lost on return.
    tagRADIO_UP_HOOKS& radio = RADIO_upHooks();
    radio.sendRadioInfo = &EXTUDP_sendRadioInfo;
    radio.selectEntryRadio = &LOG_selectEntryRadio;
    radio.showEntryStatus = [](const char* text) { LOG_setStatusText(0, text, 0); };
    radio.openMultiKeyer = &MULTIKEYER_init;
    radio.stopMultiKeyer = &MULTIKEYER_stop;
    radio.isMultiKeyerActive = &MULTIKEYER_isActive;
    radio.setMultiKeyerTxRadio = &MULTIKEYER_setTxRadio;
    radio.cwSpeed = &MORSE_getSpeed;

    tagCLUSTER_UP_HOOKS& cluster = CLUSTER_upHooks();
    cluster.addTalkMessage = &GAB_addMessage;
    // The record is initialised again with its own radio, band and mode, so the clearing of the
    // texts does not move the entry elsewhere; the repaint then shows the result.
    cluster.clearEntryTexts = [](tagQSO_v4* entry) {
        LOG_initQsoRecord(entry, entry->byRadio, INITQSO_CLEAR_TEXTS, entry->nBandID, entry->nModeID);
        LOG_repaintEntryWindow();
    };
    cluster.updateCheckWindows = &LOG_updateCheckWindows;

    tagNETWORK_UP_HOOKS& network = NETWORK_upHooks();
    // The hook takes only the text and the sender; the middle argument of the entry's function is
    // fixed to null here.
    network.processTextCommand = [](const char* text, const char* sender) {
        return LOG_processTextCommand(text, nullptr, sender);
    };
    network.textCommandRefusal = [] { return LOG_getTextCommandRefusal(); };
    // What asks the operator is refused from the LAN anyway, and makes no copy.
    network.writesWholeLog = [](const char* text) {
        return LOG_textCommandWritesWholeLog(text) && !LOG_textCommandNeedsOperator(text);
    };
    // Collects the names of the scripts whose text command equals the word, compared exactly and
    // with regard to case. Several scripts may share one command, hence a list; it is empty when
    // none matches.
    network.scriptsBoundTo = [](const std::string& word) {
        std::vector<std::string> names;
        for (int i = 0; i < SCRIPTS_getCount(); ++i) {
            // Declared inside the loop so that each script starts from empty values and nothing is
            // carried over from the one before.
            std::string argument, textCommand;
            int key = 0, modifiers = 0;
            SCRIPTS_getBinding(i, argument, key, modifiers, textCommand);
            // Without the empty test, an empty word would match each script that has no text
            // command.
            if (!textCommand.empty() && textCommand == word)
                names.push_back(SCRIPTS_getName(i));
        }
        return names;
    };

    tagKEYING_UP_HOOKS& keying = KEYING_upHooks();
    keying.grabPartnerToEntry = &LOG_grabPartnerToEntry;
    keying.applyToEntry = &LOG_applyToEntry;
    keying.setExchangeSent = &LUA_setExchangeSent;
    keying.resetExchangeSent = &LUA_resetExchangeSent;
    keying.guessExchange = &LOG_guessExchange;

    tagENTRY_UP_HOOKS& entry = LOG_entryUpHooks();
    entry.saveQsoCallsign = &LUA_saveQsoCallsign;
    // The hook has no parameters, so the script's number and the null argument are fixed here.
    entry.runEsmScript = [] { return LUA_runScript(LUA_SCRIPT_ESM, nullptr); };
    entry.resetQsoStatus = &LUA_resetQsoStatus;
    entry.runScriptForTextCommand = &SCRIPTS_runForTextCommand;

    STATION_lanOutbox() = NETWORK_outbox();
    STATION_setKeyboardLink(&LOG_entryWindowLink());

    tagCONTROL_UP_HOOKS& control = CONTROL_upHooks();
    control.runScriptFile = [](const std::string& path, const char* argument) {
        LUA_runScriptFile(path, argument);
    };
    control.currentRadio = &RADIO_getCurrentRadio;
    control.radioBand = &RADIO_getBand;
    control.radioFrequency = &RADIO_getFrequency;
    control.radioRxFrequency = &RADIO_getRxFrequency;
    control.radioPttOn = &RADIO_pttOn;
    control.radioPttOff = &RADIO_pttOff;
    control.radioCwLinesOn = &RADIO_cwLinesOn;
    control.radioCwLinesOff = &RADIO_cwLinesOff;
    control.sendRadioInfo = &EXTUDP_sendRadioInfo;
    // Three-way answer: -1 says that the digital keyer is not the live back end, so the question
    // does not apply; otherwise the value is the keyer's own transmit state.
    control.digitalKeyerTransmitting = [] {
        return KEYER_getLiveBackEndKind() == KEYER_BACKEND_DIGITAL ? KEYER_isDigitalTransmitting() : -1;
    };
    control.winkeyPortTransmitting = [] {
        // The conditional binds more loosely than &&, so both tests guard the query: the port must
        // be open and CW the live back end, or the answer is -1.
        return WINKEYPORT_isOpen() && KEYER_getLiveBackEndKind() == KEYER_BACKEND_CW ? WINKEYPORT_isTransmitting() : -1;
    };
    control.setMultiKeyerBandOutput = &MULTIKEYER_setBandOutput;
    control.stopKeyer = [] {
        // There may be no live keyer, in which case stopping does nothing.
        if (CKeyer* keyer = KEYER_getLive())
            keyer->Stop();
    };
    control.abortMorse = &MORSE_abort;
    control.isTxStateTransmitting = &TXSTATE_isTransmitting;
    control.resetQsoStatus = &LUA_resetQsoStatus;

    // The chip's functions form a table nested in the control hooks; the reference writes straight
    // into it.
    tagCONTROL_WINKEY_CHIP& chip = control.winkey;
    chip.init = &WINKEY_init;
    chip.shutdown = &WINKEY_shutdown;
    chip.setVersion = &WINKEY_setVersion;
    chip.getKeyerSpeed = &WINKEY_getKeyerSpeed;
    chip.isSending = &WINKEY_isSending;
    chip.buildHostClose = &WINKEY_buildHostClose;
    chip.buildOpenSequence = &WINKEY_buildOpenSequence;
    chip.buildSetup = &WINKEY_buildSetup;
    chip.buildPotSpeed = &WINKEY_buildPotSpeed;
    chip.buildMode = &WINKEY_buildMode;
    chip.buildWeight = &WINKEY_buildWeight;
    chip.buildTuneOn = &WINKEY_buildTuneOn;
    chip.abort = &WINKEY_abort;
    chip.queueText = &WINKEY_queueText;
    chip.onChipByte = &WINKEY_onChipByte;
    chip.writeSpeed = &WINKEY_writeSpeed;
    chip.insertText = &WINKEY_insertText;
    chip.setCallsign = &WINKEY_setCallsign;
    chip.markCallChanged = &WINKEY_markCallChanged;
}
