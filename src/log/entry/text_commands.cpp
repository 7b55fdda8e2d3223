/*
 * Decides whether a text typed in the callsign field is a command, and carries it out.
 * LOG_processTextCommand tries its readings in a fixed order: mode name, band or frequency,
 * countdown, table word, keyboard layout, custom variable, script, operator nickname. The first
 * three pass the text on with -1 and end the search with 0 or 1. A table word becomes a code,
 * which runCode turns into a posted menu command, an operation the main window answers at once, or
 * a direct setter. Whoever refuses leaves the reason in g_refusal, which is emptied at the start
 * of the next command.
 */
#include "log/entry/text_commands.h"

#include "audio/recorder_engine.h"
#include "cluster/self_spotting.h"
#include "foundation/band_utils.h"
#include "foundation/fixed_field.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "foundation/frame_text_command_hooks.h"
#include "foundation/regexp/reg_exp.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/system_privileges.h"
#include "foundation/text_utils.h"
#include "keying/cw/morse_engine.h"
#include "keying/cw_message_store.h"
#include "keying/keying_text_command_services.h"
#include "keying/messages/custom_variables.h"
#include "keying/messages/quick_qsl.h"
#include "log/entry_fields.h"
#include "log/entry/entry_keys.h"
#include "log/entry/entry_operations.h"
#include "log/entry/entry_run_frequency.h"
#include "log/entry/entry_store.h"
#include "log/entry/entry_up_hooks.h"
#include "log/index/mode_functions.h"
#include "log/operators.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/log_tools.h"
#include "log/file/log_versions.h"
#include "log/housekeeping/qso_notes.h"
#include "log/store/qso_record.h"
#include "maps/sked_list.h"
#include "maps/ncdxf.h"
#include "network/gab_store.h"
#include "network/log_sync.h"
#include "network/network_transport.h"
#include "station/so2r_settings.h"
#include "station/status_list_state.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "output/makelog.h"
#include "platform/keyboard_layouts.h"
#include "platform/post_queue.h"
#include "control/control_text_command_services.h"
#include "control/transmit/radio_free_access.h"
#include "radio/radio_manager.h"
#include "radio/frequency_offsets.h"
#include "refdata/fcc_database.h"
#include "rules/contest_kinds.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

// Program order: the first row of a word wins a lookup, and the rows of the words that
// stand twice carry the CW menu's id first and the RTTY menu's id second.
const tagTEXT_COMMAND LOG_textCommands[TEXTCMD_COUNT + 1] = {
    {0, "QUIT", 32777, 0},
    {0, "BYE", 32777, 0},
    {0, "EXIT", 32777, 0},
    {1, "OPEN", 57601, 0},
    {1, "LOAD", 57601, 0},
    {2, "CLOSE", 57602, 0},
    {3, "REOPEN", 57601, 0},
    {3, "RELOAD", 57601, 0},
    {65, "REOPENNOW", 57601, 0},
    {65, "RELOADNOW", 57601, 0},
    {4, "NEW", 57600, 0},
    {39, "WRITELOG", 32828, 0},
    {39, "MAKELOG", 32828, 0},
    {40, "SAVELOG", 32798, 0},
    {40, "BACKUPNOW", 32798, 0},
    {41, "WRITEDB", 33539, 0},
    {125, "WRITEEXCHDB", 33539, 0},
    {112, "COPYLOG", 0, 0},
    {115, "COPYLOGCLEAR", 0, 0},
    {133, "ARCHIVE", 33562, 0},
    {5, "RUN", 32924, 0},
    {6, "MULT", 32927, 0},
    {7, "RUN1", 32925, 0},
    {8, "RUN2", 32926, 0},
    {9, "SUPPORT", 32928, 0},
    {10, "NOSUPPORT", 32928, 1},
    {9, "PARTNER", 32928, 0},
    {10, "NOPARTNER", 32928, 1},
    {26, "CLEARLOG", 32921, 0},
    {26, "WIPELOG", 32921, 0},
    {27, "CLEARLOGNOW", 0, 0},
    {27, "WIPELOGNOW", 0, 0},
    {27, "FORCECLEARLOG", 0, 0},
    {82, "OPNAME", 33373, 0},
    {82, "MYNAME", 33373, 0},
    {102, "MOVEINMYLOG", 33033, 0},
    {103, "NOMOVEINMYLOG", 33033, 1},
    {102, "SCROLLMYLOG", 33033, 0},
    {103, "NOSCROLLMYLOG", 33033, 1},
    {42, "REPEAT", 33122, 0},
    {43, "NOREPEAT", 33122, 1},
    {42, "RPT", 33122, 0},
    {43, "NORPT", 33122, 1},
    {42, "AUTOCQ", 33122, 0},
    {43, "NOAUTOCQ", 33122, 1},
    {42, "CQAUTO", 33122, 0},
    {43, "NOCQAUTO", 33122, 1},
    {90, "RPTDELAY", 33122, 0},
    {116, "RPTESCONLY", 33122, 0},
    {117, "NORPTESCONLY", 33122, 1},
    {87, "QUICKQSL", 33302, 0},
    {128, "QQSLON", 33302, 0},
    {129, "QQSLOFF", 33302, 1},
    {128, "QQSL", 33302, 0},
    {129, "NOQQSL", 33302, 1},
    {45, "DEFINEKEYS", 33123, 0},
    {45, "REMAPKEYS", 33123, 0},
    {99, "RUNSP", 33363, 0},
    {100, "NORUNSP", 33363, 1},
    {99, "RUNSPON", 33363, 0},
    {100, "RUNSPOFF", 33363, 1},
    {96, "ESMON", 33422, 0},
    {97, "ESMOFF", 33422, 1},
    {96, "ESM", 33422, 0},
    {97, "NOESM", 33422, 1},
    {107, "SCRIPTS", 33455, 0},
    {108, "CUTON", 33484, 1},
    {109, "CUTOFF", 33484, 0},
    {139, "TIMER", 33618, 0},
    {143, "NOTES", 33521, 0},
    {28, "SOUND", 32858, 0},
    {29, "NOSOUND", 32858, 1},
    {30, "LZ", 32929, 0},
    {31, "NOLZ", 32929, 1},
    {30, "LEADINGZERO", 32929, 0},
    {31, "NOLEADINGZERO", 32929, 1},
    {30, "LEADINGZEROS", 32929, 0},
    {31, "NOLEADINGZERO", 32929, 1},
    {32, "NOCWABBREV", 32930, 0},
    {32, "NOABBREV", 32930, 0},
    {32, "NOCUT", 32930, 0},
    {33, "CWSEMIABBREV", 32931, 0},
    {33, "SEMIABBREV", 32931, 0},
    {33, "SEMICUT", 32931, 0},
    {34, "CWFULLABBREV", 32932, 0},
    {34, "FULLABBREV", 32932, 0},
    {34, "CWABBREV", 32932, 0},
    {34, "FULLCUT", 32932, 0},
    {35, "CWPROABBREV", 32933, 0},
    {35, "PROABBREV", 32933, 0},
    {35, "PROCUT", 32933, 0},
    {70, "CWCUSTOMABBRE", 33271, 0},
    {70, "CUSTOMABBREV", 33271, 0},
    {70, "CUSTOMCUT", 33271, 0},
    {14, "CWWEIGHT", 33048, 0},
    {14, "WEIGHT", 33048, 0},
    {15, "CWSPEED", 33022, 0},
    {15, "SPEED", 33022, 0},
    {24, "CTSPACE", 33104, 0},
    {25, "NOCTSPACE", 33104, 1},
    {59, "SMARTCORRECT", 33205, 0},
    {60, "NOSMARTCORREC", 33205, 1},
    {59, "SMART", 33205, 0},
    {60, "NOSMART", 33205, 1},
    {61, "CORRECT", 33206, 0},
    {62, "NOCORRECT", 33206, 1},
    {71, "CWAUTOON", 33273, 0},
    {72, "CWAUTOOFF", 33273, 1},
    {71, "AUTOCWON", 33273, 0},
    {72, "AUTOCWOFF", 33273, 1},
    {71, "CWAUTO", 33273, 0},
    {72, "NOCWAUTO", 33273, 1},
    {71, "AUTOCW", 33273, 0},
    {72, "NOAUTOCW", 33273, 1},
    {73, "CWAUTO3", 33273, 0},
    {73, "AUTOCW3", 33273, 0},
    {74, "CWAUTO4", 33273, 0},
    {74, "AUTOCW4", 33273, 0},
    {77, "MESSAGES", 32842, 0},
    {77, "MSGS", 32842, 0},
    {95, "VARIABLES", 33419, 0},
    {113, "WORKDUPE", 33501, 0},
    {114, "NOWORKDUPE", 33501, 1},
    {113, "WORKDUPEON", 33501, 0},
    {114, "WORKDUPEOFF", 33501, 1},
    {118, "BURSTS", 33518, 0},
    {119, "NOBURSTS", 33518, 1},
    {131, "SPACEDON", 33561, 0},
    {132, "SPACEDOFF", 33561, 1},
    {131, "SPACED", 33561, 0},
    {132, "NOSPACED", 33561, 1},
    {146, "LOADMSGS", 0, 0},
    {30, "LZ", 33417, 0},
    {31, "NOLZ", 33417, 1},
    {30, "LEADINGZERO", 33417, 0},
    {31, "NOLEADINGZERO", 33417, 1},
    {30, "LEADINGZEROS", 33417, 0},
    {31, "NOLEADINGZERO", 33417, 1},
    {113, "WORKDUPE", 33500, 0},
    {114, "NOWORKDUPE", 33500, 1},
    {113, "WORKDUPEON", 33500, 0},
    {114, "WORKDUPEOFF", 33500, 1},
    {36, "PASSFREQ", 32938, 0},
    {36, "QSYFREQ", 32938, 0},
    {44, "TUNE", 32867, 0},
    {46, "SPLIT", 32939, 0},
    {47, "NOSPLIT", 32939, 1},
    {46, "SPLITON", 32939, 0},
    {47, "SPLITOFF", 32939, 1},
    {46, "QSX", 32939, 0},
    {47, "NOQSX", 32939, 1},
    {46, "SPLITFREQ", 32939, 0},
    {16, "RUNFREQ", 33049, 0},
    {67, "SWAP", 33239, 0},
    {80, "LOGIN", 33372, 0},
    {81, "LOGOUT", 33372, 1},
    {80, "OPON", 33372, 0},
    {81, "OPOFF", 33372, 1},
    {80, "LOGON", 33372, 0},
    {81, "LOGOFF", 33372, 1},
    {147, "SELFSPOT", 33631, 0},
    {147, "SELFSPOTTING", 33631, 0},
    {148, "SELFSPOTON", 33631, 0},
    {149, "SELFSPOTOFF", 33631, 1},
    {148, "SSON", 33631, 0},
    {149, "SSOFF", 33631, 1},
    {37, "UNLOCKSKED", 0, 0},
    {37, "UNLOCKSKEDS", 0, 0},
    {38, "UNLOCKSKEDNET", 0, 0},
    {48, "QSORATE", 32992, 0},
    {48, "QSOSRATE", 32992, 0},
    {49, "POINTRATE", 32995, 0},
    {49, "POINTSRATE", 32995, 0},
    {50, "AVGRATE", 32993, 0},
    {51, "QSOPOINTRATE", 32994, 0},
    {51, "QSOPOINTSRATE", 32994, 0},
    {52, "ALLRATE", 32977, 0},
    {53, "BANDRATE", 32977, 0},
    {54, "TRACKINGRATE", 32978, 0},
    {150, "HIDEODX", 0, 0},
    {151, "NOHIDEODX", 0, 0},
    {151, "SHOWODX", 0, 0},
    {11, "HELP", 33017, 0},
    {88, "TXTCMDTIP", 33392, 0},
    {89, "NOTXTCMDTIP", 33392, 1},
    {88, "TEXTCMDTIP", 33392, 0},
    {89, "NOTEXTCMDTIP", 33392, 1},
    {135, "CHECKUPDATE", 33554, 0},
    {135, "CHECKUPDATES", 33554, 0},
    {12, "ABOUT", 32775, 0},
    {12, "VERSION", 32775, 0},
    {17, "WWV", 33068, 0},
    {18, "WCY", 33069, 0},
    {123, "CLEARGAB", 33534, 0},
    {19, "SETUP", 32868, 0},
    {84, "WKSETUP", 33108, 0},
    {85, "EZSETUP", 33112, 0},
    {86, "MKSETUP", 33335, 0},
    {101, "OTSETUP", 33477, 0},
    {101, "OTRSPSETUP", 33477, 0},
    {92, "RTTYSETUP", 33257, 0},
    {140, "OFFSETSSETUP", 33359, 0},
    {140, "OFFSETSETUP", 33359, 0},
    {141, "OFFSET", 33359, 0},
    {142, "NOOFFSET", 33359, 1},
    {141, "OFFSETS", 33359, 0},
    {142, "NOOFFSETS", 33359, 1},
    {141, "OFFSETON", 33359, 0},
    {142, "OFFSETOFF", 33359, 1},
    {141, "OFFSETSON", 33359, 0},
    {142, "OFFSETSOFF", 33359, 1},
    {106, "MP3SETUP", 33396, 0},
    {153, "INTERLOCK", 33644, 0},
    {153, "INTERLOCKSETU", 33644, 0},
    {104, "ONTOPON", 33482, 0},
    {105, "ONTOPOFF", 33482, 1},
    {104, "ONTOP", 33482, 0},
    {105, "NOONTOP", 33482, 1},
    {55, "CLOSEALL", 33116, 0},
    {20, "MIC", 0, 0},
    {21, "NOMIC", 0, 0},
    {22, "MICWHENPLAY", 0, 0},
    {23, "NOMICWHENPLAY", 0, 0},
    {137, "RECORD", 0, 0},
    {138, "NORECORD", 0, 0},
    {137, "STARTRECORD", 0, 0},
    {138, "STOPRECORD", 0, 0},
    {56, "HEADERS", 33204, 0},
    {57, "NOHEADERS", 33204, 1},
    {56, "HEADERSON", 33204, 0},
    {57, "HEADERSOFF", 33204, 1},
    {56, "SHOWHEADERS", 33204, 0},
    {57, "HIDEHEADERS", 33204, 1},
    {91, "CTYFILE", 33275, 0},
    {91, "CTYFILES", 33275, 0},
    {91, "COUNTRYFILE", 33275, 0},
    {91, "COUNTRYFILES", 33275, 0},
    {126, "MASTERFILE", 33542, 0},
    {126, "MASTERFILES", 33542, 0},
    {130, "EXCHDB", 33546, 0},
    {130, "EXCHDATABASE", 33546, 0},
    {130, "EXCHFILE", 33546, 0},
    {130, "EXCHFILES", 33546, 0},
    {58, "INVENTORY", 0, 0},
    {58, "INV", 0, 0},
    {58, "INVALL", 0, 0},
    {120, "INVLAN", 0, 0},
    {120, "INVLOCAL", 0, 0},
    {121, "INVWAN", 0, 0},
    {121, "INVREMOTE", 0, 0},
    {122, "INVTUN", 0, 0},
    {122, "INVTUNNEL", 0, 0},
    {122, "INVTUNNELS", 0, 0},
    {13, "REMOTE", 33278, 0},
    {75, "RESTART", 0, 0},
    {83, "KEYB", 33389, 0},
    {83, "KEYBOARD", 33389, 0},
    {93, "AUTORELOAD", 32791, 0},
    {94, "NOAUTORELOAD", 32790, 0},
    {124, "REBOOT", 0, 0},
    {124, "RESTARTPC", 0, 0},
    {127, "WIZZ", 0, 0},
    {127, "WHIZ", 0, 0},
    {127, "WHIZZ", 0, 0},
    {134, "SYNCTIME", 0, 0},
    {134, "TIMESYNC", 0, 0},
    {136, "NCDXF", 0, 0},
    {144, "BLOCKCARET", 33627, 0},
    {145, "NOBLOCKCARET", 33627, 1},
    {144, "BLOCKCURSOR", 33627, 0},
    {145, "NOBLOCKCURSOR", 33627, 1},
    {63, "SYNLOGS", 32949, 0},
    {64, "NOSYNLOGS", 32949, 1},
    {63, "SYNC", 32949, 0},
    {64, "NOSYNC", 32949, 1},
    {110, "BRIDGEHEAD", 0, 0},
    {111, "NOBRIDGEHEAD", 0, 0},
    {110, "PROXY", 0, 0},
    {111, "NOPROXY", 0, 0},
    {66, "DUMPLOG", 0, 0},
    {98, "CONVERTMP3", 0, 0},
    {152, "UPDATEFCC", 0, 0},
    {152, "FCCUPDATE", 0, 0},
    {68, "WKSWAP", 0, 0},
    {68, "WKREVERSE", 0, 0},
    {76, "TBVEXZONES", 0, 0},
    {79, "PTTON", 0, 0},
    {78, "PTTOFF", 0, 0},
    {-1, nullptr, 0, 0},
};

namespace {
bool runScriptForTextCommand(const char* text, const char* from)
{
    return LOG_entryUpHooks().runScriptForTextCommand(text, from);
}


// These are bits of the station flags, tested with &. setStationSupport sets or clears 4 and
// leaves 2 and the other bits as they were.
constexpr int STATION_MULT = 2;
constexpr int STATION_SUPPORT = 4;

// Why the text command being run was refused; read by the entry line after it returns.
// The status line shows 60 characters: the texts stay short.
std::string g_refusal;

// The limits named here are the ones tested in tryCountdown and LOG_openCountdownTimer; all three
// have to change together.
constexpr char kTimerTakes[] = "at most 48H59: TIMER/2, TIMER/1H30, TIMER/45M";
constexpr char kNoOtherLayout[] = "no other keyboard layout to switch to";
constexpr char kNoCatRadio[] = "no radio under CAT control";

// A command that cannot be carried out now: 0, and the word with the reason.
int refuse(const std::string& word, const std::string& why)
{
    // The 0 lets a caller refuse and return in one statement. The reason stays readable until
    // LOG_processTextCommand runs again.
    g_refusal = word + ": " + why;
    return 0;
}

int currentMode() { return LOG_getCurrentModeId(); }

// LOGIN and LOGOUT are refused for each category not listed here. The ids are not a range: 6 to 9
// and 11 lie between accepted ones and are left out.
bool isMultiOperatorCategory()
{
    const int c = LOG_getCategoryId();
    return c == 3 || c == 4 || c == 5 || c == 10 || c == 12;
}

// The names of the contest's modes, each after a blank.
std::string contestModeNames()
{
    // Because each name brings its own blank, tryMode can append the result straight after "modes
    // are". Modes without a text are passed over.
    std::string names;
    for (int mode = 0; mode <= 7; ++mode)
        if (RULES_isContestMode(mode))
            if (const char* name = RULES_getModeText(mode, 0))
                names += std::string(" ") + name;
    return names;
}

// Step 2: the text as a mode name.
int tryMode(const std::string& text, tagQSO_v4* qso, const char* sender)
{
    // The comparison is exact, upper and lower case included. A mode name ends the search in any
    // case: with 1 when the mode is set, with 0 when the contest does not have it.
    for (int mode = 0; mode <= 7; ++mode) {
        const char* name = RULES_getModeText(mode, 0);
        if (!name || text != name)
            continue;
        // The name of the mode the QSO already has changes nothing and skips the contest test, yet
        // it counts as carried out and still runs a bound script.
        if (qso->nModeID != mode) {
            if (!RULES_isContestMode(mode))
                return refuse(text, "this contest's modes are" + contestModeNames());
            // The entry is changed first. The radio then gets the mode and band read back from the
            // current state, not the number from the loop.
            LOG_changeEntryMode(qso, qso->byRadio, mode, 0);
            RADIO_setMode(LOG_getCurrentModeId(), LOG_getCurrentBandId(), qso->byRadio);
        }
        // The script is an addition to the mode change: its result is ignored, so the command is
        // done whether or not one is bound.
        runScriptForTextCommand(text.c_str(), nullptr);
        (void)sender;
        return 1;
    }
    return -1;
}

// Step 3.3: the candidates of a frequency typed in kHz, in units of 100 Hz.
int tryFrequency(const std::string& number, tagQSO_v4* qso)
{
    // Digit by digit: a binary double would turn 7012.3 kHz into 70122.99... tenths.
    uint64_t tenths = 0;
    bool fraction = false, tenthSeen = false;
    // "7012.3" collects 7012 and then 70123; "7012" has no decimal and is multiplied to 70120
    // after the loop. Decimals after the first are dropped, so "7012.39" is 70123 as well. Taking
    // c - '0' is right only for digits, which is why the caller tests the text with
    // TOOLS_isDecimalNumber first.
    for (char c : number) {
        if (c == '.') {
            fraction = true;
        } else if (!fraction) {
            // The whole part is capped at 429496729 after each digit, so a long row of digits
            // cannot overflow the 64-bit sum.
            tenths = std::min<uint64_t>(tenths * 10 + uint64_t(c - '0'), UINT32_MAX / 10);
        } else if (!tenthSeen) {
            tenths = tenths * 10 + uint64_t(c - '0');
            tenthSeen = true;
        }
    }
    if (!tenthSeen)
        tenths *= 10;
    // The cap above is not enough alone: 429496729 with the decimal 9 gives 4294967299, just past
    // the 32-bit limit of 4294967295. Without this second limit the cast would wrap to a tiny
    // frequency.
    const uint32_t f = uint32_t(std::min<uint64_t>(tenths, UINT32_MAX));
    const int radio = qso->byRadio;
    // Up to three readings are tried in order: the number as typed, as kHz within the radio's
    // present MHz, and as tenths of a kHz without the point. With the receiver on 14010.0 kHz,
    // "25" gives f = 250 and then 140000 + 250, that is 14025.0 kHz. "140253" gives 1402530 and
    // then 140253, that is 14025.3 kHz. An f from 1357 to 9999 fills all three places.
    uint32_t candidates[3];
    int n = 0;
    // A typed 0 is no frequency itself, but the next reading still makes it the start of the
    // present MHz.
    if (f != 0)
        candidates[n++] = f;
    if (f <= 9999)
        candidates[n++] = RADIO_getRxFrequency(radio) / 10000 * 10000 + f;
    if (f >= 1357)
        candidates[n++] = f / 10;
    for (int i = 0; i < n; ++i) {
        const uint32_t g = candidates[i];
        const int band = TOOLS_getBandFromFrequency(g);
        // The first reading inside a band of the contest wins; one outside is passed over without
        // a message.
        if (band < 0 || !RULES_isContestBand(band))
            continue;
        // On a new QSO the radio itself moves, with split switched off beforehand. On a stored QSO
        // only the record is corrected and the radio stays where it is.
        if (LOG_isEnteringNewQso()) {
            if (RADIO_isSplit(radio))
                RADIO_setSplit(0, -1);
            RADIO_setFrequency(g, radio);
            LOG_changeEntryFrequency(radio, g, -1);
        } else {
            qso->nBandID = band;
            qso->dwFrequency = g;
        }
        return 1;
    }
    return 0;
}

// Step 3: band or frequency; -1 when the text goes on to the later steps.
int tryBandOrFrequency(const std::string& text, tagQSO_v4* qso)
{
    // With the radio not free, or with priority 2, a number is read neither as a band nor as a
    // frequency and goes on to the later steps.
    if (!TOOLS_isRadioFree(qso->byRadio) || LOG_getDataEntryPriority() == 2)
        return -1;
    std::string name = text;
    // A closing M marks a band: "20M" is looked up as "20". A bare "20" is looked up as a band
    // too, except with priority 1, where a number goes straight to the frequency reading.
    bool asBand = true;
    if (!text.empty() && text.back() == 'M')
        name.pop_back();
    else if (LOG_getDataEntryPriority() == 1 && TOOLS_isDecimalNumber(text.c_str()))
        asBand = false;
    if (asBand) {
        const int band = TOOLS_getBandFromName(name.c_str());
        if (band >= 0 && RULES_isContestBand(band)) {
            const int radio = qso->byRadio;
            // A new QSO takes the radio along to the band. For a stored QSO only the band id is
            // written, and its frequency keeps the old value.
            if (LOG_isEnteringNewQso()) {
                RADIO_recallBandMemory(band, qso->nModeID, radio);
                RADIO_selectVfo(radio, RADIO_getVfo(radio));
                PORTS_onBandChange(radio, band, 1);
            } else {
                qso->nBandID = band;
            }
            return 1;
        }
    }
    // This tests text and not name, so a number with an M that named no contest band is not read
    // as a frequency.
    if (!TOOLS_isDecimalNumber(text.c_str()))
        return -1;
    // The 0 of tryFrequency becomes -1: a number that fits no band is not refused, as a later step
    // may still know it.
    return tryFrequency(text, qso) ? 1 : -1;
}

// A group of digits as a number; a long one is large, never negative.
int number(const std::string& group)
{
    // strtoull gives its largest value on overflow, so the limit of 1000000 always fits an int and
    // still fails the range tests of tryCountdown. An empty group counts as 0, which makes
    // TIMER/H30 thirty minutes.
    return group.empty() ? 0 : int(std::min<unsigned long long>(std::strtoull(group.c_str(), nullptr, 10), 1000000));
}

// Step 4: "TIMER/..."; -1 when the text goes on.
int tryCountdown(const std::string& text)
{
    // The cheap prefix test spares other texts, callsigns among them, the regular expression.
    if (text.compare(0, 5, "TIMER") != 0)
        return -1;
    CRegExp re("TIMER/(\\d*)(H?)(\\d*)(M?)(IN)?");
    if (!re.Match(text))
        return -1;
    const std::string g1 = re.GetGroup(1), g2 = re.GetGroup(2), g3 = re.GetGroup(3), g4 = re.GetGroup(4);
    int hours, minutes;
    // Without a unit letter the number means hours, so TIMER/2 is 2:00. With an H the digits after
    // it are minutes, so TIMER/1H30 is 1:30. An M alone makes the first number minutes, so
    // TIMER/45M is 0:45. Other mixtures, such as digits followed by digits and no H, are no
    // countdown here.
    if (g2.empty() && g4.empty()) {
        hours = number(g1);
        minutes = 0;
    } else if (g2 == "H") {
        hours = number(g1);
        minutes = number(g3);
    } else if (g2.empty() && g4 == "M" && g3.empty()) {
        hours = 0;
        minutes = number(g1);
    } else {
        return -1;
    }
    // A zero time is passed on instead of refused, so a script may still take it. If nobody does,
    // the end of LOG_processTextCommand refuses it.
    if (hours == 0 && minutes == 0)
        return -1;
    // Both limits hold separately: 48H59 is the longest time, 49H and 1H60 are refused.
    if (hours > 48 || minutes > 59)
        return refuse("TIMER", kTimerTakes);
    return LOG_openCountdownTimer(unsigned(hours), unsigned(minutes), 1);
}

void postStatusString(unsigned id, int kind) { platform::postMessage(QXM_STATUS_STRING, id, kind); }

// What the main window was asked to do, 1 when it did it: a window or dialog that is not
// built (or no main window at all) answers 0, and the command is then not carried out,
// for the operator and for a station that sent it as a remote command alike.
int frameDoes(int op, int64_t a = 0, int64_t b = 0)
{
    return FRAME_textCommandOp(op, a, b) ? 1 : 0;
}

// An item of an information window's own menu, run now so that its outcome is known.
int windowMenuCommand(const std::string& word, int window, unsigned command)
{
    if (!FRAME_textCommandOp(FRAMEOP_CHILD_MESSAGE, window, 0, QX_WM_COMMAND, command))
        return refuse(word, "the window's menu does not offer it now");
    return 1;
}

int setStationSupport(bool on)
{
    const int flags = LOG_getEntryStationFlags();
    // When the bit already has the wanted state nothing is written, repainted or sent, and the
    // command still counts as done.
    if (((flags & STATION_SUPPORT) != 0) == on)
        return 1;
    LOG_setStationFlags(on ? flags | STATION_SUPPORT : flags & ~STATION_SUPPORT);
    FRAME_textCommandOp(FRAMEOP_REPAINT);
    FRAME_messageToChildWindow(QX_WND_PARTNER, 0, QXM_BAND_DISPLAY_CHANGED, 0);
    return 1;
}

int leadingZeros(const std::string& word, int off)
{
    // The words for leading zeros stand in the table twice, with one menu id for CW and one for
    // RTTY, but with the same codes. The current mode therefore decides here which of the two
    // settings changes.
    const int mode = currentMode();
    if (mode == 0)
        MORSE_setNoLeadingZeros(off);
    else if (mode == 2)
        RTTY_setNoLeadingZeros(off);
    else
        return refuse(word, "only in CW and RTTY");
    return 1;
}

int workDupes(const std::string& word, int on)
{
    // The same choice by mode as in leadingZeros, since these words also have two rows with one
    // code.
    const int mode = currentMode();
    if (mode == 0)
        MORSE_setWorkDupes(on);
    else if (mode == 2)
        RTTY_setWorkDupes(on);
    else
        return refuse(word, "only in CW and RTTY");
    return 1;
}

int microphone(const std::string& word, bool whenPlaying, int dontMute)
{
    if (!MODE_isPhone(currentMode()))
        return refuse(word, "only in SSB and FM");
    // The state is shown only after the main window has accepted the change, so the line cannot
    // report a setting that was refused.
    if (!frameDoes(whenPlaying ? FRAMEOP_SET_DONT_MUTE_MIC_PLAYING : FRAMEOP_SET_DONT_MUTE_MIC, dontMute))
        return refuse(word, "no sound-card voice keyer in use");
    // Nothing shows the microphone's state: the operator reads what it now is.
    const char* state = whenPlaying ? (dontMute ? "the microphone stays open while a message plays"
                                                : "the microphone is muted while a message plays")
                                    : (dontMute ? "the microphone stays open"
                                                : "the microphone is muted except while recording");
    char line[128];
    std::snprintf(line, sizeof line, "%s: %s", word.c_str(), state);
    FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, line);
    platform::postMessage(platform::WM_APP, QX_REFRESH_ENTRY, 0);
    return 1;
}

int wizz()
{
    const int flags = LOG_getEntryStationFlags();
    // This test comes first, so with both bits set nothing is sent or opened, and the command
    // counts as done.
    if (flags & STATION_MULT)
        return 1;
    if (flags & STATION_SUPPORT) {
        std::string station;
        // A support station passes the word to the station on the current band and mode. When
        // there is none, nothing is sent and the answer is still 1.
        if (STATUS_getStationOnBandMode(LOG_getCurrentBandId(), currentMode(), station))
            NETWORK_sendRemote(station.c_str(), "WIZZ", 1);
        return 1;
    }
    FRAME_textCommandOp(FRAMEOP_WIZZ_WINDOW, QX_WND_PARTNER);
    return 1;
}

int ncdxf()
{
    const int radio = RADIO_getCurrentRadio();
    if (!RADIO_hasCat(radio))
        return refuse("NCDXF", "no radio under CAT control to tune");
    // The band comes from the transmit frequency of the radio, not from the entry line. Each
    // missing link, CAT control, band or beacon frequency, is refused with a reason of its own
    // before the radio is touched.
    const int band = TOOLS_getBandFromFrequency(RADIO_getTxFrequency(radio));
    if (band <= 0)
        return refuse("NCDXF", "the radio's frequency is in no band");
    const uint32_t f = NCDXF_getFrequencyOfBand(band);
    if (f == 0)
        return refuse("NCDXF", "no beacon frequency on this band");
    RADIO_setFrequency(f, -1);
    return 1;
}

int reboot()
{
    // The privilege is obtained before anything is closed, so a failure leaves the log open. That
    // path returns 1 as well, because the status string already tells the operator why.
    if (!TOOLS_enableShutdownPrivilege()) {
        postStatusString(58933, 4); // "Not enough privileges to reboot"
        return 1;
    }
    // This is the same menu command as CLOSE. It is posted ahead of the reboot message so that the
    // log is dealt with first.
    FRAME_postCommand(57602);
    platform::postMessage(QXM_REBOOT, 0, 0);
    return 1;
}

int dumpLog()
{
    std::string path = LOG_getFilePath();
    // Takes off four characters, a point and a three-letter extension: "test.abc" becomes "test".
    // A shorter path is used as it is, since the subtraction would wrap below zero.
    if (path.size() >= 4)
        path.resize(path.size() - 4);
    MAKELOG_do(path, MAKELOG_DUMP, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return 1;
}

// The desktop's layouts as the words KEYB/ takes: "ENU, DEU".
std::string layoutAbbreviations(const std::vector<platform::KeyboardLayout>& layouts)
{
    std::string names;
    for (const platform::KeyboardLayout& layout : layouts)
        names += (names.empty() ? "" : ", ") + layout.abbreviation;
    return names;
}

// "KEYB/" and a language abbreviation.
int switchKeyboard(const std::string& text)
{
    // The caller has already matched the five characters of "KEYB/"; on a shorter text substr
    // would throw.
    const std::string language = text.substr(5);
    if (!language.empty() && LOG_activateKeyboardLayout(language.c_str()))
        return 1;
    // After a failed switch the causes are tested from the general to the particular: only one
    // layout, no language named, a known language that did not switch, and last an unknown one,
    // which is answered with the list of choices.
    const std::vector<platform::KeyboardLayout> layouts = platform::keyboardLayouts();
    if (layouts.size() <= 1)
        return refuse("KEYB", kNoOtherLayout);
    if (language.empty())
        return refuse("KEYB/", "name a language: " + layoutAbbreviations(layouts));
    // Case is ignored here just as in LOG_activateKeyboardLayout; otherwise a layout that function
    // had found could be reported as unknown.
    const bool known = std::any_of(layouts.begin(), layouts.end(), [&](const platform::KeyboardLayout& layout) {
        return strcasecmp(layout.abbreviation.c_str(), language.c_str()) == 0;
    });
    if (known)
        return refuse(text, "the desktop did not switch layout");
    return refuse(text, "no such layout; KEYB/ takes " + layoutAbbreviations(layouts));
}

int winkeySwap()
{
    // The setting is turned over before the two setup calls, so that they can work with the new
    // value.
    WINKEY_setSwapPaddles(WINKEY_getSwapPaddles() ? 0 : 1);
    WINKEYPORT_sendSetup();
    EZMASTER_winkeyLoadDefaults();
    return 1;
}

// Step 5: the action of a named command's code.
int runCode(int code, const std::string& text, tagQSO_v4* qso)
{
    // Returns 1 for done and 0 for not done. For a posted command, 1 means only that it was
    // queued: it runs after this returns and can no longer refuse. Conditions on such commands
    // therefore have to be tested here. frameDoes and windowMenuCommand, in contrast, give the
    // real answer.
    const int mode = currentMode();
    switch (code) {
    // The main window's menu commands.
    case 1: FRAME_postCommand(57601); return 1;  // OPEN
    case 2: FRAME_postCommand(57602); return 1;  // CLOSE
    case 4: FRAME_postCommand(57600); return 1;  // NEW
    case 11: FRAME_postCommand(33017); return 1; // HELP
    case 12: FRAME_postCommand(32775); return 1; // ABOUT
    case 16: // RUNFREQ: QSY to the run frequency
        if (!LOG_getRunFrequency())
            return refuse(text, "no run frequency yet: Alt+F5 sets it");
        FRAME_postCommand(33049);
        return 1;
    case 19: FRAME_postCommand(32868); return 1; // SETUP
    case 26: FRAME_postCommand(32921); return 1; // CLEARLOG, with its confirmation
    case 41:
    case 125: FRAME_postCommand(33539); return 1; // WRITEDB
    case 55: FRAME_postCommand(33116); return 1;  // CLOSEALL
    case 67: // SWAP
        if (SO2R_getTechnique() == SO2R_TECHNIQUE_SO1R)
            return refuse(text, TEXTCMD_ONE_RADIO_REFUSAL);
        FRAME_postCommand(33239);
        return 1;
    case 84: FRAME_postCommand(33108); return 1;  // WKSETUP
    case 85: FRAME_postCommand(33112); return 1;  // EZSETUP
    case 86: FRAME_postCommand(33335); return 1;  // MKSETUP
    case 87: FRAME_postCommand(33302); return 1;  // QUICKQSL
    case 91: FRAME_postCommand(33275); return 1;  // CTYFILE
    case 92: FRAME_postCommand(33257); return 1;  // RTTYSETUP
    case 93: FRAME_postCommand(32791); return 1;  // AUTORELOAD
    case 94: FRAME_postCommand(32790); return 1;  // NOAUTORELOAD
    case 95: FRAME_postCommand(33419); return 1;  // VARIABLES
    case 101: FRAME_postCommand(33477); return 1; // OTRSPSETUP
    case 107: FRAME_postCommand(33455); return 1; // SCRIPTS
    case 126: FRAME_postCommand(33542); return 1; // MASTERFILE
    case 130: FRAME_postCommand(33546); return 1; // EXCHDB
    case 133: FRAME_postCommand(33562); return 1; // ARCHIVE
    case 135: return refuse(text, "no update service to ask"); // CHECKUPDATE: the item is greyed
    case 140: FRAME_postCommand(33359); return 1; // OFFSETSSETUP

    // Menu commands of the rate and gab windows.
    case 48: return windowMenuCommand(text, QX_WND_RATE, 32992);
    case 49: return windowMenuCommand(text, QX_WND_RATE, 32995);
    case 50: return windowMenuCommand(text, QX_WND_RATE, 32993);
    case 51: return windowMenuCommand(text, QX_WND_RATE, 32994);
    case 52: return windowMenuCommand(text, QX_WND_RATE, 32977);
    case 53: return windowMenuCommand(text, QX_WND_RATE, 32979);
    case 54: return windowMenuCommand(text, QX_WND_RATE, 32978);
    case 123:
        // An empty window gets its own reason here; windowMenuCommand could only give its general
        // one.
        if (GAB_getLastIndex() < 0)
            return refuse(text, "the Gab window is empty");
        return windowMenuCommand(text, QX_WND_GAB, 33534);

    // Actions of the main window.
    case 39: return frameDoes(FRAMEOP_DO_ACTION, 1);  // WRITELOG
    case 40: return frameDoes(FRAMEOP_DO_ACTION, 2);  // SAVELOG
    case 42: return frameDoes(FRAMEOP_DO_ACTION, 4);  // REPEAT
    case 43: return frameDoes(FRAMEOP_DO_ACTION, 5);  // NOREPEAT
    case 44: return frameDoes(FRAMEOP_DO_ACTION, 6);  // TUNE
    case 36: return frameDoes(FRAMEOP_DO_ACTION, 7);  // PASSFREQ
    case 45: return frameDoes(FRAMEOP_DO_ACTION, 8);  // DEFINEKEYS
    case 46: return frameDoes(FRAMEOP_DO_ACTION, 9);  // SPLIT
    case 56: return frameDoes(FRAMEOP_DO_ACTION, 10); // HEADERS
    case 57: return frameDoes(FRAMEOP_DO_ACTION, 11); // NOHEADERS
    case 116: return frameDoes(FRAMEOP_DO_ACTION, 12); // RPTESCONLY
    case 117: return frameDoes(FRAMEOP_DO_ACTION, 13); // NORPTESCONLY
    case 90: return frameDoes(FRAMEOP_SHOW_REPEAT_SETTINGS, 1); // RPTDELAY

    // Switches.
    case 102: case 103: return frameDoes(FRAMEOP_SET_SCROLL_IN_MY_LOG, code == 102);
    // On and off words share a line, and the comparison yields the flag: 128 passes true, 129
    // false. Where the setter's sense is negative the off code is compared instead, so CUTOFF
    // (109) disables cut numbers and NOSOUND (29) sets the no-sound switch.
    case 128: case 129: QQSL_setAdaptive(code == 128); return 1;
    case 96: case 97: SO2R_setEsmMode(code == 96, 0); return 1;
    case 99: case 100: return frameDoes(FRAMEOP_SET_RUN_SP_SWITCHING, code == 99);
    case 108: case 109: return frameDoes(FRAMEOP_SET_CUT_NUMBERS_DISABLED, code == 109);
    case 28: case 29: MORSE_setNoSound(code == 29); return 1;
    case 30: case 31: return leadingZeros(text, code == 31);
    // The five cut-number words set the modes 0 to 4. Their codes are not consecutive, 70
    // following 35, so the mode cannot be computed from the code.
    case 32: MORSE_setCutNumberMode(0); return 1;
    case 33: MORSE_setCutNumberMode(1); return 1;
    case 34: MORSE_setCutNumberMode(2); return 1;
    case 35: MORSE_setCutNumberMode(3); return 1;
    case 70: MORSE_setCutNumberMode(4); return 1;
    case 24: case 25: MORSE_setCtSpace(code == 24); return 1;
    case 59: case 60: MORSE_setSmartCorrect(code == 59); return 1;
    case 61: case 62: MORSE_setNoCorrect(code == 62); return 1;
    case 118: case 119: MORSE_setSpeedBursts(code == 118); return 1;
    case 131: case 132: MORSE_setSpacedDigits(code == 131); return 1;
    case 71: case 72: LOG_setCwAutoSendingEnabled(code == 71); return 1;
    // CWAUTO3 stores 0 and CWAUTO4 stores 1; neither turns automatic sending on or off, which is
    // left to codes 71 and 72.
    case 73: case 74: LOG_setCwAutoSendingMode(code == 74); return 1;
    case 113: case 114: return workDupes(text, code == 113);
    case 88: case 89: return frameDoes(FRAMEOP_SET_TEXT_COMMAND_TIPS, code == 88);
    case 141: case 142: FREQOFFSET_setEnabled(code == 141); return 1;
    case 104: case 105: return frameDoes(FRAMEOP_SET_ALWAYS_ON_TOP, code == 104);
    case 63: case 64: SYNC_setEnabled(code == 63); return 1;
    case 110: case 111: PROTOCOL_setBridgeHead(code == 110); return 1;
    case 150: case 151: return frameDoes(FRAMEOP_SET_HIDE_ODX, code == 150);
    case 144: case 145: {
        // The menu command toggles: "on" sends it only while the block caret is off.
        const bool block = FRAME_textCommandOp(FRAMEOP_IS_BLOCK_CARET) != 0;
        // With the caret off, BLOCKCARET compares false with true and sends the toggle, while
        // NOBLOCKCARET compares false with false and sends nothing.
        if (block != (code == 144))
            FRAME_postCommand(33627);
        return 1;
    }
    case 20: case 21: return microphone(text, false, code == 20 ? 0 : 1);
    case 22: case 23: return microphone(text, true, code == 22 ? 0 : 1);

    // Commands with conditions or steps of their own.
    case 0: platform::postMessage(QX_WM_CLOSE, 0, 0); return 1;
    // REOPEN and REOPENNOW post the same message and differ only in its arguments.
    // LOG_textCommandNeedsOperator lists code 3 as one that asks and leaves out 65.
    case 3: platform::postMessage(QXM_RELOAD_LOG, 0, 0); return 1;
    case 65: platform::postMessage(QXM_RELOAD_LOG, 1, 1); return 1;
    case 5:
        // The three groups of run words divide the multi-operator logs. RUN is refused in a
        // multi-two log with category option 2, which is the only place where RUN1 and RUN2 are
        // accepted. MULT needs option 4 and a log that is not multi-two.
        if (RULES_isSingleOperatorCategory() || (RULES_isMultiTwoCategory() && RULES_hasCategoryOption(2)))
            return refuse(text, "not in this log's category");
        FRAME_postCommand(32924);
        return 1;
    case 6:
        if (RULES_isSingleOperatorCategory() || RULES_isMultiTwoCategory() || !RULES_hasCategoryOption(4))
            return refuse(text, "not in this log's category");
        FRAME_postCommand(32927);
        return 1;
    case 7: case 8:
        if (RULES_isSingleOperatorCategory() || !RULES_isMultiTwoCategory() || !RULES_hasCategoryOption(2))
            return refuse(text, "not in this log's category");
        FRAME_postCommand(code == 7 ? 32925 : 32926);
        return 1;
    case 9: case 10: return setStationSupport(code == 9);
    case 27:
        // Holding Shift skips the dated copy. The copy is made at once while the clearing is only
        // posted, so the copy is taken from the log before it is emptied.
        if (!FRAME_textCommandOp(FRAMEOP_IS_SHIFT_DOWN))
            LOG_saveDatedCopy(1);
        platform::postMessage(QXM_CLEAR_LOG_NOW, 0, 0);
        return 1;
    case 112: LOG_saveDatedCopy(0); return 1;
    case 115:
        // As with CLEARLOGNOW the copy comes before the posted clearing, but here it is made
        // whether or not Shift is held.
        LOG_saveDatedCopy(1);
        FRAME_postCommand(32921);
        return 1;
    case 82:
        if (RULES_getLogFacts(LOG_getContestId()).entry != qxf::entry::NAQP || !RULES_isMultiTwoCategory())
            return refuse(text, "not in this contest and category");
        if (!LOG_isEnteringNewQso())
            return refuse(text, "only on the new QSO line");
        FRAME_postCommand(33373);
        return 1;
    case 14:
        if (mode != 0)
            return refuse(text, "only in CW");
        FRAME_postCommand(33048);
        return 1;
    case 15:
        if (mode != 0)
            return refuse(text, "only in CW");
        LOG_setCwSpeedFromEntry();
        return 1;
    case 77:
        // CW has a message dialog of its own, and modes 2, 4, 6 and 7 share another. The remaining
        // modes, 1, 3 and 5, are refused.
        if (mode == 0)
            FRAME_postCommand(32842);
        else if (mode == 2 || mode == 4 || mode == 6 || mode == 7)
            FRAME_postCommand(33333);
        else
            return refuse(text, "only in CW, RTTY and the digital modes");
        return 1;
    // Opens the timer set to one hour but does not start it, whereas TIMER/1 passes 1 as the last
    // argument and does.
    case 139: return LOG_openCountdownTimer(1, 0, 0);
    case 143: NOTE_loadFile(nullptr); return 1;
    case 146: MORSEMSG_load(nullptr); return 1;
    case 47:
        if (!RADIO_hasCat(RADIO_getCurrentRadio()))
            return refuse(text, kNoCatRadio);
        RADIO_setSplit(0, -1);
        return 1;
    case 80:
        if (!isMultiOperatorCategory())
            return refuse(text, "only in a multi-operator log");
        FRAME_postCommand(33372);
        return 1;
    case 81:
        if (!isMultiOperatorCategory())
            return refuse(text, "only in a multi-operator log");
        OPERATOR_logout(0);
        return 1;
    case 147:
        // The contest's rule is tested before the settings are opened, and again for switching on
        // and off, so no self-spotting word gets round it.
        if (!RULES_isSelfSpotPermitted())
            return refuse(text, "this contest does not allow self-spotting");
        SELFSPOT_showSettings();
        return 1;
    case 148: case 149:
        if (!RULES_isSelfSpotPermitted())
            return refuse(text, "this contest does not allow self-spotting");
        SELFSPOT_setEnabled(code == 148);
        return 1;
    case 37: case 38:
        if (!SKED_getLockedSked())
            return refuse(text, "no sked is locked");
        // Both words release the locked sked and differ in the last argument: 1 for UNLOCKSKED, 0
        // for UNLOCKSKEDNET.
        SKED_unlock(nullptr, code == 37 ? 1 : 0);
        return 1;
    case 17: return frameDoes(FRAMEOP_SHOW_WWV);
    case 18: return frameDoes(FRAMEOP_SHOW_WCY);
    case 106:
        if (LIBMP3_isRecording())
            return refuse(text, "not while recording");
        FRAME_postCommand(33396);
        return 1;
    case 153:
        if (!FRAME_textCommandOp(FRAMEOP_IS_INTERLOCK_ENABLED))
            return refuse(text, "off (InterlockFeature=1 in qx.ini)");
        FRAME_postCommand(33644);
        return 1;
    case 137: case 138:
        // Ctrl+Alt+O, the key on which the main window starts or stops the recording: a
        // word that would do the other is refused.
        if ((LIBMP3_isRecording() != 0) == (code == 137))
            return refuse(text, code == 137 ? "the recorder is recording already" : "the recorder is not recording");
        platform::postMessage(32798, 335, 6);
        return 1;
    case 58: case 120: case 121: case 122: {
        // Alone, the answer would be this station's own line in a gab nobody sees.
        if (!NETWORK_hasCarrier())
            return refuse(text, "the network is off (Configure interfaces)");
        static const int selectors[4][4] = {{-1, -1, -1, -1}, {1, -1, -1, 0}, {1, -1, 1, -1}, {0, 0, 1, -1}};
        // Code 58 takes row 0, where all four selectors are -1. The codes 120, 121 and 122 less
        // 119 give rows 1, 2 and 3, so these three have to stay consecutive and in the order of
        // the rows.
        const int* s = selectors[code == 58 ? 0 : code - 119];
        NETWORK_sendInventory("", "REQUEST", 0, 0, s[0], s[1], s[2], s[3], 0, "");
        // No station of that kind may answer: the operator knows where answers would come.
        FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, text + " asked: the answers come into the Gab window");
        platform::postMessage(platform::WM_APP, QX_REFRESH_ENTRY, 0);
        return 1;
    }
    case 13: // REMOTE: as the Commands menu, only with another station to command
        if (!STATUS_hasOtherStation())
            return refuse("REMOTE", "no other station on the network");
        return frameDoes(FRAMEOP_SHOW_REMOTE_DIALOG);
    case 75:
        // The restart must be accepted before the close is posted; otherwise the program would end
        // and not come back.
        if (!frameDoes(FRAMEOP_REQUEST_RESTART))
            return 0;
        platform::postMessage(QX_WM_CLOSE, 0, 0);
        return 1;
    case 83:
        if (platform::keyboardLayouts().size() <= 1)
            return refuse(text, kNoOtherLayout);
        return LOG_showKeyboardSwitch();
    case 127: return wizz();
    case 134:
        // The outcome is the time service's; a refusal is reported, never hidden.
        if (!TOOLS_resyncSystemClock()) {
            FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, "The clock could not be synchronised: the system refused it");
            platform::postMessage(platform::WM_APP, QX_REFRESH_ENTRY, 0);
        }
        // The answer is 1 after a failed synchronisation too, as the status text has already
        // reported it and no second refusal is wanted.
        return 1;
    case 136: return ncdxf();
    case 124: return reboot();
    case 66: return dumpLog();
    case 98: return frameDoes(FRAMEOP_RUN_CONVERT_MP3);
    case 152: FCC_download(); return 1;
    case 68: return winkeySwap();
    case 76: TOOLS_writeWorkedBandsByCall(); return 1;
    case 78: case 79: return refuse(text, "not available: the keyers key the PTT");
    // A table code without a case ends here, and LOG_processTextCommand then supplies the general
    // refusal text.
    default: return 0;
    }
}

} // namespace

// LOG_processTextCommand asks this before it runs a command sent by another station, where nobody
// could answer a dialog. The list has to keep step with runCode: a code whose action begins to ask
// something must be added. A null text needs nobody.
bool LOG_textCommandNeedsOperator(const char* text)
{
    if (!text)
        return false;
    // The codes whose action opens a dialog, a file chooser or a question.
    static constexpr int kAsking[] = {
        1,   3,   4,   11,  12,  13,  14,  15,  19,  26,  36,  39,  41,  44,  45,  46,  77,  80,  82,  83,  84,  85,
        86,  87,  90,  91,  92,  95,  98,  101, 106, 107, 115, 125, 126, 130, 133, 137, 138, 139, 140, 143,
        146, 147, 152, 153,
    };
    // For a table word the list alone decides; the prefix and the variable names are looked at
    // only for texts outside the table.
    const int code = LOG_getTextCommandCode(text);
    if (code >= 0)
        return std::find(std::begin(kAsking), std::end(kAsking), code) != std::end(kAsking);
    const std::string word(text);
    // A countdown opens its dialog; a custom variable's name opens its editor.
    return word.compare(0, 6, "TIMER/") == 0 || CUSTOMVARS_isName(text);
}

// The answer goes by code, so synonyms are covered without being listed: WIPELOG shares code 26
// with CLEARLOG. A text outside the table has code -1 and gives false.
bool LOG_textCommandWritesWholeLog(const char* text)
{
    // CLEARLOG, CLEARLOGNOW, SAVELOG, DUMPLOG, COPYLOG, COPYLOGCLEAR, ARCHIVE.
    static constexpr int kWholeLog[] = {26, 27, 40, 66, 112, 115, 133};
    const int code = LOG_getTextCommandCode(text);
    return code >= 0 && std::find(std::begin(kWholeLog), std::end(kWholeLog), code) != std::end(kWholeLog);
}

// Searches from the top with an exact, case-sensitive comparison. The row with code -1 ends the
// loop and must stay last. Code 0 is a real command, QUIT, so callers have to test for a negative
// result and not for zero.
int LOG_getTextCommandCode(const char* text)
{
    if (!text)
        return -1;
    for (const tagTEXT_COMMAND* c = LOG_textCommands; c->nCode != -1; ++c)
        if (std::strcmp(c->szName, text) == 0)
            return c->nCode;
    return -1;
}

// Collects the words of one menu item for its tip and returns how many words there are, not how
// many lines. The words are appended to text, so the caller should pass an empty string. With the
// tips switched off, text is left alone and the count is 0.
int LOG_getTextCommandTips(unsigned menuId, std::string& text)
{
    if (!FRAME_textCommandOp(FRAMEOP_GET_TEXT_COMMAND_TIPS))
        return 0;
    int count = 0;
    for (const tagTEXT_COMMAND* c = LOG_textCommands; c->nCode != -1; ++c) {
        if (c->nMenuId != menuId)
            continue;
        // An off word joins the line of the word before it by replacing that line's break:
        // SUPPORT, NOSUPPORT, PARTNER and NOPARTNER become "SUPPORT / NOSUPPORT" and "PARTNER /
        // NOPARTNER". This relies on the off row following its on row. As the first word it starts
        // a line itself, since pop_back on an empty string is undefined.
        if ((c->dwFlags & TEXTCMD_OFF_FORM) && !text.empty()) {
            text.pop_back();
            text += " / ";
        }
        text += c->szName;
        text += '\n';
        ++count;
    }
    // Drops the break after the last word, so the tip does not end in an empty line.
    if (!text.empty())
        text.pop_back();
    return count;
}

const std::string& LOG_getTextCommandRefusal() { return g_refusal; }

// Returns 1 when the command was carried out. A 0 covers both an ordinary text and a command that
// was refused; a reason in LOG_getTextCommandRefusal marks the refused one, so it has to be read
// before the next call clears it.
int LOG_processTextCommand(const char* textIn, tagQSO_v4* qso, const char* sender)
{
    g_refusal.clear();
    // Without a record the command works on the entry QSO, because the mode and band steps read
    // the radio from it and may write to it.
    if (!qso)
        qso = LOG_getEntryQso(-1);
    if (!textIn || !*textIn || !qso || FRAME_textCommandOp(FRAMEOP_IS_REPORT_OPEN))
        return 0;
    const std::string text(textIn);
    // Tested before the first step, so a refused remote command has changed nothing.
    if (sender && LOG_textCommandNeedsOperator(textIn))
        return refuse(text, "opens a dialog: only the operator here can answer it");
    // Each step ends the search with 0 as well as with 1: a mode the contest lacks is refused here
    // and not tried as a table word or a nickname.
    int r = tryMode(text, qso, sender);
    if (r >= 0)
        return r;
    r = tryBandOrFrequency(text, qso);
    if (r >= 0)
        return r;
    r = tryCountdown(text);
    if (r >= 0)
        return r;
    const int code = LOG_getTextCommandCode(textIn);
    if (code >= 0) {
        // A command word is never a callsign: what is not carried out says so.
        const int done = runCode(code, text, qso);
        // A reason given by runCode is more exact and is kept; the general text only fills an
        // empty one.
        if (!done && g_refusal.empty())
            refuse(text, "could not be carried out now");
        return done;
    }
    // The table holds KEYB without the slash, so a text with a language reaches this point
    // unmatched.
    if (text.compare(0, 5, "KEYB/") == 0)
        return switchKeyboard(text);
    if (CUSTOMVARS_editByName(textIn))
        return 1;
    if (runScriptForTextCommand(textIn, sender))
        return 1;
    // Nicknames come after the other readings, so one that is spelled like a band, a mode or a
    // command word cannot be used to log in here.
    if (OPERATOR_loginByNickname(textIn))
        return 1;
    // A countdown no step took (TIMER/0, TIMER/H): no callsign has that form.
    if (text.compare(0, 6, "TIMER/") == 0)
        return refuse("TIMER", kTimerTakes);
    return 0;
}

int LOG_openCountdownTimer(unsigned hours, unsigned minutes, int start)
{
    // The arguments are unsigned, so a negative number handed in arrives as a huge one and is
    // turned away as well.
    if (hours > 48 || minutes > 59)
        return 0;
    int64_t reference = 0;
    const int count = LOG_getQsoCount();
    // The reference is the time of the last QSO rounded down to the full minute: 1000 / 60 * 60
    // gives 960. It stays 0 for an empty log or a QSO without a positive time.
    if (count > 0)
        if (const tagQSO_v4* last = LOG_getQso(count - 1))
            if (last->lgmtTime > 0)
                reference = last->lgmtTime / 60 * 60;
    return FRAME_textCommandOp(FRAMEOP_COUNTDOWN_TIMER, hours, minutes, start, reference) ? 1 : 0;
}

void LOG_setCwAutoSendingEnabled(int flag)
{
    // The setting is written first and the mirrors are read again after it; in the other order
    // they would keep the old value.
    QxSettings().WriteSettingBool(SECTION_Options, KEY_Options_CwAutoSendingEnabled, flag ? 1 : 0);
    LOG_readOptionMirrors();
}

void LOG_setCwAutoSendingMode(int mode)
{
    QxSettings().WriteSettingInt(SECTION_Options, KEY_Options_CwAutoSending, mode ? 1 : 0);
    LOG_readOptionMirrors();
    // After a change of mode the auto-sent state is cleared for both 0 and 1, so nothing recorded
    // under the old mode carries over.
    LOG_clearCwAutoSent(0);
    LOG_clearCwAutoSent(1);
}

int LOG_showKeyboardSwitch()
{
    // Tests for a second layout itself, so callers other than runCode also get 0 instead of an
    // empty choice.
    if (platform::keyboardLayouts().size() <= 1)
        return 0;
    return FRAME_textCommandOp(FRAMEOP_KEYBOARD_SWITCH) ? 1 : 0;
}

int LOG_activateKeyboardLayout(const char* abbreviation)
{
    if (!abbreviation)
        return 0;
    const std::vector<platform::KeyboardLayout> layouts = platform::keyboardLayouts();
    if (layouts.size() <= 1)
        return 0;
    // The index handed on is the position in the list fetched just above, so the order of that
    // list must not be changed in between. The first matching abbreviation decides, even when its
    // activation fails.
    for (size_t i = 0; i < layouts.size(); ++i)
        if (strcasecmp(layouts[i].abbreviation.c_str(), abbreviation) == 0)
            return platform::activateKeyboardLayout(int(i)) ? 1 : 0;
    return 0;
}

void LOG_editOperatorName()
{
    tagLOG_HEADER* header = LOG_getHeader();
    if (!header)
        return;
    // The operator's name is the logged-in operator's nickname; with nobody logged in it
    // lives only in the log header's sent text.
    tagOPERATOR* op = OPERATOR_getLoggedOperator();
    // The length is bounded because the header field may be filled to its end without a closing
    // zero.
    std::string value = op ? std::string(op->szNickname) : std::string(header->szSentExchange, strnlen(header->szSentExchange, sizeof header->szSentExchange));
    // Cancelling and an emptied name both leave the operator and the header untouched, so a name
    // cannot be deleted this way.
    if (!FRAME_askString("Edit current operator name", "Current operator name:", value, true) || value.empty())
        return;
    // The name is cut to four characters, "JOHNNY" to "JOHN". The minimum matters for shorter
    // names, which resize would otherwise pad with zero characters.
    value.resize(std::min<size_t>(value.size(), 4));
    if (op) {
        TOOLS_copyField(op->szNickname, value.c_str());
        OPERATOR_saveFile();
    }
    // The header is written whether or not an operator is logged in, so the sent text and the
    // nickname hold the same name afterwards.
    TOOLS_copyField(header->szSentExchange, value.c_str());
    LOG_saveHeader();
}
