/*
 * Keeps the program's settings as text under a section name and a key name in an ini file, and
 * works out the folder and file paths the program uses. Callers usually pass numeric ids; a table
 * turns the section id and the key id into names, and the by-id reads and writes then go on to the
 * by-name calls, which hand over to the platform's profile functions. SETTINGS_initNames must run
 * before any access by id, because an id without a name makes a read return 0 and a write do
 * nothing. Flags and integers are converted to and from text here, so the file holds strings only.
 * QxSettings() picks the store in use: the one installed last, or a built-in one when none is
 * installed.
 */
#include "foundation/settings_store.h"

#include "platform/data_folders.h"
#include "platform/ini_store.h"

#include <atomic>
#include <cctype>
#include <climits>
#include <cstdio>
#include <unordered_map>

namespace {

// One row of the name table. Sections and keys share a single id space, so nothing in a row tells
// which of the two it is or which section a key belongs to; the caller has to pair them correctly.
struct NamedId {
    // Has the same type as the key of the map below, so each id goes into the map without being
    // narrowed.
    unsigned short id;
    // Points to a string literal, which lives as long as the program; nothing has to free it, and
    // the map can hold the bare pointer. The same text may stand under several ids, as
    // "AutomaticRefresh" does. A few entries, such as "File%d" and "R%dB%d", are printf patterns:
    // fetch them with SETTINGS_getName, format them, and use the by-name calls, since the by-id
    // calls would take the pattern itself as the key.
    const char* name;
};

// 653 entries; the ids are unique.
const NamedId kNames[] = {
    {SECTION_Options, "Options"},
    {KEY_Options_AutomaticBackup, "AutomaticBackup"},
    {KEY_Options_CwAbbrevMode, "CwAbbrevMode"},
    {KEY_Options_CwNoLeadingZeros, "CwNoLeadingZeros"},
    {KEY_Options_CwNoSound, "CwNoSound"},
    {KEY_Options_CwWeight, "CwWeight"},
    {KEY_Options_CwCtSpace, "CwCtSpace"},
    {KEY_Options_Font, "Font"},
    {KEY_Options_Language, "Language"},
    {KEY_Options_Popup, "Popup"},
    {KEY_Options_PrivateFeatures, "PrivateFeatures"},
    {KEY_Options_RemoteHelp, "RemoteHelp"},
    {KEY_Options_RepeatModeActivated, "RepeatModeActivated"},
    {KEY_Options_RepeatModeInterval, "RepeatModeInterval"},
    {KEY_Options_ScrollInMyLog, "ScrollInMyLog"},
    {KEY_Options_ShowSpotActivated, "ShowSpotActivated"},
    {KEY_Options_ShowSpotMultOnly, "ShowSpotMultOnly"},
    {KEY_Options_ShowSpotThisBandOnly, "ShowSpotThisBandOnly"},
    {KEY_Options_ShowSpotHideDupes, "ShowSpotHideDupes"},
    {KEY_Options_StartNow, "StartNow"},
    {KEY_Options_SynLogsDisabled, "SynLogsDisabled"},
    {KEY_Options_AutoGuessMode, "AutoGuessMode"},
    {KEY_Options_AutoGuessTimeout, "AutoGuessTimeout"},
    {KEY_Options_Toolbar, "Toolbar"},
    {KEY_Options_HideHeaders, "HideHeaders"},
    {KEY_Options_HeadersLeftAlign, "HeadersLeftAlign"},
    {KEY_Options_CwSmartCorrect, "CwSmartCorrect"},
    {KEY_Options_CwNoCorrect, "CwNoCorrect"},
    {KEY_Options_PriorityToFreq, "PriorityToFreq"},
    {KEY_Options_DxClusterType, "DxClusterType"},
    {KEY_Options_DxClusterSpotsCount, "DxClusterSpotsCount"},
    {KEY_Options_DxClusterSolarInfosCount, "DxClusterSolarInfosCount"},
    {KEY_Options_WaeDislay2ndWarning, "WaeDislay2ndWarning"},
    {KEY_Options_DxpedShowInfoField, "DxpedShowInfoField"},
    {KEY_Options_DxpedInfoSwitchingKey, "DxpedInfoSwitchingKey"},
    {KEY_Options_Colors, "Colors"},
    {KEY_Options_CustomColors, "CustomColors"},
    {KEY_Options_ImSpotted, "ImSpotted"},
    {KEY_Options_CwCustomTable, "CwCustomTable"},
    {KEY_Options_CwCustomLzOnly, "CwCustomLzOnly"},
    {KEY_Options_CwAutoSending, "CwAutoSending"},
    {KEY_Options_OneFilePerBackup, "OneFilePerBackup"},
    {KEY_Options_RemapSlashToPortable, "RemapSlashToPortable"},
    {KEY_Options_DefaultOpenedChildWnds, "DefaultOpenedChildWnds"},
    {KEY_Options_StartStopQxDxTelnet, "StartStopQxDxTelnet"},
    {KEY_Options_StationTypeSticky, "StationTypeSticky"},
    {KEY_Options_StationType, "StationType"},
    {KEY_Options_CwInitialSpeed, "CwInitialSpeed"},
    {KEY_Options_HideQsoNumbers, "HideQsoNumbers"},
    {KEY_Options_CheckCallMode, "CheckCallMode"},
    {KEY_Options_BackupCompletedNotification, "BackupCompletedNotification"},
    {KEY_Options_DistancesInMiles, "DistancesInMiles"},
    {KEY_Options_QsoB4, "QsoB4"},
    {KEY_Options_SprintLogic, "SprintLogic"},
    {KEY_Options_StayInField, "StayInField"},
    {KEY_Options_SearchAndPounceEnabled, "SearchAndPounceEnabled"},
    {KEY_Options_BackupLogSearchExport, "BackupLogSearchExport"},
    {KEY_Options_IgnoreSearchAndPounceMsgs, "IgnoreSearchAndPounceMsgs"},
    {KEY_Options_TextCommandTips, "TextCommandTips"},
    {KEY_Options_CwAutoSendingEnabled, "CwAutoSendingEnabled"},
    {KEY_Options_RepeatModeCqKeys, "RepeatModeCqKeys"},
    {KEY_Options_SsbInitialTempo, "SsbInitialTempo"},
    {KEY_Options_CwRemapKeysInKbdMode, "CwRemapKeysInKbdMode"},
    {KEY_Options_SsbRemapKeysInKbdMode, "SsbRemapKeysInKbdMode"},
    {KEY_Options_EsmMode, "EsmMode"},
    {KEY_Options_DisableCwCutNumbersTranslation, "DisableCwCutNumbersTranslation"},
    {KEY_Options_CwWorkDupes, "CwWorkDupes"},
    {KEY_Options_DataEntryPriority, "DataEntryPriority"},
    {KEY_Options_AlignExchanges, "AlignExchanges"},
    {KEY_Options_CwSpeedBursts, "CwSpeedBursts"},
    {KEY_Options_CwSpacedDigits, "CwSpacedDigits"},
    {KEY_Options_BlockCaret, "BlockCaret"},
    {KEY_Options_CustomMasterUrl, "CustomMasterUrl"},
    {KEY_Options_InterlockFeature, "InterlockFeature"},
    {KEY_Options_ExperimentalFeatures, "ExperimentalFeatures"},
    {SECTION_Bandmap, "Bandmap"},
    {KEY_Bandmap_DontClearCallsignWhenEnteringSpot, "DontClearCallsignWhenEnteringSpot"},
    {KEY_Bandmap_DontFillCallsignWhenGrabbingSpot, "DontFillCallsignWhenGrabbingSpot"},
    {KEY_Bandmap_ClusterSpotLifetime, "ClusterSpotLifetime"},
    {KEY_Bandmap_SpotBandwidth, "SpotBandwidth"},
    {KEY_Bandmap_LogFieldsClearing, "LogFieldsClearing"},
    {KEY_Bandmap_OpEnteredSpotLifetime, "OpEnteredSpotLifetime"},
    {KEY_Bandmap_RandomizeFrequency, "RandomizeFrequency"},
    {KEY_Bandmap_HideTooltips, "HideTooltips"},
    {KEY_Bandmap_LocalSpotsLifetime, "LocalSpotsLifetime"},
    {SECTION_CheckCountry, "CheckCountry"},
    {KEY_CheckCountry_AutomaticRefresh, "AutomaticRefresh"},
    {KEY_CheckCountry_DisplaySunCharts, "DisplaySunCharts"},
    {SECTION_Commands, "Commands"},
    {KEY_Commands_Tune, "Tune"},
    {KEY_Commands_TuneTimerEnabled, "TuneTimerEnabled"},
    {KEY_Commands_TuneTimerDuration, "TuneTimerDuration"},
    {SECTION_DxClusterAnn, "DxClusterAnn"},
    {KEY_DxClusterAnn_DisplayComments, "DisplayComments"},
    {KEY_DxClusterAnn_DisplayLogger, "DisplayLogger"},
    {KEY_DxClusterAnn_DisplaySpotTime, "DisplaySpotTime"},
    {KEY_DxClusterAnn_DisplayHeading, "DisplayHeading"},
    {KEY_DxClusterAnn_DisplaySun, "DisplaySun"},
    {KEY_DxClusterAnn_MultOnly, "MultOnly"},
    {KEY_DxClusterAnn_ThisBandOnly, "ThisBandOnly"},
    {KEY_DxClusterAnn_DisplayCutComments, "DisplayCutComments"},
    {KEY_DxClusterAnn_OpEnteredOnly, "OpEnteredOnly"},
    {KEY_DxClusterAnn_NoLogging, "NoLogging"},
    {KEY_DxClusterAnn_DisplaySpotter, "DisplaySpotter"},
    {KEY_DxClusterAnn_DisplayExchange, "DisplayExchange"},
    {KEY_DxClusterAnn_PinOpEntered, "PinOpEntered"},
    {KEY_DxClusterAnn_DisplaySpotQuality, "DisplaySpotQuality"},
    {KEY_DxClusterAnn_SpotQualityFilter, "SpotQualityFilter"},
    {KEY_DxClusterAnn_LocalSpotsOnly, "LocalSpotsOnly"},
    {KEY_DxClusterAnn_PinLocalSpots, "PinLocalSpots"},
    {SECTION_Files, "Files"},
    {KEY_Files_BackupPath, "BackupPath"},
    {KEY_Files_LastFileName, "LastFileName"},
    {KEY_Files_LogAdif, "LogAdif"},
    {KEY_Files_LogCabrillo, "LogCabrillo"},
    {KEY_Files_LogREG1TEST, "LogREG1TEST"},
    {KEY_Files_Path, "Path"},
    {KEY_Files_WorkDirectory, "WorkDirectory"},
    {KEY_Files_LogSummary, "LogSummary"},
    {KEY_Files_LogText, "LogText"},
    {KEY_Files_LogTextFields, "LogTextFields"},
    {KEY_Files_LogTextDontMarkEmptyFields, "LogTextDontMarkEmptyFields"},
    {KEY_Files_LogTextCommaAsDecimalSeparator, "LogTextCommaAsDecimalSeparator"},
    {KEY_Files_LogCsv, "LogCsv"},
    {KEY_Files_LogCsvFields, "LogCsvFields"},
    {KEY_Files_LogCsvDontMarkEmptyFields, "LogCsvDontMarkEmptyFields"},
    {KEY_Files_LogCsvCommaAsDecimalSeparator, "LogCsvCommaAsDecimalSeparator"},
    {KEY_Files_LogAdifContestNameInNotes, "LogAdifContestNameInNotes"},
    {KEY_Files_LogLogSearch, "LogLogSearch"},
    {KEY_Files_LogLogSearchZip, "LogLogSearchZip"},
    {KEY_Files_LogDefaultDirectory, "LogDefaultDirectory"},
    {KEY_Files_LogNameFormat, "LogNameFormat"},
    {KEY_Files_SubDirNameFormat, "SubDirNameFormat"},
    {KEY_Files_LogAdifSwapFreq, "LogAdifSwapFreq"},
    {KEY_Files_LogCabrilloSwapFreqR1, "LogCabrilloSwapFreqR1"},
    {KEY_Files_LogReg1TestIgnoreMode, "LogReg1TestIgnoreMode"},
    {KEY_Files_LogCabrilloSwapFreqR2, "LogCabrilloSwapFreqR2"},
    {KEY_Files_LogCabrilloCertificate, "LogCabrilloCertificate"},
    {KEY_Files_LogCabrilloExcludeMyOwnCallsign, "LogCabrilloExcludeMyOwnCallsign"},
    {KEY_Files_LogCabrilloExcludeDupes, "LogCabrilloExcludeDupes"},
    {KEY_Files_LogCabrilloExcludeZeroPts, "LogCabrilloExcludeZeroPts"},
    {KEY_Files_LogCabrilloRemoveQrpExtension, "LogCabrilloRemoveQrpExtension"},
    {SECTION_Gab, "Gab"},
    {KEY_Gab_DisplaySeconds, "DisplaySeconds"},
    {KEY_Gab_DisplayTime, "DisplayTime"},
    {KEY_Gab_FontSize, "FontSize"},
    {KEY_Gab_TaskbarFlashing, "TaskbarFlashing"},
    {SECTION_GridSquareMap, "GridSquareMap"},
    {KEY_GridSquareMap_Center, "Center"},
    {KEY_GridSquareMap_Options, "Options"},
    {KEY_GridSquareMap_Resolution, "Resolution"},
    {KEY_GridSquareMap_Scale, "Scale"},
    {KEY_GridSquareMap_Size, "Size"},
    {KEY_GridSquareMap_AutomaticRefresh, "AutomaticRefresh"},
    {SECTION_HamCap, "HamCap"},
    {KEY_HamCap_Tab, "Tab"},
    {KEY_HamCap_InBackground, "InBackground"},
    {KEY_HamCap_IndexPassing, "IndexPassing"},
    {KEY_HamCap_IndexPriority, "IndexPriority"},
    {SECTION_Interfaces, "Interfaces"},
    {KEY_Interfaces_CwOutputSeparatedOnComPort, "CwOutputSeparatedOnComPort"},
    {KEY_Interfaces_PTTOnDelay, "PTTOnDelay"},
    {KEY_Interfaces_PTTOffDelay, "PTTOffDelay"},
    {KEY_Interfaces_SoundCardVoiceKeyer, "SoundCardVoiceKeyer"},
    {KEY_Interfaces_SoundCardVoiceKeyerID, "SoundCardVoiceKeyerID"},
    {KEY_Interfaces_PttDisabled, "PttDisabled"},
    {KEY_Interfaces_CwKeyingCompensation, "CwKeyingCompensation"},
    {SECTION_MapState, "MapState"},
    {KEY_MapState_HF, "HF"},
    {KEY_MapState_VHF, "VHF"},
    {KEY_MapState_Greyline, "Greyline"},
    {KEY_MapState_Terminator, "Terminator"},
    {KEY_MapState_ShowMySpotters, "ShowMySpotters"},
    {KEY_MapState_MySpottersLifetime, "MySpottersLifetime"},
    {KEY_MapState_NightOpacity, "NightOpacity"},
    {KEY_MapState_Style, "Style"},
    {KEY_MapState_NcdxfBcns, "NcdxfBcns"},
    {KEY_MapState_MySpottersShortPath, "MySpottersShortPath"},
    {KEY_MapState_NcdxfShortPath, "NcdxfShortPath"},
    {KEY_MapState_MySpottersLongPath, "MySpottersLongPath"},
    {KEY_MapState_NcdxfLongPath, "NcdxfLongPath"},
    {KEY_MapState_Sun, "Sun"},
    {KEY_MapState_MySpottersPathsSameColorAsMarkers, "MySpottersPathsSameColorAsMarkers"},
    {KEY_MapState_NcdxfPathsSameColorAsMarkers, "NcdxfPathsSameColorAsMarkers"},
    {KEY_MapState_MySpottersDifferentiationHumanAndSkimmers, "MySpottersDifferentiationHumanAndSkimmers"},
    {SECTION_MemoryKeyer, "MemoryKeyer"},
    {KEY_MemoryKeyer_F1, "F1"},
    {KEY_MemoryKeyer_F2, "F2"},
    {KEY_MemoryKeyer_F3, "F3"},
    {KEY_MemoryKeyer_F4, "F4"},
    {KEY_MemoryKeyer_F5, "F5"},
    {KEY_MemoryKeyer_F6, "F6"},
    {KEY_MemoryKeyer_F7, "F7"},
    {KEY_MemoryKeyer_F8, "F8"},
    {KEY_MemoryKeyer_F9, "F9"},
    {KEY_MemoryKeyer_F10, "F10"},
    {KEY_MemoryKeyer_F11, "F11"},
    {KEY_MemoryKeyer_F12, "F12"},
    {KEY_MemoryKeyer_AutoClose, "AutoClose"},
    {SECTION_Mult, "Mult"},
    {KEY_Mult_DisplayOrder, "DisplayOrder"},
    {KEY_Mult_HideCleanSweeps, "HideCleanSweeps"},
    {KEY_Mult_HideNeverWorked, "HideNeverWorked"},
    {SECTION_MultiKeyer, "MultiKeyer"},
    {KEY_MultiKeyer_CwAutoLtrSpace, "CwAutoLtrSpace"},
    {KEY_MultiKeyer_CwSidetonePaddles, "CwSidetonePaddles"},
    {KEY_MultiKeyer_CwSidetoneMachineSent, "CwSidetoneMachineSent"},
    {SECTION_PassFreq, "PassFreq"},
    {SECTION_Position, "Position"},
    {KEY_Position_MainQX, "MainQX"},
    {KEY_Position_PacketDlg, "PacketDlg"},
    {KEY_Position_QtcReceiveDlg, "QtcReceiveDlg"},
    {KEY_Position_QtcTransmitDlg, "QtcTransmitDlg"},
    {SECTION_QTC, "QTC"},
    {KEY_QTC_RxCwF1Label, "RxCwF1Label"},
    {KEY_QTC_RxCwF2Label, "RxCwF2Label"},
    {KEY_QTC_RxCwF3Label, "RxCwF3Label"},
    {KEY_QTC_RxCwF4Label, "RxCwF4Label"},
    {KEY_QTC_RxCwF5Label, "RxCwF5Label"},
    {KEY_QTC_RxCwF6Label, "RxCwF6Label"},
    {KEY_QTC_RxCwF7Label, "RxCwF7Label"},
    {KEY_QTC_RxCwF8Label, "RxCwF8Label"},
    {KEY_QTC_RxCwF9Label, "RxCwF9Label"},
    {KEY_QTC_RxCwF10Label, "RxCwF10Label"},
    {KEY_QTC_RxCwF11Label, "RxCwF11Label"},
    {KEY_QTC_RxCwF12Label, "RxCwF12Label"},
    {KEY_QTC_RxCwINSLabel, "RxCwINSLabel"},
    {KEY_QTC_RxCwCRLabel, "RxCwCRLabel"},
    {KEY_QTC_RxCwPLUSLabel, "RxCwPLUSLabel"},
    {KEY_QTC_RxRttyF1Label, "RxRttyF1Label"},
    {KEY_QTC_RxRttyF2Label, "RxRttyF2Label"},
    {KEY_QTC_RxRttyF3Label, "RxRttyF3Label"},
    {KEY_QTC_RxRttyF4Label, "RxRttyF4Label"},
    {KEY_QTC_RxRttyF5Label, "RxRttyF5Label"},
    {KEY_QTC_RxRttyF6Label, "RxRttyF6Label"},
    {KEY_QTC_RxRttyF7Label, "RxRttyF7Label"},
    {KEY_QTC_RxRttyF8Label, "RxRttyF8Label"},
    {KEY_QTC_RxRttyF9Label, "RxRttyF9Label"},
    {KEY_QTC_RxRttyF10Label, "RxRttyF10Label"},
    {KEY_QTC_RxRttyF11Label, "RxRttyF11Label"},
    {KEY_QTC_RxRttyF12Label, "RxRttyF12Label"},
    {KEY_QTC_RxRttyINSLabel, "RxRttyINSLabel"},
    {KEY_QTC_RxRttyCRLabel, "RxRttyCRLabel"},
    {KEY_QTC_RxRttyPLUSLabel, "RxRttyPLUSLabel"},
    {KEY_QTC_TxCwF1Label, "TxCwF1Label"},
    {KEY_QTC_TxCwF2Label, "TxCwF2Label"},
    {KEY_QTC_TxCwF3Label, "TxCwF3Label"},
    {KEY_QTC_TxCwF4Label, "TxCwF4Label"},
    {KEY_QTC_TxCwF5Label, "TxCwF5Label"},
    {KEY_QTC_TxCwF6Label, "TxCwF6Label"},
    {KEY_QTC_TxCwF7Label, "TxCwF7Label"},
    {KEY_QTC_TxCwF10Label, "TxCwF10Label"},
    {KEY_QTC_TxCwF11Label, "TxCwF11Label"},
    {KEY_QTC_TxCwF12Label, "TxCwF12Label"},
    {KEY_QTC_TxCwINSLabel, "TxCwINSLabel"},
    {KEY_QTC_TxCwCRLabel, "TxCwCRLabel"},
    {KEY_QTC_TxCwPLUSLabel, "TxCwPLUSLabel"},
    {KEY_QTC_TxRttyF1Label, "TxRttyF1Label"},
    {KEY_QTC_TxRttyF2Label, "TxRttyF2Label"},
    {KEY_QTC_TxRttyF3Label, "TxRttyF3Label"},
    {KEY_QTC_TxRttyF4Label, "TxRttyF4Label"},
    {KEY_QTC_TxRttyF5Label, "TxRttyF5Label"},
    {KEY_QTC_TxRttyF6Label, "TxRttyF6Label"},
    {KEY_QTC_TxRttyF7Label, "TxRttyF7Label"},
    {KEY_QTC_TxRttyF10Label, "TxRttyF10Label"},
    {KEY_QTC_TxRttyF11Label, "TxRttyF11Label"},
    {KEY_QTC_TxRttyF12Label, "TxRttyF12Label"},
    {KEY_QTC_TxRttyINSLabel, "TxRttyINSLabel"},
    {KEY_QTC_TxRttyCRLabel, "TxRttyCRLabel"},
    {KEY_QTC_TxRttyPLUSLabel, "TxRttyPLUSLabel"},
    {KEY_QTC_RxCwF1Message, "RxCwF1Message"},
    {KEY_QTC_RxCwF2Message, "RxCwF2Message"},
    {KEY_QTC_RxCwF3Message, "RxCwF3Message"},
    {KEY_QTC_RxCwF4Message, "RxCwF4Message"},
    {KEY_QTC_RxCwF5Message, "RxCwF5Message"},
    {KEY_QTC_RxCwF6Message, "RxCwF6Message"},
    {KEY_QTC_RxCwF7Message, "RxCwF7Message"},
    {KEY_QTC_RxCwF8Message, "RxCwF8Message"},
    {KEY_QTC_RxCwF9Message, "RxCwF9Message"},
    {KEY_QTC_RxCwF10Message, "RxCwF10Message"},
    {KEY_QTC_RxCwF11Message, "RxCwF11Message"},
    {KEY_QTC_RxCwF12Message, "RxCwF12Message"},
    {KEY_QTC_RxCwINSMessage, "RxCwINSMessage"},
    {KEY_QTC_RxCwCRMessage, "RxCwCRMessage"},
    {KEY_QTC_RxCwPLUSMessage, "RxCwPLUSMessage"},
    {KEY_QTC_RxRttyF1Message, "RxRttyF1Message"},
    {KEY_QTC_RxRttyF2Message, "RxRttyF2Message"},
    {KEY_QTC_RxRttyF3Message, "RxRttyF3Message"},
    {KEY_QTC_RxRttyF4Message, "RxRttyF4Message"},
    {KEY_QTC_RxRttyF5Message, "RxRttyF5Message"},
    {KEY_QTC_RxRttyF6Message, "RxRttyF6Message"},
    {KEY_QTC_RxRttyF7Message, "RxRttyF7Message"},
    {KEY_QTC_RxRttyF8Message, "RxRttyF8Message"},
    {KEY_QTC_RxRttyF9Message, "RxRttyF9Message"},
    {KEY_QTC_RxRttyF10Message, "RxRttyF10Message"},
    {KEY_QTC_RxRttyF11Message, "RxRttyF11Message"},
    {KEY_QTC_RxRttyF12Message, "RxRttyF12Message"},
    {KEY_QTC_RxRttyINSMessage, "RxRttyINSMessage"},
    {KEY_QTC_RxRttyCRMessage, "RxRttyCRMessage"},
    {KEY_QTC_RxRttyPLUSMessage, "RxRttyPLUSMessage"},
    {KEY_QTC_TxCwF1Message, "TxCwF1Message"},
    {KEY_QTC_TxCwF2Message, "TxCwF2Message"},
    {KEY_QTC_TxCwF3Message, "TxCwF3Message"},
    {KEY_QTC_TxCwF4Message, "TxCwF4Message"},
    {KEY_QTC_TxCwF5Message, "TxCwF5Message"},
    {KEY_QTC_TxCwF6Message, "TxCwF6Message"},
    {KEY_QTC_TxCwF7Message, "TxCwF7Message"},
    {KEY_QTC_TxCwF10Message, "TxCwF10Message"},
    {KEY_QTC_TxCwF11Message, "TxCwF11Message"},
    {KEY_QTC_TxCwF12Message, "TxCwF12Message"},
    {KEY_QTC_TxCwINSMessage, "TxCwINSMessage"},
    {KEY_QTC_TxCwCRMessage, "TxCwCRMessage"},
    {KEY_QTC_TxCwPLUSMessage, "TxCwPLUSMessage"},
    {KEY_QTC_TxRttyF1Message, "TxRttyF1Message"},
    {KEY_QTC_TxRttyF2Message, "TxRttyF2Message"},
    {KEY_QTC_TxRttyF3Message, "TxRttyF3Message"},
    {KEY_QTC_TxRttyF4Message, "TxRttyF4Message"},
    {KEY_QTC_TxRttyF5Message, "TxRttyF5Message"},
    {KEY_QTC_TxRttyF6Message, "TxRttyF6Message"},
    {KEY_QTC_TxRttyF7Message, "TxRttyF7Message"},
    {KEY_QTC_TxRttyF10Message, "TxRttyF10Message"},
    {KEY_QTC_TxRttyF11Message, "TxRttyF11Message"},
    {KEY_QTC_TxRttyF12Message, "TxRttyF12Message"},
    {KEY_QTC_TxRttyINSMessage, "TxRttyINSMessage"},
    {KEY_QTC_TxRttyCRMessage, "TxRttyCRMessage"},
    {KEY_QTC_TxRttyPLUSMessage, "TxRttyPLUSMessage"},
    {KEY_QTC_CwSpeed, "CwSpeed"},
    {KEY_Radio_DisplayComments, "DisplayComments"},
    {KEY_Radio_DisplayTimeAndLogger, "DisplayTimeAndLogger"},
    {KEY_Radio_Init, "Init"},
    {KEY_Radio_VerticalScale, "VerticalScale"},
    {KEY_Radio_DisplayExchange, "DisplayExchange"},
    {KEY_Radio_DisplaySun, "DisplaySun"},
    {KEY_Radio_ListDisplayExchange, "ListDisplayExchange"},
    {KEY_Radio_ListDisplaySun, "ListDisplaySun"},
    {KEY_Radio_ListDisplayHideDupes, "ListDisplayHideDupes"},
    {KEY_Radio_ListDisplayMultsOnly, "ListDisplayMultsOnly"},
    {KEY_Radio_ListDisplayOrder, "ListDisplayOrder"},
    {KEY_Radio_DisplayKhz, "DisplayKhz"},
    {KEY_Radio_ListDisplayKhz, "ListDisplayKhz"},
    {KEY_Radio_ListDisplayHeading, "ListDisplayHeading"},
    {KEY_Radio_ListDisplayLp, "ListDisplayLp"},
    {KEY_Radio_DisplayQtc, "DisplayQtc"},
    {KEY_Radio_ListDisplayQtc, "ListDisplayQtc"},
    {KEY_Radio_DisplayHeading, "DisplayHeading"},
    {KEY_Radio_DisplayLp, "DisplayLp"},
    {KEY_Radio_PollingRate, "PollingRate"},
    {KEY_Radio_Tab, "Tab"},
    {KEY_Radio_DisplayCqCursor, "DisplayCqCursor"},
    {KEY_Radio_DisplayQsyCursor, "DisplayQsyCursor"},
    {KEY_Radio_DisplayMarkers, "DisplayMarkers"},
    {KEY_Radio_DisplaySegments, "DisplaySegments"},
    {KEY_Radio_CwReverse, "CwReverse"},
    {KEY_Radio_ListDisplayQtcersOnly, "ListDisplayQtcersOnly"},
    {KEY_Radio_DisplayRit, "DisplayRit"},
    {KEY_Radio_DisplayTimeAndSpotter, "DisplayTimeAndSpotter"},
    {KEY_Radio_DisplaySpotQuality, "DisplaySpotQuality"},
    {KEY_Radio_ListDisplaySpotQuality, "ListDisplaySpotQuality"},
    {KEY_Radio_ListSpotQualityFilter, "ListSpotQualityFilter"},
    {KEY_Radio_ListDisableSpotQualitySorting, "ListDisableSpotQualitySorting"},
    {KEY_Radio_ListLocalSpotsOnTop, "ListLocalSpotsOnTop"},
    {SECTION_RateSheet, "RateSheet"},
    {KEY_RateSheet_Data, "Data"},
    {KEY_RateSheet_Band, "Band"},
    {KEY_RateSheet_Mode, "Mode"},
    {KEY_RateSheet_Display, "Display"},
    {KEY_RateSheet_Objectives, "Objectives"},
    {KEY_RateSheet_ObjectivesDisplay, "ObjectivesDisplay"},
    {KEY_RateSheet_ContinentData, "ContinentData"},
    {KEY_RateSheet_ContinentBand, "ContinentBand"},
    {KEY_RateSheet_ContinentMode, "ContinentMode"},
    {KEY_RateSheet_Tab, "Tab"},
    {SECTION_Rate, "Rate"},
    {KEY_Rate_BandModeDisplay, "BandModeDisplay"},
    {KEY_Rate_ShiftTime, "ShiftTime"},
    {KEY_Rate_Unit, "Unit"},
    {KEY_Rate_InstantRateDisplay, "InstantRateDisplay"},
    {KEY_Rate_OffTimeTimerDisplay, "OffTimeTimerDisplay"},
    {KEY_Rate_InstantContinentDisplay, "InstantContinentDisplay"},
    {KEY_Rate_TimeOnTimeOffDisplay, "TimeOnTimeOffDisplay"},
    {KEY_Rate_BandChangesDisplay, "BandChangesDisplay"},
    {KEY_Rate_LastBandChangesElapsedTimeDisplay, "LastBandChangesElapsedTimeDisplay"},
    {KEY_Rate_QsoMultRatiosDisplay, "QsoMultRatiosDisplay"},
    {KEY_Rate_DistanceDataDisplay, "DistanceDataDisplay"},
    {KEY_Rate_LastBandChangesElapsedTimeMethod, "LastBandChangesElapsedTimeMethod"},
    {KEY_Rate_HideOdx, "HideOdx"},
    {SECTION_RedefinedKeys, "RedefinedKeys"},
    {SECTION_Sked, "Sked"},
    {KEY_Sked_DisplayOrder, "DisplayOrder"},
    {KEY_Sked_OldSkedsHidden, "OldSkedsHidden"},
    {SECTION_So2r, "So2r"},
    {KEY_So2r_HeadphoneLatch, "HeadphoneLatch"},
    {KEY_So2r_HeadphoneToggle, "HeadphoneToggle"},
    {KEY_So2r_HeadphoneSplit, "HeadphoneSplit"},
    {SECTION_Solar, "Solar"},
    {KEY_Solar_DataType, "DataType"},
    {KEY_Solar_ChartSSN, "ChartSSN"},
    {KEY_Solar_ChartSFI, "ChartSFI"},
    {KEY_Solar_ChartA, "ChartA"},
    {KEY_Solar_ChartK, "ChartK"},
    {SECTION_StationInfo, "StationInfo"},
    {KEY_StationInfo_Address1, "Address1"},
    {KEY_StationInfo_Address2, "Address2"},
    {KEY_StationInfo_Address3, "Address3"},
    {KEY_StationInfo_Callsign, "Callsign"},
    {KEY_StationInfo_Gridsquare, "Gridsquare"},
    {KEY_StationInfo_Name, "Name"},
    {KEY_StationInfo_StationName, "StationName"},
    {KEY_StationInfo_SAntHAsl, "SAntHAsl"},
    {KEY_StationInfo_RsgbClub, "RsgbClub"},
    {KEY_StationInfo_Club, "Club"},
    {KEY_StationInfo_DxccPrefix, "DxccPrefix"},
    {KEY_StationInfo_WazZone, "WazZone"},
    {KEY_StationInfo_ItuZone, "ItuZone"},
    {KEY_StationInfo_StateProvinceOther, "StateProvinceOther"},
    {KEY_StationInfo_EMail, "EMail"},
    {KEY_StationInfo_AddressCity, "AddressCity"},
    {KEY_StationInfo_AddressState, "AddressState"},
    {KEY_StationInfo_AddressZip, "AddressZip"},
    {KEY_StationInfo_AddressCountry, "AddressCountry"},
    {KEY_StationInfo_DefaultPowerClass, "DefaultPowerClass"},
    {SECTION_Status, "Status"},
    {KEY_Status_DisplayOrder, "DisplayOrder"},
    {KEY_Status_NoShowSupportStations, "NoShowSupportStations"},
    {KEY_Status_DisplayRadio1Only, "DisplayRadio1Only"},
    {KEY_Status_DisplayQsy, "DisplayQsy"},
    {KEY_Status_Log, "Log"},
    {KEY_Status_DisplayRadio2, "DisplayRadio2"},
    {KEY_Status_DisplayOp, "DisplayOp"},
    {SECTION_Zone, "Zone"},
    {KEY_Zone_Display, "Display"},
    {KEY_Zone_Labels, "Labels"},
    {KEY_Zone_Alphabetical, "Alphabetical"},
    {SECTION_FontSize, "FontSize"},
    {SECTION_CheckPartial, "CheckPartial"},
    {KEY_CheckPartial_LogOnlyChecked, "LogOnlyChecked"},
    {KEY_CheckPartial_DisplayExchange, "DisplayExchange"},
    {KEY_CheckPartial_MinChars, "MinChars"},
    {KEY_CheckPartial_MinCharsInLogOnly, "MinCharsInLogOnly"},
    {KEY_CheckPartial_LimitSearches, "LimitSearches"},
    {SECTION_VoiceKeyer, "VoiceKeyer"},
    {KEY_VoiceKeyer_DontMuteMic, "DontMuteMic"},
    {KEY_VoiceKeyer_DontMuteMicWhenPlaying, "DontMuteMicWhenPlaying"},
    {SECTION_CheckCall, "CheckCall"},
    {KEY_CheckCall_AutomaticRefresh, "AutomaticRefresh"},
    {SECTION_Debug, "Debug"},
    {KEY_Debug_Lua, "Lua"},
    {SECTION_WinKey, "WinKey"},
    {KEY_WinKey_KeyingMode, "KeyingMode"},
    {KEY_WinKey_2ndOutput, "2ndOutput"},
    {KEY_WinKey_SidetoneFrequency, "SidetoneFrequency"},
    {KEY_WinKey_PaddleWatchdog, "PaddleWatchdog"},
    {KEY_WinKey_Autospace, "Autospace"},
    {KEY_WinKey_IndependantSpeed, "IndependantSpeed"},
    {KEY_WinKey_SwapPaddles, "SwapPaddles"},
    {KEY_WinKey_SyncSpeedMode, "SyncSpeedMode"},
    {KEY_WinKey_Wk2Features, "Wk2Features"},
    {KEY_WinKey_Wk2PttTailControl, "Wk2PttTailControl"},
    {KEY_WinKey_UseLptPtt, "UseLptPtt"},
    {KEY_WinKey_PotMinWpm, "PotMinWpm"},
    {KEY_WinKey_PotMaxWpm, "PotMaxWpm"},
    {SECTION_EZMaster, "EZMaster"},
    {KEY_EZMaster_EnableWinkey, "EnableWinkey"},
    {KEY_EZMaster_EnableCatRadio1, "EnableCatRadio1"},
    {KEY_EZMaster_EnableCatRadio2, "EnableCatRadio2"},
    {KEY_EZMaster_EnableTnc, "EnableTnc"},
    {KEY_EZMaster_CatRadio1SerialCfg, "CatRadio1SerialCfg"},
    {KEY_EZMaster_CatRadio2SerialCfg, "CatRadio2SerialCfg"},
    {KEY_EZMaster_TncSerialCfg, "TncSerialCfg"},
    {KEY_EZMaster_DontPollWhenTXingRadio1, "DontPollWhenTXingRadio1"},
    {KEY_EZMaster_DontPollWhenTXingRadio2, "DontPollWhenTXingRadio2"},
    {SECTION_NP1, "NP1"},
    {KEY_NP1_DisplayExchange, "DisplayExchange"},
    {KEY_NP1_LogOnlyChecked, "LogOnlyChecked"},
    {KEY_NP1_LimitSearches, "LimitSearches"},
    {SECTION_SCENARII, "SCENARII"},
    {KEY_SCENARII_PrimaryF1, "Primary F1"},
    {KEY_SCENARII_PrimaryF2, "Primary F2"},
    {KEY_SCENARII_PrimaryF3, "Primary F3"},
    {KEY_SCENARII_PrimaryF4, "Primary F4"},
    {KEY_SCENARII_PrimaryF5, "Primary F5"},
    {KEY_SCENARII_PrimaryF6, "Primary F6"},
    {KEY_SCENARII_PrimaryF7, "Primary F7"},
    {KEY_SCENARII_PrimaryInsert, "Primary Insert"},
    {KEY_SCENARII_PrimaryPlus, "Primary Plus"},
    {KEY_SCENARII_SecondaryF1, "Secondary F1"},
    {KEY_SCENARII_SecondaryF2, "Secondary F2"},
    {KEY_SCENARII_SecondaryF3, "Secondary F3"},
    {KEY_SCENARII_SecondaryF4, "Secondary F4"},
    {KEY_SCENARII_SecondaryF5, "Secondary F5"},
    {KEY_SCENARII_SecondaryF6, "Secondary F6"},
    {KEY_SCENARII_SecondaryF7, "Secondary F7"},
    {KEY_SCENARII_SecondaryInsert, "Secondary Insert"},
    {KEY_SCENARII_SecondaryPlus, "Secondary Plus"},
    {KEY_SCENARII_Name, "Name"},
    {SECTION_Operating, "Operating"},
    {KEY_Operating_Technique, "Technique"},
    {KEY_Operating_ShiftBindToSecondaryRadio, "ShiftBindToSecondaryRadio"},
    {KEY_Operating_SecondFootSwitchBindToSecondaryRadio, "SecondFootSwitchBindToSecondaryRadio"},
    {KEY_Operating_CapsLockBindToSecondaryRadio, "CapsLockBindToSecondaryRadio"},
    {KEY_Operating_OperatingModePrimaryRadio, "OperatingModePrimaryRadio"},
    {KEY_Operating_OperatingModeSecondaryRadio, "OperatingModeSecondaryRadio"},
    {KEY_Operating_AutoWipeQso, "AutoWipeQso"},
    {KEY_Operating_AutoPopulateBandMap, "AutoPopulateBandMap"},
    {KEY_Operating_AutoPopulateBandMapCheckCall, "AutoPopulateBandMapCheckCall"},
    {KEY_Operating_FrequencyChangeThreshold, "FrequencyChangeThreshold"},
    {KEY_Operating_DefaultScenario, "DefaultScenario"},
    {SECTION_Packet, "Packet"},
    {KEY_Packet_TimeOut, "TimeOut"},
    {KEY_Packet_NoLogging, "NoLogging"},
    {SECTION_RTTY, "RTTY"},
    {KEY_RTTY_MMTTYPathRadio1, "MMTTY Path Radio 1"},
    {KEY_RTTY_MMTTYPathRadio2, "MMTTY Path Radio 2"},
    {KEY_RTTY_InsertGrabing, "InsertGrabing"},
    {KEY_RTTY_SingleClickGrabing, "SingleClickGrabing"},
    {KEY_RTTY_RunMMTTY, "Run MMTTY"},
    {KEY_RTTY_ActivateRadioOnClick, "Activate Radio On Click"},
    {KEY_RTTY_MMTTYStayOnTop, "MMTTY StayOnTop"},
    {KEY_RTTY_MMTTYSmallWindow, "MMTTY SmallWindow"},
    {KEY_RTTY_InsertFavorsMultipliers, "InsertFavorsMultipliers"},
    {KEY_RTTY_RttyNoLeadingZeros, "RttyNoLeadingZeros"},
    {KEY_RTTY_WorkDupes, "WorkDupes"},
    {KEY_RTTY_RemapKeysInKbdMode, "RemapKeysInKbdMode"},
    {KEY_RTTY_Logging, "Logging"},
    {SECTION_Summary, "Summary"},
    {KEY_Summary_BroadcastEnabled, "BroadcastEnabled"},
    {KEY_Summary_BroadcastPeriod, "BroadcastPeriod"},
    {KEY_Summary_BroadcastNoBreakdown, "BroadcastNoBreakdown"},
    {KEY_Summary_IncludeDupesInQsoCount, "IncludeDupesInQsoCount"},
    {SECTION_Color, "Color"},
    {SECTION_VuMeter, "VuMeter"},
    {KEY_VuMeter_Scale, "Scale"},
    {KEY_VuMeter_Vertical, "Vertical"},
    {SECTION_Log, "Log"},
    {KEY_Log_Counter, "Counter"},
    {SECTION_DataFiles, "DataFiles"},
    {KEY_DataFiles_CtyFile, "CtyFile"},
    {SECTION_ExtraInfo, "ExtraInfo"},
    {KEY_ExtraInfo_AutomaticRefresh, "AutomaticRefresh"},
    {KEY_ExtraInfo_DisplayVariable, "DisplayVariable"},
    {SECTION_PileUp, "PileUp"},
    {KEY_PileUp_NoFiltering, "NoFiltering"},
    {KEY_PileUp_RealTime, "RealTime"},
    {KEY_PileUp_RealTimeSlots, "RealTimeSlots"},
    {KEY_PileUp_RealTimeSupportSlot, "RealTimeSupportSlot"},
    {KEY_PileUp_RealTimeWhenSandP, "RealTimeWhenSandP"},
    {KEY_BandPlan_Title, "Title"},
    {KEY_BandPlan_BandPlanAsFilter, "BandPlanAsFilter"},
    {SECTION_Protocol, "Protocol"},
    {KEY_Protocol_DisabledInbound, "DisabledInbound"},
    {KEY_Protocol_DisabledOutbound, "DisabledOutbound"},
    {KEY_Protocol_RestrictQsoInvToLan, "RestrictQsoInvToLan"},
    {KEY_Protocol_BridgeHead, "BridgeHead"},
    {SECTION_IntelligentQuickQsl, "IntelligentQuickQsl"},
    {KEY_IntelligentQuickQsl_QslRate, "QslRate"},
    {KEY_IntelligentQuickQsl_QsltTime, "QsltTime"},
    {KEY_IntelligentQuickQsl_QslcCount, "QslcCount"},
    {KEY_IntelligentQuickQsl_CwShortMessage, "CwShortMessage"},
    {KEY_IntelligentQuickQsl_CwLongMessage, "CwLongMessage"},
    {KEY_IntelligentQuickQsl_SsbShortMessage, "SsbShortMessage"},
    {KEY_IntelligentQuickQsl_SsbLongMessage, "SsbLongMessage"},
    {KEY_IntelligentQuickQsl_DigitalShortMessage, "DigitalShortMessage"},
    {KEY_IntelligentQuickQsl_DigitalLongMessage, "DigitalLongMessage"},
    {KEY_IntelligentQuickQsl_ActiveSsbSo1r, "ActiveSsbSo1r"},
    {KEY_IntelligentQuickQsl_InstantRateQsoCount, "InstantRateQsoCount"},
    {KEY_IntelligentQuickQsl_AdaptativeMode, "AdaptativeMode"},
    {SECTION_PacketDlg, "PacketDlg"},
    {KEY_StationInfo_StationInfoName, "StationInfoName"},
    {SECTION_Rotators, "Rotators"},
    {KEY_Rotators_DisplayOrder, "DisplayOrder"},
    {KEY_Rotators_Tab, "Tab"},
    {KEY_Rotators_StartStopQxRotators, "StartStopQxRotators"},
    {SECTION_MK2R, "MK2R"},
    {KEY_MK2R_EnableDVK, "EnableDVK"},
    {KEY_MK2R_CheckMicrohamRouter, "CheckMicrohamRouter"},
    {KEY_MK2R_StartMicrohamRouter, "StartMicrohamRouter"},
    {KEY_MK2R_MicrohamRouterPath, "MicrohamRouterPath"},
    {SECTION_UniqueReport, "UniqueReport"},
    {KEY_UniqueReport_HideCallsignsOfDatabase, "HideCallsignsOfDatabase"},
    {KEY_UniqueReport_SearchFilter, "SearchFilter"},
    {SECTION_Markers, "Markers"},
    {SECTION_Segments, "Segments"},
    {SECTION_FrequencyOffset, "FrequencyOffset"},
    {KEY_FrequencyOffset_RadioBandPattern, "R%dB%d"},
    {KEY_FrequencyOffset_IsEnabled, "IsEnabled"},
    {SECTION_Macros, "Macros"},
    {KEY_Macros_RadioCatPattern, "R%dCAT%d"},
    {SECTION_MP3, "MP3"},
    {KEY_MP3_InDeviceName, "InDeviceName"},
    {KEY_MP3_OutDeviceName, "OutDeviceName"},
    {KEY_MP3_AcmDriverID, "AcmDriverID"},
    {KEY_MP3_Channels, "Channels"},
    {KEY_MP3_SamplesPerSec, "SamplesPerSec"},
    {KEY_MP3_AvgBytePerSec, "AvgBytePerSec"},
    {KEY_MP3_IsRotate, "IsRotate"},
    {KEY_MP3_RotateSize, "RotateSize"},
    {KEY_MP3_ExportFormatType, "ExportFormatType"},
    {KEY_MP3_ExportSqlTableName, "ExportSqlTableName"},
    {SECTION_CustomVariables, "CustomVariables"},
    {SECTION_Scripts, "Scripts"},
    {KEY_Scripts_Editor, "Editor"},
    {KEY_Scripts_SciTEPath, "SciTEPath"},
    {KEY_Scripts_EditorPath, "EditorPath"},
    {KEY_Scripts_EditorOpen, "EditorOpen"},
    {KEY_Scripts_EditorOpenWithLine, "EditorOpenWithLine"},
    {KEY_Scripts_OutputAlertBox, "OutputAlertBox"},
    {SECTION_ScriptKeys, "ScriptKeys"},
    {SECTION_Clock, "Clock"},
    {KEY_Clock_Wizz, "Wizz"},
    {SECTION_RecentFileList, "RecentFileList"},
    {KEY_RecentFileList_FilePattern, "File%d"},
    {SECTION_OTRSP, "OTRSP"},
    {KEY_OTRSP_UsePttEvents, "UsePttEvents"},
    {KEY_OTRSP_InitString, "InitString"},
    {KEY_OTRSP_SendDelay, "SendDelay"},
    {KEY_OTRSP_DontCheckTxSwitching, "DontCheckTxSwitching"},
    {SECTION_Repeat, "Repeat"},
    {KEY_Repeat_Activated, "Activated"},
    {KEY_Repeat_Interval, "Interval"},
    {KEY_Repeat_CqKeys, "CqKeys"},
    {KEY_Repeat_HaltWithEsc, "HaltWithEsc"},
    {SECTION_BadExchangesReport, "BadExchangesReport"},
    {KEY_BadExchangesReport_LogDiscrepanciesOnly, "LogDiscrepanciesOnly"},
    {SECTION_SingleClickActions, "SingleClickActions"},
    {KEY_SingleClickActions_SingleClickActions, "SingleClickActions"},
    {SECTION_SecondaryRadio, "SecondaryRadio"},
    {SECTION_QsyWizard, "QsyWizard"},
    {SECTION_QsyViolationsReport, "QsyViolationsReport"},
    {SECTION_NotesReport, "NotesReport"},
    {SECTION_CallsignSyntaxReport, "CallsignSyntaxReport"},
    {SECTION_DistinctReport, "DistinctReport"},
    {SECTION_LcrReport, "LcrReport"},
    {SECTION_Archive, "Archive"},
    {KEY_Archive_FileList, "FileList"},
    {SECTION_NCDXF, "NCDXF"},
    {KEY_NCDXF_LastDownload, "LastDownload"},
    {KEY_NCDXF_BaseAddress, "BaseAddress"},
    {SECTION_ExtUdpMsg, "ExtUdpMsg"},
    {KEY_ExtUdpMsg_Radio, "Radio"},
    {SECTION_Progress, "Progress"},
    {KEY_Progress_X, "X"},
    {KEY_Progress_Y, "Y"},
    {SECTION_DxCluster, "DxCluster"},
    {KEY_DxCluster_LocalSkimmers, "LocalSkimmers"},
    {KEY_DxCluster_DxClusterType, "DxClusterType"},
    {KEY_DxCluster_DxClusterSpotsCount, "DxClusterSpotsCount"},
    {KEY_DxCluster_DxClusterSolarInfosCount, "DxClusterSolarInfosCount"},
    {KEY_DxCluster_DefaultPropagationMode, "DefaultPropagationMode"},
    {SECTION_Interlock, "Interlock"},
    {KEY_Interlock_InterlockEnabled, "InterlockEnabled"},
    {KEY_Interlock_BlockTune, "BlockTune"},
    {KEY_Interlock_TxStaleTimeout, "TxStaleTimeout"},
    {KEY_Interlock_Priority, "Priority"},
    {KEY_Interlock_BandOnly, "BandOnly"},
};

// Filled once before the first read by id and constant afterwards.
std::unordered_map<unsigned short, const char*> names;

} // namespace

// Moves the table into the hash map that the lookups by id search. Call it once at start, before
// other threads look up names, because the map has no lock. A second call would change nothing, as
// emplace leaves an id that is already present alone.
void SETTINGS_initNames()
{
    // Makes room for the whole table in one step, so the map doesn't rehash again and again while
    // the loop fills it.
    names.reserve(std::size(kNames));
    // The reference avoids copying rows. Only the id and the pointer go into the map, not the
    // characters, so kNames and the map refer to the same literals.
    for (const NamedId& entry : kNames)
        names.emplace(entry.id, entry.name);
}

// Returns the name of a section or key id, or null when the id is unknown or the map hasn't been
// filled yet. The text must not be freed, and it stays valid for the whole run. Once the map is
// filled, several threads may call this at the same time, since it only reads.
const char* SETTINGS_getName(unsigned id)
{
    // The range test has to come before the cast below. With a 16-bit short, the id 65537 would be
    // cut to 1 and could return the name of an unrelated setting; here it gives null instead.
    if (id > USHRT_MAX)
        return nullptr;
    // Uses find rather than the [] operator, which would add an empty entry for each unknown id
    // and so change the map during a read.
    const auto it = names.find((unsigned short)id);
    return it == names.end() ? nullptr : it->second;
}

// Gives the number of ids that can be looked up: 0 before SETTINGS_initNames, and afterwards the
// number of table rows, because the ids are unique.
size_t SETTINGS_getNameCount()
{
    // Counts the map and not kNames, so the result also shows whether the names have been loaded.
    return names.size();
}

// Reads the leading decimal number of a text and ignores whatever follows it: " 12abc" gives 12,
// "-5" gives -5 and "1.5" gives 1. A text without digits at that place, such as "", "abc" or "-
// 5", gives 0, so the result alone can't tell a stored 0 from a text that isn't a number. Numbers
// outside the range of int end at the nearest limit instead of wrapping round.
int SETTINGS_parseInt(const char* text)
{
    // A null text reads like an empty one, so callers needn't test for it first.
    if (!text)
        return 0;
    // The cast is needed because isspace is undefined for negative values, which a plain char
    // holds for bytes from 0x80 on where char is signed. The closing zero byte isn't a space, so
    // the loop can't run past the end.
    while (std::isspace((unsigned char)*text))
        ++text;
    // Noted before the pointer moves on, since the sign character is no longer at hand once it has
    // been skipped.
    const bool negative = *text == '-';
    // Skips one sign at most. In "--5" the second minus is then no digit, the digit loop ends at
    // once and the result is 0.
    if (*text == '-' || *text == '+')
        ++text;
    // Wider than int, so that the product below and the limit INT_MAX + 1 both fit before the
    // value is cut to range.
    long long value = 0;
    // Compares with '0' and '9' directly, so the result doesn't depend on the locale. The loop
    // ends at the first other character, and the closing zero byte is one of those.
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Holds the value at 2147483648 for a 32-bit int, one more than INT_MAX, because that is
        // the magnitude of INT_MIN. Doing this after each digit keeps the next product near 21
        // billion, so even a very long run of digits can't overflow the long long. Once the limit
        // is reached, further digits leave the value there or bring it back to it.
        if (value > (long long)INT_MAX + 1)
            value = (long long)INT_MAX + 1;
    }
    // The sign is applied only after the digits are read. The largest magnitude, 2147483648,
    // becomes exactly INT_MIN here, so "-99999999999" gives -2147483648.
    if (negative)
        value = -value;
    // Only a positive number can still be too large, by one: "2147483648" comes out as 2147483647.
    // No lower check is needed, as the loop has already limited the magnitude.
    if (value > INT_MAX)
        value = INT_MAX;
    // The value is now within the range of int, so the conversion loses nothing.
    return int(value);
}

namespace {

// Reads through a buffer of 1,024 bytes offered to the store as 1,023 characters, so at
// most 1,022 characters arrive: the longest value any setting has ever been read with.
constexpr int kReadBufferSize = 1024;

// Both names of a setting, or false when either id has no (non-empty, for a section) name.
bool resolve(unsigned section, unsigned key, const char*& sectionName, const char*& keyName)
{
    // Both output pointers are set even when the result is false, and either may then be null.
    // Callers may use them only after a true result.
    sectionName = SETTINGS_getName(section);
    keyName = SETTINGS_getName(key);
    // The tests run from left to right, so the section's first character is read only when the
    // pointer isn't null. An empty key name is accepted, while an empty section name is refused.
    // The two ids are looked up independently; a key id combined with a foreign section id
    // resolves just as well and leads to a different place in the file.
    return sectionName && *sectionName && keyName;
}

} // namespace

// Fetches one value as text; the by-id reads for strings, flags and integers all end here. The
// default is passed down to the store rather than applied afterwards. The result is the count the
// store reports, and the text itself comes back through out.
int CQxSettings::GetSettingStringByName(const char* section, const char* key, const char* defaultText, std::string& out) const
{
    // Without both names nothing is read and out keeps its old content; the default isn't filled
    // in either. A caller that may pass null should give out a value beforehand.
    if (!section || !key)
        return 0;
    // A local buffer for each call, so concurrent reads don't share it. It isn't cleared first,
    // and the copy below therefore relies on the store leaving a zero-ended text in it whatever
    // the outcome.
    char buffer[kReadBufferSize];
    // The file is named afresh on each call through GetIniPath(), so no path is kept in this
    // method.
    const int count = platform::getProfileString(section, key, defaultText, buffer, kReadBufferSize - 1, GetIniPath());
    // Copies up to the first zero byte. Because out changes only now, after the store has finished
    // with the default, defaultText may even point into the old text of out.
    out = buffer;
    // Passed on unchanged. It isn't the value, nor a success flag of this method's own; a value
    // that is present but empty has no characters to count.
    return count;
}

// The same read with ids in place of names. When either id can't be resolved, it returns 0 and
// leaves out as it was, without the default, so give out a starting value if the ids might be
// unknown.
int CQxSettings::GetSettingString(unsigned section, unsigned key, const char* defaultText, std::string& out) const
{
    // Left without values here, because resolve assigns both before it returns.
    const char *sectionName, *keyName;
    if (!resolve(section, key, sectionName, keyName))
        return 0;
    // Passes on both the default and the count, so a read by id gives the same result as one by
    // name.
    return GetSettingStringByName(sectionName, keyName, defaultText, out);
}

// Reads a flag kept as text. The return value is the character count from the store and not the
// flag: a stored "0" sets out to 0, while the count may well be 1. Test out, not the result.
int CQxSettings::GetSettingBool(unsigned section, unsigned key, int defaultFlag, int& out) const
{
    const char *sectionName, *keyName;
    // An unknown id leaves out untouched, so defaultFlag has no effect in that case.
    if (!resolve(section, key, sectionName, keyName))
        return 0;
    std::string text;
    // The default travels as text so that a missing entry and a stored one go through the same
    // comparison below. Any nonzero defaultFlag becomes "1".
    const int count = GetSettingStringByName(sectionName, keyName, defaultFlag ? "1" : "0", text);
    // Only the exact text "0" means false. Everything else is true, including "00", "false" and an
    // empty text. The comparison yields 0 or 1, so out never holds another number, even when
    // defaultFlag was, say, 5.
    out = text != "0";
    return count;
}

// Reads an integer by turning the default into text, fetching the value and parsing what comes
// back. The default stands in only where the store supplies it for the entry; a stored text such
// as "abc" gives 0 and not defaultValue, because the parser knows nothing of the default.
int CQxSettings::GetSettingInt(unsigned section, unsigned key, int defaultValue, int& out) const
{
    const char *sectionName, *keyName;
    // As in the other by-id reads, a failed lookup ends the call before out is written.
    if (!resolve(section, key, sectionName, keyName))
        return 0;
    // Large enough for any 32-bit int: the longest text, "-2147483648", takes 11 characters and
    // the closing zero byte.
    char defaultText[16];
    std::snprintf(defaultText, sizeof defaultText, "%d", defaultValue);
    std::string text;
    const int count = GetSettingStringByName(sectionName, keyName, defaultText, text);
    // Follows the parser's rules, so a stored "20 wpm" is read as 20, and a number too large for
    // int as INT_MAX.
    out = SETTINGS_parseInt(text.c_str());
    return count;
}

// Stores one value; the writes by id all pass through here. It returns nothing, so a caller that
// must know whether the value reached the file has to read it back.
void CQxSettings::WriteSettingStringByName(const char* section, const char* key, const char* text) const
{
    // Only the section is tested. A null key or a null text is passed on as it is, and a null text
    // is the way to delete a key, so don't add a test that swallows it.
    if (!section)
        return;
    platform::writeProfileString(section, key, text, GetIniPath());
}

// Writes by id. If either id has no name the call does nothing and says nothing, which also
// happens to every write made before SETTINGS_initNames has run.
void CQxSettings::WriteSettingString(unsigned section, unsigned key, const char* text) const
{
    const char *sectionName, *keyName;
    // A null text goes through to the by-name call, so a key can be deleted by its id as well.
    if (resolve(section, key, sectionName, keyName))
        WriteSettingStringByName(sectionName, keyName, text);
}

// Stores a flag in the form GetSettingBool expects.
void CQxSettings::WriteSettingBool(unsigned section, unsigned key, int flag) const
{
    // Any nonzero flag is written as "1", so the original number is lost: a flag of 7 reads back
    // as 1. Use WriteSettingInt where the number matters.
    WriteSettingString(section, key, flag ? "1" : "0");
}

// Stores an integer in plain decimal, which SETTINGS_parseInt reads back to the same value over
// the whole range of int, INT_MIN included.
void CQxSettings::WriteSettingInt(unsigned section, unsigned key, int value) const
{
    // The same size as the default's buffer in GetSettingInt, for the same longest text.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    WriteSettingString(section, key, text);
}

namespace {
// The store that replaces the built-in one, or null for none. The pointer isn't owned: no code
// here deletes it, so whoever installs a store must keep it alive while it is in use. It is atomic
// because one thread may install a store while others ask for the current one.
std::atomic<CQxSettings*> g_installed {nullptr};

// Returns the part of a path up to and including its last slash: "/logs/a.txt" gives "/logs/". A
// bare file name gives an empty text, and a path that ends in a slash comes back whole. Only '/'
// counts as a separator.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // Adding 1 keeps the slash. Callers rely on it: a file name can be appended to the result
    // directly, and SetLogPath uses the length of the result as the position of the name.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
} // namespace

// The way to reach the current store. Call it afresh for each use rather than keeping the
// reference, since a reference taken earlier still points to the previous store after another one
// is installed.
CQxSettings& QxSettings()
{
    // Loads the pointer once and uses that same copy for both the test and the result, so a change
    // in between can't turn it into null. The acquire order pairs with the release in
    // SETTINGS_installStore: a thread that sees the new pointer also sees the setup done on the
    // store before it was installed.
    if (CQxSettings* store = g_installed.load(std::memory_order_acquire))
        return *store;
    // Built on the first call that finds no installed store, and not at all if there is always
    // one. The language guarantees that threads arriving together build it only once.
    static CQxSettings own;
    return own;
}

// Makes the given store the current one for the calls of QxSettings() that follow. Null brings
// back the built-in store, with whatever state it had. Neither the paths nor the values of the
// former store are carried over.
void SETTINGS_installStore(CQxSettings* store)
{
    // Set the store up completely before this call. The release order makes only the changes done
    // earlier visible to threads that pick up the pointer.
    g_installed.store(store, std::memory_order_release);
}

// Gives the ini file's name without its folder; after SetDataRoot that is "qx.ini".
std::string CQxSettings::GetIniFileName() const
{
    const size_t slash = m_iniPath.rfind('/');
    // Without a slash the whole path is already the name. Otherwise the name starts one character
    // after the last slash.
    return slash == std::string::npos ? m_iniPath : m_iniPath.substr(slash + 1);
}

// Builds the path of a file that lies beside the log and differs from it only in the extension,
// for instance an export. It exchanges the last three characters without looking for a dot, so the
// log's extension must be three characters long and the new one is given without a dot:
// "/logs/a.log" with "adi" becomes "/logs/a.adi". The new extension may have any length.
std::string CQxSettings::GetLogPathWithExtension(const std::string& extension) const
{
    // Guards the subtraction below, which would wrap round to a huge unsigned number for a shorter
    // path. Such a path keeps all its characters and the extension is added at its end; with an
    // empty path the result is the extension alone.
    if (m_logPath.size() < 3)
        return m_logPath + extension;
    return m_logPath.substr(0, m_logPath.size() - 3) + extension;
}

// Sets the log's path, folder and file name together, so that folder plus name always give the
// path again. Change them only through this method, or the three may disagree. No lock is taken,
// so other threads must not read them meanwhile.
void CQxSettings::SetLogPath(const std::string& path)
{
    m_logPath = path;
    m_logFolder = folderOf(path);
    // Needs the folder set in the step before, as its length marks where the name starts. For
    // "/logs/a.log" the folder "/logs/" has 6 characters and the name is "a.log". With no slash
    // the folder is empty and the name is the whole path.
    m_logFileName = path.substr(m_logFolder.size());
}

// Records where the program file and the documents are, without touching the disk.
void CQxSettings::SetProgramFolders(const std::string& programFile, const std::string& documentsPath)
{
    m_programFile = programFile;
    // Ends in a slash, or is empty when programFile has no folder part.
    m_appPath = folderOf(programFile);
    // Taken exactly as given. Unlike the data root it gets no slash added, so code that appends to
    // it has to know which form the caller passed.
    m_documentsPath = documentsPath;
}

// Derives all data folders and the ini path from one root and creates the folders. For "/data" the
// root becomes "/data/", the configuration folder "/data/cfg/" and the ini path
// "/data/cfg/qx.ini". The paths are set even if a folder can't be created, so a false result
// doesn't mean the old ones are still in force. Call it before other threads use the store, as no
// lock protects the paths.
bool CQxSettings::SetDataRoot(const std::string& root)
{
    m_dataRoot = root;
    // The test for empty has to come first, because back() on an empty string is undefined. The
    // added slash lets the lines below simply append their folder names; note that an empty root
    // becomes "/".
    if (m_dataRoot.empty() || m_dataRoot.back() != '/')
        m_dataRoot += '/';
    m_cfgPath = m_dataRoot + "cfg/";
    m_countryFilesPath = m_dataRoot + "countryFiles/";
    m_databasePath = m_dataRoot + "databases/";
    m_opPath = m_dataRoot + "ops/";
    m_scriptPath = m_dataRoot + "scripts/";
    m_extraPath = m_dataRoot + "extras/";
    // Must follow the assignment of m_cfgPath, on which it is built. Only the path is set here;
    // this method doesn't create the file.
    m_iniPath = m_cfgPath + "qx.ini";
    // All paths are complete before the first folder is made, and the root comes before the
    // folders that lie in it.
    bool ok = platform::createFolderPath(m_dataRoot);
    // Walks over pointers, so the path strings aren't copied into the list. A new data folder has
    // to be added to this list as well as to the assignments above, or it won't be created. The
    // call stands to the left of &&, so each folder is tried even after an earlier failure; with
    // ok on the left, the first failure would skip all the remaining ones.
    for (const std::string* folder : {&m_cfgPath, &m_countryFilesPath, &m_databasePath, &m_opPath, &m_scriptPath, &m_extraPath})
        ok = platform::createFolderPath(*folder) && ok;
    // True only if the root and each of the six folders succeeded. It doesn't tell which one
    // failed.
    return ok;
}
