#include "rules/contest_kinds.h"

#include "foundation/fixed_field.h"
#include "foundation/string_table.h"
#include "rules/contest_ids.h"

#include <cstring>
#include <iterator>
#include <string>

namespace {

struct Kind {
    int key;
    unsigned stringId; // 0: the display name is the user-language text too
    const char* text;  // user-language text in English
    const char* name;  // column 0
    const char* log;   // column 1
    const char* options; // column 4
};

constexpr int H = QX_CONTEST_KIND_HEADING;

// Review this table against the contest settings list: every factory id appears once.
const Kind kKinds[] = {
    {QX_CONTEST_DXPEDITION_HF, 57851, "DX expedition (HF+50MHz)", "HF DXpedition", "DXPED-HF", ""},
    {QX_CONTEST_DXPEDITION_VHF, 58255, "DX expedition (VHF and above)", "VHF DXpedition", "DXPED-VHF", "G"},

    {H, 0, "--- World-wide HF contests ---", "--- World-wide HF contests ---", "", ""},
    {QX_CONTEST_CQWW_DX, 0, "CQ World Wide DX", "CQ WW DX", "CQ-WW-", "Z"},
    {QX_CONTEST_CQWW_WPX, 0, "CQ WPX", "CQ WPX", "CQ-WPX-", "Z"},
    {QX_CONTEST_CQWW_160, 0, "CQ 160 m", "CQ 160", "CQ-160-", "Z"},
    {QX_CONTEST_IARU_HF, 0, "IARU HF World Championship", "IARU HF", "IARU-HF", "Z"},
    {QX_CONTEST_WAEDC, 0, "WAE DX (DARC)", "WAEDC", "DARC-WAEDC-", "Z"},
    {QX_CONTEST_IOTA, 0, "IOTA contest (RSGB)", "RSGB IOTA", "RSGB-IOTA", "Z"},
    {QX_CONTEST_EU_DX, 0, "EU-DX contest", "EU DX", "EUDX", "Z"},
    {QX_CONTEST_EU_HF, 0, "European HF Championship", "EU HF", "EUHFC", "Z"},
    {QX_CONTEST_EU_SPRINT, 0, "EU Sprint", "EU Sprint", "EU-SPRINT", "Z"},
    {QX_CONTEST_SCC, 0, "SCC RTTY Championship", "SCC RTTY", "SCC-RTTY", "Z"},
    {QX_CONTEST_SARTG, 0, "SARTG WW RTTY", "SARTG RTTY", "SARTG-RTTY", "Z"},
    {QX_CONTEST_IG_RY, 0, "IG-RY WW RTTY", "IG-RY", "IG-RY", "Z"},
    {QX_CONTEST_JARTS, 0, "JARTS WW RTTY", "JARTS RTTY", "JARTS-WW-RTTY", "Z"},
    {QX_CONTEST_YOTA, 0, "YOTA contest", "YOTA", "YOTA", "Z"},
    {QX_CONTEST_LOTW, 0, "LoTW contest", "LoTW", "LOTW", "Y"},
    {QX_CONTEST_FOC_MARATHON, 0, "FOC Marathon", "FOC Marathon", "FOC-MARATHON", "Z"},
    {QX_CONTEST_NINE_KCC_15, 0, "9KCC15 (15 m)", "9KCC15", "9K-15M", "Z"},
    {QX_CONTEST_STEW_PERRY, 0, "Stew Perry Topband Challenge", "Stew Perry", "STEW-PERRY", "G"},

    {H, 0, "--- North American contests ---", "--- North American contests ---", "", ""},
    {QX_CONTEST_ARRL_DX, 0, "ARRL International DX", "ARRL DX", "ARRL-DX-", "Z"},
    {QX_CONTEST_ARRL_10, 0, "ARRL 10 m", "ARRL 10", "ARRL-10", "Z"},
    {QX_CONTEST_ARRL_160, 0, "ARRL 160 m", "ARRL 160", "ARRL-160", "Z"},
    {QX_CONTEST_ARRL_SWEEPSTAKES, 0, "ARRL Sweepstakes", "ARRL SS", "ARRL-SS-", "Z2"},
    {QX_CONTEST_ARRL_FD, 0, "ARRL Field Day", "ARRL FD", "ARRL-FD", "Z"},
    {QX_CONTEST_ARRL_RU, 0, "ARRL RTTY Roundup", "ARRL RTTY RU", "ARRL-RTTY", "Z"},
    {QX_CONTEST_NAQP, 0, "North American QSO Party", "NAQP", "NAQP-", "Z2"},
    {QX_CONTEST_NA_SPRINT, 0, "North American Sprint", "NA Sprint", "NA-SPRINT-", "Z2"},
    {QX_CONTEST_NCCC_SPRINT, 0, "NCCC Sprint", "NCCC Sprint", "NCCC-SPRINT", "Z2"},
    {QX_CONTEST_RAC_DAY, 0, "RAC Canada Day", "RAC Canada Day", "RAC-CANADA-DAY", "Z"},
    {QX_CONTEST_RAC_WINTER, 0, "RAC Winter", "RAC Winter", "RAC-CANADA-WINTER", "Z"},
    {QX_CONTEST_QP_TX, 0, "Texas QSO Party", "TX QSO Party", "TX-QSO-PARTY", "Z"},

    {H, 0, "--- South American contests ---", "--- South American contests ---", "", ""},
    {QX_CONTEST_GACW_DX, 0, "GACW WWSA DX", "WWSA DX", "WWSA-", "Z"},
    {QX_CONTEST_SA_10, 0, "South America 10 m", "SA 10 m", "SA10M", "Z"},
    {QX_CONTEST_LABRE_DX, 0, "LABRE DX", "LABRE DX", "LABRE-DX", "Z"},
    {QX_CONTEST_CVA_DX, 0, "CVA DX HF", "CVA DX", "CVA-DX-", "Z"},
    {QX_CONTEST_CQMM_DX, 0, "CQMM DX", "CQMM DX", "CQMM", "Z"},

    {H, 0, "--- Asian and Pacific contests ---", "--- Asian and Pacific contests ---", "", ""},
    {QX_CONTEST_ALL_ASIAN, 0, "All Asian DX", "All Asian DX", "AADX-", "Z"},
    {QX_CONTEST_JIDX, 0, "Japan International DX", "JIDX", "JIDX-", "Z"},
    {QX_CONTEST_KCJ, 0, "KCJ contest", "KCJ", "KCJ", "Z"},
    {QX_CONTEST_KCJ_TOPBAND, 0, "KCJ Topband", "KCJ Topband", "KCJ-TOPBAND", "Z"},
    {QX_CONTEST_OCDXC, 0, "Oceania DX", "Oceania DX", "OCEANIA-DX-", "Z"},
    {QX_CONTEST_AP_SPRINT, 0, "Asia Pacific Sprint", "AP Sprint", "AP-SPRINT", "Z"},
    {QX_CONTEST_WAPC, 0, "Worked All Provinces of China DX", "WAPC", "WAPC", "Z"},

    {H, 0, "--- Russian and CIS contests ---", "--- Russian and CIS contests ---", "", ""},
    {QX_CONTEST_RDXC, 0, "Russian DX contest", "RDXC", "RDXC", "Z"},
    {QX_CONTEST_RDAC, 0, "Russian District Award contest", "RDAC", "RDAC", "Z"},
    {QX_CONTEST_CIS, 0, "CIS DX contest", "CIS DX", "CIS-DX", "Z"},
    {QX_CONTEST_R_160, 0, "Russian 160 m contest", "Russian 160", "RUSSIAN-160", "Z"},
    {QX_CONTEST_RRTC, 0, "Russian Radiosport Team Championship", "RRTC", "RRTC", "Z"},
    {QX_CONTEST_RAEM, 0, "RAEM contest", "RAEM", "RAEM", "Z"},
    {QX_CONTEST_YGDX, 0, "Yuri Gagarin International DX", "YGDX", "GAGARIN-CUP", "Z"},
    {QX_CONTEST_CQM, 0, "CQ-M International DX", "CQ-M", "CQ-M", "Z"},
    {QX_CONTEST_UKDXC, 0, "Ukrainian DX contest", "UR DX", "UKRAINIAN-DX", "Z"},

    {H, 0, "--- European HF contests ---", "--- European HF contests ---", "", ""},
    {QX_CONTEST_REF_HF, 0, "REF contest (HF)", "REF", "REF-", "Z"},
    {QX_CONTEST_REF_160, 0, "REF contest 160 m", "REF 160", "REF-160", "Z"},
    {QX_CONTEST_HELVETIA, 0, "Helvetia contest", "Helvetia", "HELVETIA", "Z"},
    {QX_CONTEST_ARI, 0, "ARI International DX", "ARI DX", "ARI-DX", "Z"},
    {QX_CONTEST_ARI_SEZIONI, 0, "ARI Sezioni", "ARI Sezioni", "ARI-SEZIONI", "Z"},
    {QX_CONTEST_ARI_40_80, 0, "ARI 40/80 m", "ARI 40/80", "ARI-40-80", "Z"},
    {QX_CONTEST_MARCONI_HF, 0, "Marconi Memorial HF", "Marconi HF", "MARCONI-MEMORIAL", "Z"},
    {QX_CONTEST_MRAI, 0, "MRAI contest", "MRAI", "MRAI", "Z"},
    {QX_CONTEST_TOECC, 0, "TOEC WW Grid contest", "TOEC", "TOEC", "ZG"},
    {QX_CONTEST_WAG, 0, "Worked All Germany", "WAG", "DARC-WAG", "Z"},
    {QX_CONTEST_DARC_XMAS, 0, "DARC Christmas contest", "DARC Xmas", "DARC-XMAS", "Z"},
    {QX_CONTEST_DARC_EASTER, 0, "DARC Easter contest", "DARC Easter", "DARC-EASTER", "Z"},
    {QX_CONTEST_DARC_RTTY_SHORT, 0, "DARC RTTY short contest", "DARC RTTY Short", "DARC-RTTY-SHORT", "Z"},
    {QX_CONTEST_DARC_10, 0, "DARC 10 m contest", "DARC 10", "DARC-10", "Z"},
    {QX_CONTEST_DARC_HSW_ID, 0, "DARC HSW contest", "DARC HSW", "DARC-HSW", "Z"},
    {QX_CONTEST_AGCW_HNY, 0, "AGCW Happy New Year", "AGCW HNY", "AGCW-HNY", "Z"},
    {QX_CONTEST_AGCW_DTC, 0, "AGCW DTC", "AGCW DTC", "AGCW-DTC", "Z"},
    {QX_CONTEST_RSGB_160, 0, "RSGB 160 m", "RSGB 160", "RSGB-160", "Z"},
    {QX_CONTEST_RSGB_80_CC, 0, "RSGB 80 m Club Championship", "RSGB 80 CC", "RSGB-80M-CC", "Z"},
    {QX_CONTEST_RSGB_AFS, 0, "RSGB Affiliated Societies Team", "RSGB AFS", "RSGB-AFS-", "Z"},
    {QX_CONTEST_RSGB_CMW, 0, "RSGB Commonwealth", "RSGB Commonwealth", "RSGB-COMMONWEALTH", "Z"},
    {QX_CONTEST_RSGB_15_10, 0, "RSGB 21/28 MHz", "RSGB 21/28", "RSGB-21/28-", "Z"},
    {QX_CONTEST_UK_EI, 0, "UK/EI DX contest", "UK/EI DX", "UK-EI-DX-", "Z"},
    {QX_CONTEST_CQIR, 0, "CQIR Ireland Calling", "CQIR", "CQIR", "Z"},
    {QX_CONTEST_UBADX, 0, "UBA DX contest", "UBA DX", "UBA-DX-", "Z"},
    {QX_CONTEST_UBA_SPRING_80M, 0, "UBA Spring contest 80 m", "UBA Spring 80", "UBA-SPRING-", "Z"},
    {QX_CONTEST_UBA_SPRING_6M, 0, "UBA Spring contest 6 m", "UBA Spring 6", "UBA-SPRING-6M", "Z"},
    {QX_CONTEST_UBA_SPRING_2M, 0, "UBA Spring contest 2 m", "UBA Spring 2", "UBA-SPRING-2M", "Z"},
    {QX_CONTEST_ON_80M, 0, "ON contest 80 m", "ON 80", "ON-CONTEST-", "Z"},
    {QX_CONTEST_ON_6M, 0, "ON contest 6 m", "ON 6", "ON-CONTEST-6M", "Z"},
    {QX_CONTEST_ON_2M, 0, "ON contest 2 m", "ON 2", "ON-CONTEST-2M", "Z"},
    {QX_CONTEST_PACC, 0, "PACC contest", "PACC", "PACC", "Z"},
    {QX_CONTEST_KING_OF_SPAIN, 0, "King of Spain contest", "King of Spain", "EA-MAJESTAD-", "Z"},
    {QX_CONTEST_UFT_HF, 0, "UFT HF contest", "UFT HF", "UFT", "Z"},
    {QX_CONTEST_SPDXC, 0, "SP DX contest", "SP DX", "SPDX", "Z"},
    {QX_CONTEST_OKOMDXC, 0, "OK/OM DX contest", "OK/OM DX", "OK-OM-DX", "Z"},
    {QX_CONTEST_OK1WC_MEMORIAL, 0, "OK1WC Memorial", "OK1WC", "OK1WC", "Z"},
    {QX_CONTEST_HA_DX, 0, "HA DX contest", "HA DX", "HA-DX", "Z"},
    {QX_CONTEST_SMMC, 0, "Samuel Morse Memorial", "SMMC", "SMMC", "Z"},
    {QX_CONTEST_LZDX, 0, "LZ DX contest", "LZ DX", "LZ-DX", "Z"},
    {QX_CONTEST_YODXC, 0, "YO DX contest", "YO DX", "YO-DX-HF", "Z"},
    {QX_CONTEST_YUDXC, 0, "YU DX contest", "YU DX", "YUDX", "Z"},
    {QX_CONTEST_CROATIAN_CW, 0, "Croatian CW contest", "Croatian CW", "9A-CW", "Z"},
    {QX_CONTEST_CROATIAN_DX, 0, "Croatian DX contest", "Croatian DX", "9A-DX", "Z"},
    {QX_CONTEST_BALTIC, 0, "Baltic contest", "Baltic", "BALTIC-CONTEST", "Z"},
    {QX_CONTEST_NRAU_BALTIC, 0, "NRAU Baltic contest", "NRAU Baltic", "NRAU-BALTIC-", "Z"},
    {QX_CONTEST_SAC, 0, "Scandinavian Activity Contest", "SAC", "SAC-", "Z"},
    {QX_CONTEST_IARU_FD_R1_GENERIC, 0, "IARU Region 1 Field Day", "IARU R1 FD", "IARU-R1-FD-", "Z"},
    {QX_CONTEST_IARU_FD_R1_DARC, 0, "IARU Region 1 Field Day (DARC)", "IARU R1 FD DARC", "DARC-FD-", "Z"},
    {QX_CONTEST_IARU_FD_R1_RSGB, 0, "IARU Region 1 Field Day (RSGB)", "IARU R1 FD RSGB", "RSGB-NFD", "Z"},

    {H, 0, "--- V/UHF contests ---", "--- V/UHF contests ---", "", ""},
    {QX_CONTEST_IARU_VHF, 0, "IARU Region 1 VHF", "IARU VHF", "IARU-R1-VHF", "ZG"},
    {QX_CONTEST_IARU_UHF, 0, "IARU Region 1 UHF", "IARU UHF", "IARU-R1-UHF", "ZG"},
    {QX_CONTEST_IARU_CW, 0, "IARU Region 1 V/UHF CW", "IARU CW", "IARU-R1-VHF-CW", "ZG"},
    {QX_CONTEST_IARU_R1_50MHZ, 0, "IARU Region 1 50 MHz", "IARU 50 MHz", "IARU-R1-50", "ZG"},
    {QX_CONTEST_REF_THF, 0, "REF V/UHF contest", "REF THF", "REF-THF", "ZG"},
    {QX_CONTEST_REF_DDFM_50MHZ, 0, "REF DDFM 50 MHz", "REF DDFM 50", "REF-DDFM-50", "ZG"},
    {QX_CONTEST_THF_EU, 0, "European V/UHF", "EU V/UHF", "EU-VHF", "ZG"},
    {QX_CONTEST_THF_EU_50_70, 0, "European V/UHF with 50 and 70 MHz", "EU V/UHF 50/70", "EU-VHF", "ZG"},
    {QX_CONTEST_THF_EU_GRIDSQUARE, 0, "European V/UHF, grid squares", "EU V/UHF grid", "EU-VHF-GRID", "ZG"},
    {QX_CONTEST_THF_EU_GRIDSQUARE_50_70, 0, "European V/UHF, grid squares, 50 and 70 MHz",
     "EU V/UHF grid 50/70", "EU-VHF-GRID", "ZG"},
    {QX_CONTEST_THF_EU_GRIDSQUARE_NO_DIST, 0, "European V/UHF, grid squares, no distance",
     "EU V/UHF grid no dist", "EU-VHF-GRID", "ZG"},
    {QX_CONTEST_THF_EU_GRIDSQUARE_NO_DIST_50_70, 0, "European V/UHF, grid squares, no distance, 50 and 70 MHz",
     "EU V/UHF grid no dist 50/70", "EU-VHF-GRID", "ZG"},
    {QX_CONTEST_HELVETIA_VHF, 0, "Helvetia V/UHF contest", "Helvetia VHF", "HELVETIA-VHF", "ZG"},
    {QX_CONTEST_NAC, 0, "Nordic Activity Contest", "NAC", "NAC", "ZG"},
    {QX_CONTEST_NAC_10, 0, "Nordic Activity Contest 10 m", "NAC 10", "NAC", "ZG"},
    {QX_CONTEST_BALTIC_OPEN_VUSHF, 0, "Baltic Open V/U/SHF", "Baltic Open", "BALTIC-OPEN", "ZG"},
    {QX_CONTEST_ARRL_VHF_JAN, 0, "ARRL January VHF", "ARRL VHF Jan", "ARRL-VHF-JAN", "G"},
    {QX_CONTEST_ARRL_VHF_JUN, 0, "ARRL June VHF", "ARRL VHF Jun", "ARRL-VHF-JUN", "G"},
    {QX_CONTEST_ARRL_VHF_SEP, 0, "ARRL September VHF", "ARRL VHF Sep", "ARRL-VHF-SEP", "G"},
    {QX_CONTEST_ARRL_UHF_AUG, 0, "ARRL August UHF", "ARRL UHF Aug", "ARRL-UHF-AUG", "G"},
    {QX_CONTEST_CQWW_VHF, 0, "CQ World Wide VHF", "CQ WW VHF", "CQ-VHF", "G"},
};

// The "?" beside the exchange in the contest configuration dialog: the string id that
// says what this station sends, for the contests whose rules are built.
struct Explanation {
    int key;
    const char* id; // column 5, as decimal text
};

const Explanation kExplanations[] = {
    {QX_CONTEST_CQWW_DX, "59300"},     {QX_CONTEST_GACW_DX, "59301"}, {QX_CONTEST_CQM, "59302"},
    {QX_CONTEST_CQMM_DX, "59303"},     {QX_CONTEST_CQWW_WPX, "59304"}, {QX_CONTEST_SA_10, "59305"},
    {QX_CONTEST_IARU_HF, "59306"},     {QX_CONTEST_RRTC, "59307"},     {QX_CONTEST_WAEDC, "59308"},
    {QX_CONTEST_ARRL_DX, "59309"},     {QX_CONTEST_ARRL_10, "59310"},  {QX_CONTEST_ARRL_160, "59311"},
    {QX_CONTEST_ARRL_SWEEPSTAKES, "59312"}, {QX_CONTEST_ARRL_FD, "59313"}, {QX_CONTEST_ARRL_RU, "59314"},
    {QX_CONTEST_NAQP, "59315"}, {QX_CONTEST_NA_SPRINT, "59316"}, {QX_CONTEST_NCCC_SPRINT, "59317"},
    {QX_CONTEST_RAC_DAY, "59318"}, {QX_CONTEST_RAC_WINTER, "59318"}, {QX_CONTEST_LOTW, "59319"},
    {QX_CONTEST_CQWW_160, "59320"}, {QX_CONTEST_QP_TX, "59321"},
    {QX_CONTEST_IOTA, "59350"}, {QX_CONTEST_ALL_ASIAN, "59351"}, {QX_CONTEST_JIDX, "59352"},
    {QX_CONTEST_KCJ, "59353"}, {QX_CONTEST_KCJ_TOPBAND, "59353"}, {QX_CONTEST_JARTS, "59354"}, {QX_CONTEST_YOTA, "59355"},
    {QX_CONTEST_OCDXC, "59356"}, {QX_CONTEST_AP_SPRINT, "59357"}, {QX_CONTEST_WAPC, "59358"},
    {QX_CONTEST_CQIR, "59359"}, {QX_CONTEST_LABRE_DX, "59360"}, {QX_CONTEST_CVA_DX, "59360"},
    {QX_CONTEST_ARI, "59380"}, {QX_CONTEST_ARI_SEZIONI, "59381"}, {QX_CONTEST_ARI_40_80, "59382"},
    {QX_CONTEST_WAG, "59383"}, {QX_CONTEST_DARC_XMAS, "59384"}, {QX_CONTEST_DARC_EASTER, "59384"},
    {QX_CONTEST_DARC_RTTY_SHORT, "59384"}, {QX_CONTEST_DARC_10, "59385"}, {QX_CONTEST_DARC_HSW_ID, "59386"},
    {QX_CONTEST_AGCW_HNY, "59387"}, {QX_CONTEST_AGCW_DTC, "59388"}, {QX_CONTEST_RSGB_160, "59389"},
    {QX_CONTEST_RSGB_15_10, "59389"}, {QX_CONTEST_RSGB_80_CC, "59390"}, {QX_CONTEST_RSGB_AFS, "59390"},
    {QX_CONTEST_RSGB_CMW, "59391"}, {QX_CONTEST_UK_EI, "59392"},
    {QX_CONTEST_IARU_VHF, "59322"}, {QX_CONTEST_IARU_UHF, "59322"}, {QX_CONTEST_IARU_CW, "59322"},
    {QX_CONTEST_IARU_R1_50MHZ, "59322"}, {QX_CONTEST_REF_THF, "59323"}, {QX_CONTEST_REF_DDFM_50MHZ, "59324"},
    {QX_CONTEST_THF_EU, "59323"}, {QX_CONTEST_THF_EU_50_70, "59323"}, {QX_CONTEST_THF_EU_GRIDSQUARE, "59323"},
    {QX_CONTEST_THF_EU_GRIDSQUARE_50_70, "59323"}, {QX_CONTEST_THF_EU_GRIDSQUARE_NO_DIST, "59323"},
    {QX_CONTEST_THF_EU_GRIDSQUARE_NO_DIST_50_70, "59323"}, {QX_CONTEST_NAC, "59326"}, {QX_CONTEST_NAC_10, "59326"},
    {QX_CONTEST_BALTIC_OPEN_VUSHF, "59322"}, {QX_CONTEST_HELVETIA_VHF, "59327"}, {QX_CONTEST_R_160, "59329"},
    {QX_CONTEST_REF_HF, "59400"}, {QX_CONTEST_REF_160, "59400"}, {QX_CONTEST_HELVETIA, "59401"},
    {QX_CONTEST_UBADX, "59402"}, {QX_CONTEST_UBA_SPRING_80M, "59402"}, {QX_CONTEST_UBA_SPRING_6M, "59402"},
    {QX_CONTEST_UBA_SPRING_2M, "59402"}, {QX_CONTEST_ON_80M, "59402"}, {QX_CONTEST_ON_6M, "59402"},
    {QX_CONTEST_ON_2M, "59402"}, {QX_CONTEST_KING_OF_SPAIN, "59403"}, {QX_CONTEST_PACC, "59404"},
    {QX_CONTEST_IARU_FD_R1_GENERIC, "59405"}, {QX_CONTEST_IARU_FD_R1_DARC, "59405"},
    {QX_CONTEST_IARU_FD_R1_RSGB, "59405"}, {QX_CONTEST_TOECC, "59406"}, {QX_CONTEST_MRAI, "59407"},
    {QX_CONTEST_MARCONI_HF, "59408"}, {QX_CONTEST_SMMC, "59409"},
    {QX_CONTEST_OKOMDXC, "59440"}, {QX_CONTEST_OK1WC_MEMORIAL, "59408"}, {QX_CONTEST_SPDXC, "59441"},
    {QX_CONTEST_HA_DX, "59442"}, {QX_CONTEST_LZDX, "59443"}, {QX_CONTEST_YODXC, "59444"},
    {QX_CONTEST_YUDXC, "59445"}, {QX_CONTEST_CROATIAN_CW, "59408"}, {QX_CONTEST_CROATIAN_DX, "59446"},
    {QX_CONTEST_UKDXC, "59447"},
    {QX_CONTEST_BALTIC, "59390"}, {QX_CONTEST_NRAU_BALTIC, "59450"}, {QX_CONTEST_SAC, "59390"},
    {QX_CONTEST_SARTG, "59390"}, {QX_CONTEST_RDXC, "59451"}, {QX_CONTEST_RDAC, "59452"}, {QX_CONTEST_CIS, "59453"},
    {QX_CONTEST_RAEM, "59454"},
    {QX_CONTEST_EU_DX, "59460"}, {QX_CONTEST_EU_SPRINT, "59461"}, {QX_CONTEST_EU_HF, "59462"},
    {QX_CONTEST_SCC, "59463"}, {QX_CONTEST_IG_RY, "59463"}, {QX_CONTEST_NINE_KCC_15, "59390"},
    {QX_CONTEST_FOC_MARATHON, "59464"}, {QX_CONTEST_UFT_HF, "59465"}, {QX_CONTEST_YGDX, "59409"},
};

const char* explanationOf(int key)
{
    for (const Explanation& e : kExplanations)
        if (e.key == key)
            return e.id;
    return "";
}

constexpr int kRowCount = int(std::size(kKinds));
constexpr size_t kTextBufferSize = 64;

} // namespace

int RULES_getDxpeditionRowCount() { return kRowCount; }

int RULES_getDxpeditionKey(int row) { return row >= 0 && row < kRowCount ? kKinds[row].key : -1; }

int RULES_findDxpeditionKind(int key)
{
    if (key == QX_CONTEST_KIND_HEADING)
        return -1;
    for (int row = 0; row < kRowCount; ++row)
        if (kKinds[row].key == key)
            return row;
    return -1;
}

const char* RULES_getDxpeditionText(int row, int column)
{
    static char buffer[kTextBufferSize];
    if (row < 0 || row >= kRowCount || column < -1 || column > 5)
        return nullptr;
    const Kind& k = kKinds[row];
    switch (column) {
    case -1: {
        std::string text;
        if (k.stringId == 0 || !APP_loadString(k.stringId, text))
            text = k.text;
        TOOLS_copyField(buffer, text.c_str());
        return buffer;
    }
    case 0: return k.name;
    case 1: return k.log;
    case 4: return k.options;
    case 5: return k.key == QX_CONTEST_KIND_HEADING ? "" : explanationOf(k.key);
    default: return "";
    }
}
