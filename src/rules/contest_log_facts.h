// The codes of the log columns of contest_list.h (QX_LOG): for each fact of the entry line and
// the log that differs between contests, and of what is asked of a contest before any log of
// it is open (the contest settings form, the importers that pick a contest from a file), the
// ways the program knows of it, each a code of its own enumeration in namespace qxf named as
// the column. A row names the codes it needs, in the columns' order (.layout = layout::E); a
// column it leaves out is DEFAULT, the way of a plain contest. The log layer, the contest
// settings form and the importers read a contest's codes through RULES_getLogFacts
// (contest_kinds.h) and act on the code, never on the contest id. A code named after a
// contest is the way that contest has, which another may share.
#pragma once

#include <cstdint>

namespace qxf {

// The one mode category a contest is held in, when it has one.
enum class modes : uint8_t {
    DEFAULT, RTTY,
};

// Whether a DX station is asked for the power it sends before the log opens.
enum class power : uint8_t {
    DEFAULT, ASKED_WHEN_DX,
};

// How a log of the contest sets up its country, dupe and multiplier counts and its lists (log_contest_setup.cpp).
enum class setup : uint8_t {
    DEFAULT, AGCW_HNY, ALL_ASIAN, ARI_40_80, ARI_SEZIONI, ARRL_10, ARRL_DX, ARRL_FD, ARRL_RU,
    ARRL_SWEEPSTAKES, ARRL_UHF_AUG, BALTIC, CIS, CQM, CQMM_DX, CQWW_DX, CQWW_WPX, CROATIAN_DX, DARC_10,
    DARC_HSW_ID, DARC_XMAS, DXPEDITION_HF, DXPEDITION_VHF, EU_DX, EU_SPRINT, FOC_MARATHON, HELVETIA_VHF,
    IARU_FD_R1_GENERIC, IARU_HF, IARU_VHF, IOTA, KCJ_TOPBAND, KING_OF_SPAIN, LABRE_DX, MRAI, NAC, NAC_10,
    NA_SPRINT, NCCC_SPRINT, NRAU_BALTIC, OCDXC, OKOMDXC, PACC, QP_TX, RAC_DAY, RAEM, RDAC, RDXC, REF_160,
    REF_DDFM_50MHZ, REF_HF, RSGB_15_10, RSGB_160, RSGB_80_CC, RSGB_CMW, R_160, SARTG, SA_10, SCC, SMMC,
    STEW_PERRY, UBADX, UBA_SPRING_6M, UBA_SPRING_80M, UFT_HF, UKDXC, UK_EI, WAEDC, WAG, YGDX, YOTA,
};

// How the serial numbering of a new log departs from the category's (log_contest_setup.cpp).
enum class serials : uint8_t {
    DEFAULT, IOTA, KING_OF_SPAIN, OKOMDXC,
};

// The trackers the count of a QSO feeds (LOG_TRACK_ bits; some by the own station or the mode category).
enum class trackers : uint8_t {
    DEFAULT, CALL_AREA, CALL_AREA_ZONE, CONTINENT_FOC, DISTANCE, DISTANCE_ZONE, MISC_INFO, PREFIX,
    PREFIX_WHEN_DX, ZONE, ZONE_CALL_AREA_UNLESS_DX, ZONE_LIST, ZONE_MISC_INFO, ZONE_PREFIX,
    ZONE_PREFIX_WHEN_DX, ZONE_WORD, ZONE_ZONE2, ZONE_ZONE2_IN_RTTY,
};

// What the information-field tracker keys and accepts (worked_trackers.cpp).
enum class misc : uint8_t {
    DEFAULT, HQ_CALLS, IOTA,
};

// Whether a station may move between counties (the rover location of log_accessors.cpp).
enum class rovers : uint8_t {
    DEFAULT, COUNTIES,
};

// Whether the log carries QTC traffic (the time shift moves it too).
enum class qtc : uint8_t {
    DEFAULT, TRAFFIC,
};

// The lookup kind the US callsign database opens with (log_open.cpp); DEFAULT is kind 0.
enum class usDatabase : uint8_t {
    DEFAULT, KIND0_UNLESS_NOT_DX, KIND1, KIND1_UNLESS_RTTY, KIND2, KIND3,
};

// What the entry line of the contest does beside the common: its own fields, keys and checks.
enum class entry : uint8_t {
    DEFAULT, DXPEDITION_HF, DXPEDITION_VHF, FIELD_DAY, NAQP, SPRINT, STEW_PERRY, SWEEPSTAKES,
};

// The entry line's layout (entry_fields.cpp), chosen among its variants by the log's modes and own station.
enum class layout : uint8_t {
    DEFAULT, A, B, CQIR, C_INFO, D_INFO, E, E_OR_L_IN_RTTY, F_IF_MIXED, G_OR_F, HELVETIA_VHF, I_OR_F, I_OR_M,
    J_INFO2, J_INFO3, J_INFO5, J_OR_N_INFO2, J_OR_N_INFO6, K, M, MIXED_DX, M_IF_DX, NAC, NAQP, N_IF_DX,
    N_INFO10, N_INFO2, N_INFO3, N_INFO4, O, P, P_IF_DX, RAEM, UBADX, VHF, W, X,
};

// What a QSO's status column (Mult) shows (entry_fields.cpp).
enum class status : uint8_t {
    DEFAULT, AGCW_DTC, ARI, ARRL_160, ARRL_DX, CMW, CQM, CQMM, CVA, DARC_10, DARC_HSW, DARC_XMAS, FIELD_DAY,
    FOC, HELVETIA_VHF, HOME_EXCHANGE, IARU_HF, IOTA, JIDX, LABRE, NAQP, NONE, OK1WC, OKOM, PACC, PREFIX_IF_DX,
    QP_TX, RAEM, REF, REF_DDFM, RRTC, RSGB_15_10, R_160, SARTG, SA_10, SPDX, STEW_PERRY, SWEEPSTAKES, UBADX,
    WAEDC, WPX, YODX,
};

// What a QSO needs before it is stored, beside the common and the entry kind's (entry_store.cpp).
enum class checks : uint8_t {
    DEFAULT, FOC, HB_INFO, HOME_EXCHANGE, HOME_INFO, HOME_INFO_WHEN_DX, HOME_MULTIPLIER, HQ_INFO, INFO,
    ON_INFO, SECOND_COUNTRY_INFO_IN_RTTY,
};

// How a received exchange is written once typed: cut numbers, serials, zones (entry_store.cpp).
enum class exchange : uint8_t {
    DEFAULT, AGCW, ARI_SEZIONI, ARRL_DX, COUNTRY_SERIAL, COUNTRY_ZONE, EU_DX, IARU_HF, LZ_DX, PACC, REF_160,
    REF_DDFM, REF_HF, SERIAL, SERIAL_UNLESS_HOME, SWEEPSTAKES, UFT, WAG, ZONE,
};

// Where the exchange guess looks first and what it makes of the call (exchange_guess.cpp).
enum class guess : uint8_t {
    DEFAULT, ARRL_160, ARRL_DX, CIS, CONTINENT, CQ160, CQIR, CQMM, CQWW, CQ_ZONE, CROATIAN_DX, DOK, EU_DX,
    HOME_AREA, HOME_DATABASE, IOTA, ITU_ZONE, JIDX, KCJ, LEARNT, LEARNT_DATABASE, LOTW, LZ_DX, OBLAST, QP_TX,
    RDAC, REF, UFT, WAPC,
};

// The field the exchange guess writes, DEFAULT the received exchange, and the one a typed call is guessed by (exchange_guess.cpp, field_checks.cpp).
enum class guessInto : uint8_t {
    DEFAULT, INFO, INFO_CHECKED_BY_RCVD, INFO_IN_RTTY,
};

// What the status line tells of a call once typed: a new country, prefix, call area (field_checks.cpp).
enum class callCheck : uint8_t {
    DEFAULT, CALL_AREA_UNLESS_DX, COUNTED_PREFIX, COUNTRY_AND_PREFIX_WHEN_DX, COUNTRY_OR_CALL_AREA,
    COUNTRY_UNLESS_DX, NONE, OBLAST, PREFIX, PREFIX_THEN_COUNTRY, PREFIX_WHEN_DX, WAE,
};

// What a new multiplier in the information field is called (field_checks.cpp).
enum class infoText : uint8_t {
    DEFAULT, CANTON, DISTRICT, SECTION,
};

// The default Run and S&P messages of a new log (default_cw_messages.cpp), some by the own station.
enum class messages : uint8_t {
    DEFAULT, AGE, ARRL_160, CANTON_OR_SERIAL, CIS_OR_SERIAL, COUNTY_OR_SERIAL, COUNTY_OR_ZONE, CQIR,
    DISTRICT_OR_CONTINENT, DISTRICT_OR_SERIAL, DISTRICT_OR_ZONE, DOK_OR_SERIAL, DPT_OR_SERIAL, DXPEDITION_HF,
    DXPEDITION_VHF, EU_SPRINT, GRIDFIELD, GRIDFIELD_SENT, HELVETIA_VHF, IOTA, LDK_OR_SERIAL, MEMBER,
    MEMBER_OR_NM, NAC_10, NAQP, OBLAST_OR_SERIAL, PROVINCE, PROVINCE_OR_SERIAL, QP_TX, REF_DDFM,
    REGION_OR_ZONE, SECTION, SERIAL, SERIAL_DISTRICT_UNLESS_DX, SERIAL_DOK_UNLESS_DX, SERIAL_HQ,
    SERIAL_MEMBER, SERIAL_PROVINCE, SERIAL_SECTION_UNLESS_DX, SERIAL_ZONE, SPRINT, STATE_OR_POWER,
    STATE_OR_SERIAL, SWEEPSTAKES, THF_EU, YEAR, ZONE2_IN_RTTY,
};

// The second exchange the contest settings ask (contest_settings_form.cpp): DEFAULT as the
// option letters say; RTTY_ONLY shown in the RTTY mode category alone, and required there
// from a station of RTTY_SECOND_EXCHANGE_COUNTRIES.
enum class secondExchange : uint8_t {
    DEFAULT, RTTY_ONLY,
};
// The countries (entity prefixes) whose stations send a RTTY_ONLY second exchange, their
// state or province: the USA and Canada. Stations elsewhere send none.
inline constexpr const char* RTTY_SECOND_EXCHANGE_COUNTRIES[] = {"K", "VE"};

// What the power field of the contest settings holds (contest_settings_form.cpp): DEFAULT the
// power, which OK does not require; the others a text the contest sends, which OK requires.
enum class powerField : uint8_t {
    DEFAULT, LICENSE_YEAR, OP_NAME,
};

// Whether the contest settings ask how many days the operation lasts.
enum class duration : uint8_t {
    DEFAULT, DAYS,
};

// What OK of the contest settings checks of a given sent exchange: ONE_WORD_NAME a name sent
// after the serial, one word without digits.
enum class sentCheck : uint8_t {
    DEFAULT, ONE_WORD_NAME,
};

// Whether the contest settings ask the Field Day class once OK's checks pass.
enum class fieldDayClass : uint8_t {
    DEFAULT, ASKED,
};

// Whether the Cabrillo import knows the contest by its log name (with "", "SSB", "CW" or
// "RTTY" after it) and offers it to a file of another name, and how it reads the QSO: lines
// (cabrillo_import.cpp); DEFAULT reads none.
enum class cabrilloImport : uint8_t {
    DEFAULT, DXPEDITION_HF, DXPEDITION_VHF,
};

// The contest kind of the Editest logger's station file that the contest is, and how the
// band codes of its QSO records read (editest_files.cpp); DEFAULT: no kind is the contest,
// band codes read as V/UHF bands.
enum class editest : uint8_t {
    DEFAULT, IARU_CW, IARU_UHF, IARU_VHF, REF_HF, REF_THF, THF_EU, THF_EU_GRIDSQUARE,
};

} // namespace qxf

// The log columns of one row.
struct tagCONTEST_LOG_FACTS {
    qxf::modes modes = qxf::modes::DEFAULT;
    qxf::power power = qxf::power::DEFAULT;
    qxf::setup setup = qxf::setup::DEFAULT;
    qxf::serials serials = qxf::serials::DEFAULT;
    qxf::trackers trackers = qxf::trackers::DEFAULT;
    qxf::misc misc = qxf::misc::DEFAULT;
    qxf::rovers rovers = qxf::rovers::DEFAULT;
    qxf::qtc qtc = qxf::qtc::DEFAULT;
    qxf::usDatabase usDatabase = qxf::usDatabase::DEFAULT;
    qxf::entry entry = qxf::entry::DEFAULT;
    qxf::layout layout = qxf::layout::DEFAULT;
    qxf::status status = qxf::status::DEFAULT;
    qxf::checks checks = qxf::checks::DEFAULT;
    qxf::exchange exchange = qxf::exchange::DEFAULT;
    qxf::guess guess = qxf::guess::DEFAULT;
    qxf::guessInto guessInto = qxf::guessInto::DEFAULT;
    qxf::callCheck callCheck = qxf::callCheck::DEFAULT;
    qxf::infoText infoText = qxf::infoText::DEFAULT;
    qxf::messages messages = qxf::messages::DEFAULT;
    qxf::secondExchange secondExchange = qxf::secondExchange::DEFAULT;
    qxf::powerField powerField = qxf::powerField::DEFAULT;
    qxf::duration duration = qxf::duration::DEFAULT;
    qxf::sentCheck sentCheck = qxf::sentCheck::DEFAULT;
    qxf::fieldDayClass fieldDayClass = qxf::fieldDayClass::DEFAULT;
    qxf::cabrilloImport cabrilloImport = qxf::cabrilloImport::DEFAULT;
    qxf::editest editest = qxf::editest::DEFAULT;
};
