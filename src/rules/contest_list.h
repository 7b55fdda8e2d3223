// Every contest of the program, one row each, in the order the contest settings list
// them (under their heading rows). A contest is its row and its rule set's class: no other
// file names a contest id or keeps a fact of one contest. A contest's facts that are plain
// values are columns here; what it computes (points, multipliers, the summary, its own
// questions) is the class, through CRules's virtual operations. Each reader defines the
// macros of the rows it reads, includes this file, and gets them undefined again:
//
//   QX_CONTEST(ID, value, Class, text, name, log, options, explanation, line, adif, facts)
//     ID, value    the contest id as the log header stores it and scripts see it (the
//                  constant's name is ID itself)
//     Class        the rule set, a class derived from CRules, made with no argument: two
//                  contests that differ in what they compute have two classes
//     text         the name in the user's language (English here), or
//                  QX_TRANSLATED(stringId, "English") where a language table translates it
//     name         the short name (summary, messages)
//     log          the contest name written to log files (the sponsor's Cabrillo CONTEST
//                  name; a name ending in "-" is a stem to which the writer appends the mode),
//                  or QX_LOG_BY_MODE(cw, other) where the sponsor names a CW log and a log in
//                  any other mode apart (the first is the row's log name)
//     options      letters: "Z" exchange shown and required, "2" second exchange shown and
//                  required, "G" grid square required, "Y" exchange shown, not required,
//                  "S" exchange shown, not required: left empty, the station sends serial
//                  numbers (the rule set and the contest configuration both read it)
//     explanation  the string id of the exchange's "?" text (a QX_CONTEST_EXPLANATION
//                  below), 0 where the exchange is not shown
//     line         the layout of the Cabrillo QSO: lines (output/cabrillo_lines.cpp), NONE
//                  for a contest whose log has none
//     adif         QX_ADIF(cw, phone, digital): the names in ADIF's Contest_ID enumeration
//                  by the QSO's mode (nullptr: that mode has none), or QX_NO_ADIF
//     facts        QX_LOG(.column = column::CODE, ...): the log columns, each a code of its
//                  own enumeration (rules/contest_log_facts.h says what each column and code
//                  does), in this order; a column left out is DEFAULT, a plain contest's way:
//                    modes       the one mode category the contest is held in
//                    power       whether a DX station is asked for the power it sends
//                    setup       the country, dupe and multiplier counts and the lists the
//                                log sets up
//                    serials     how the serial numbering departs from the category's
//                    trackers    the trackers a counted QSO feeds
//                    misc        what the information-field tracker keys and accepts
//                    rovers      whether stations move between counties
//                    qtc         whether the log carries QTC traffic
//                    usDatabase  the lookup kind the US callsign database opens with
//                    entry       what the entry line does beside the common: fields, keys
//                    layout      the entry line's fields and their variants
//                    status      what a QSO's status (Mult) column shows
//                    checks      what a QSO needs before it is stored
//                    exchange    how a typed exchange is written: cut numbers, serials
//                    guess       where the exchange guess looks and what it makes of a call
//                    guessInto   the field the exchange guess writes
//                    callCheck   what the status line says of a typed call
//                    infoText    what a new multiplier of the information field is called
//                    messages    the default Run and S&P messages of a new log
//                  and what is asked of the contest before a log of it is open:
//                    secondExchange  the second exchange the contest settings ask
//                    powerField      what the settings' power field holds, and whether
//                                    OK requires it
//                    duration        whether the settings ask the days of the operation
//                    sentCheck       what OK checks of the sent exchange
//                    fieldDayClass   whether the settings ask the Field Day class
//                    cabrilloImport  whether the Cabrillo import knows the contest by its
//                                    log name, and how it reads the QSO: lines
//                    editest         the Editest logger's contest kind the contest is, and
//                                    how the band codes of its records read
//   QX_CONTEST_UNPUBLISHED(...)  a row like QX_CONTEST whose id scripts are not given
//   QX_CONTEST_HEADING(text)     a group title of the contest settings list
//   QX_CONTEST_EXPLANATION(stringId, text)  the English text of an exchange's "?"; a
//                  language table translates it by its id
//
// The readers: contest_ids.h (the id constants), contest_kinds.cpp (the contest-kinds
// table: names, options, explanations, the Cabrillo line layout, the ADIF names and the log
// columns, which the rest of the program asks through contest_kinds.h), rules_factory.cpp
// (the class), scripting/script_constants.cpp (the ids scripts see). A reader that leaves
// QX_CONTEST_UNPUBLISHED undefined reads those rows as QX_CONTEST; undefined QX_CONTEST,
// QX_CONTEST_HEADING and QX_CONTEST_EXPLANATION are skipped. A reader that defines
// QX_TRANSLATED, QX_LOG_BY_MODE, QX_ADIF, QX_NO_ADIF or QX_LOG makes each one parenthesised expression: a
// forwarded row expands them before QX_CONTEST sees its columns.
// No include guard: every reader includes it anew.

#ifndef QX_CONTEST
#define QX_CONTEST(...)
#endif
#ifndef QX_CONTEST_UNPUBLISHED
// A row forwarded here is macro-expanded once before QX_CONTEST splits it into its eleven columns,
// and only parentheses, not braces, keep commas inside one column. The one row of this kind, id
// 1406, has eight initialisers in its last column: a QX_LOG that expanded to a bare or braced list
// would turn its 11 arguments into 18. A QX_LOG the reader leaves undefined stays one argument,
// since its own parentheses hold it together. A reader that must leave the row out has to define
// this macro as empty before the include, because defining QX_CONTEST alone still brings the row
// in.
#define QX_CONTEST_UNPUBLISHED(...) QX_CONTEST(__VA_ARGS__)
#endif
#ifndef QX_CONTEST_HEADING
// Expanding to nothing suits a reader that looks only at contests, but it changes positions. With
// headings kept, the two DXpedition kinds are rows 0 and 1, the first heading is row 2 and CQ WW
// DX is row 3; with headings dropped, CQ WW DX moves up to 2. A reader whose row numbers must
// agree with the settings list therefore has to define this macro and emit an entry for it. The
// rows carry no comma or semicolon between them, so each definition must supply the separator its
// own use needs.
#define QX_CONTEST_HEADING(text)
#endif
#ifndef QX_CONTEST_EXPLANATION
// The entries stand after the last contest row and are tied to the rows by number alone, so an id
// changed in a row must be changed here as well. One entry can serve several contests: 59402 is
// named by seven rows, and an edit to its text shows in all of them. The ids are not in ascending
// order (59322 comes after 59392), so a table built from them in file order cannot be searched by
// halving. A text split over several lines is still one argument, because adjacent string literals
// with no comma between them join into one.
#define QX_CONTEST_EXPLANATION(stringId, text)
#endif

// clang-format off
QX_CONTEST(QX_CONTEST_DXPEDITION_HF, 400, CRulesDxpeditionHf, QX_TRANSLATED(57851, "DX expedition (HF+50MHz)"), "HF DXpedition", "DXPED-HF",
           "", 0, DXPED, QX_NO_ADIF,
           QX_LOG(.setup = setup::DXPEDITION_HF, .entry = entry::DXPEDITION_HF, .layout = layout::C_INFO,
                  .status = status::NONE, .messages = messages::DXPEDITION_HF,
                  .duration = duration::DAYS, .cabrilloImport = cabrilloImport::DXPEDITION_HF))
QX_CONTEST(QX_CONTEST_DXPEDITION_VHF, 410, CRulesDxpeditionVhf, QX_TRANSLATED(58255, "DX expedition (VHF and above)"), "VHF DXpedition", "DXPED-VHF",
           "G", 59466, NONE, QX_NO_ADIF,
           QX_LOG(.setup = setup::DXPEDITION_VHF, .trackers = trackers::DISTANCE, .entry = entry::DXPEDITION_VHF,
                  .layout = layout::D_INFO, .messages = messages::DXPEDITION_VHF,
                  .duration = duration::DAYS, .cabrilloImport = cabrilloImport::DXPEDITION_VHF))

QX_CONTEST_HEADING("--- World-wide HF contests ---")
QX_CONTEST(QX_CONTEST_CQWW_DX, 200, CRulesCqwwDx, "CQ World Wide DX", "CQ WW DX", "CQ-WW-",
           "Z", 59300, CQWW, QX_ADIF("CQ-WW-CW", "CQ-WW-SSB", "CQ-WW-RTTY"),
           QX_LOG(.setup = setup::CQWW_DX, .trackers = trackers::ZONE_ZONE2_IN_RTTY,
                  .usDatabase = usDatabase::KIND1_UNLESS_RTTY, .layout = layout::E_OR_L_IN_RTTY,
                  .checks = checks::SECOND_COUNTRY_INFO_IN_RTTY, .exchange = exchange::ZONE, .guess = guess::CQWW,
                  .guessInto = guessInto::INFO_IN_RTTY, .messages = messages::ZONE2_IN_RTTY,
                  .secondExchange = secondExchange::RTTY_ONLY))
QX_CONTEST(QX_CONTEST_CQWW_WPX, 201, CRulesCqwwWpx, "CQ WPX", "CQ WPX", "CQ-WPX-",
           "Z", 59304, WPX, QX_ADIF("CQ-WPX-CW", "CQ-WPX-SSB", "CQ-WPX-RTTY"),
           QX_LOG(.setup = setup::CQWW_WPX, .trackers = trackers::PREFIX, .layout = layout::M, .status = status::WPX,
                  .exchange = exchange::SERIAL, .callCheck = callCheck::PREFIX, .messages = messages::SERIAL))
QX_CONTEST(QX_CONTEST_CQWW_160, 202, CRulesCqww160, "CQ 160 m", "CQ 160", "CQ-160-",
           "Z", 59320, SECTION, QX_ADIF("CQ-160-CW", "CQ-160-SSB", nullptr),
           QX_LOG(.setup = setup::ARRL_DX, .trackers = trackers::ZONE, .layout = layout::E,
                  .exchange = exchange::COUNTRY_ZONE, .guess = guess::CQ160))
QX_CONTEST(QX_CONTEST_IARU_HF, 4, CRulesIaruHf, "IARU HF World Championship", "IARU HF", "IARU-HF",
           "Z", 59306, IARU, QX_ADIF("IARU-HF", "IARU-HF", "IARU-HF"),
           QX_LOG(.setup = setup::IARU_HF, .trackers = trackers::ZONE_WORD, .usDatabase = usDatabase::KIND2,
                  .layout = layout::F_IF_MIXED, .status = status::IARU_HF, .exchange = exchange::IARU_HF,
                  .guess = guess::ITU_ZONE))
QX_CONTEST(QX_CONTEST_WAEDC, 1400, CRulesWaedc, "WAE DX (DARC)", "WAEDC", "DARC-WAEDC-",
           "Z", 59308, SERIAL, QX_ADIF("DARC-WAEDC-CW", "DARC-WAEDC-SSB", "DARC-WAEDC-RTTY"),
           QX_LOG(.setup = setup::WAEDC, .trackers = trackers::CALL_AREA, .qtc = qtc::TRAFFIC, .layout = layout::M,
                  .status = status::WAEDC, .exchange = exchange::SERIAL, .callCheck = callCheck::WAE,
                  .messages = messages::SERIAL))
QX_CONTEST(QX_CONTEST_IOTA, 1300, CRulesIota, "IOTA contest (RSGB)", "RSGB IOTA", "RSGB-IOTA",
           "Z", 59350, IOTA, QX_ADIF("RSGB-IOTA", "RSGB-IOTA", "RSGB-IOTA"),
           QX_LOG(.setup = setup::IOTA, .serials = serials::IOTA, .trackers = trackers::MISC_INFO, .misc = misc::IOTA,
                  .layout = layout::J_INFO5, .status = status::IOTA, .exchange = exchange::SERIAL,
                  .guess = guess::IOTA, .guessInto = guessInto::INFO, .callCheck = callCheck::NONE,
                  .messages = messages::IOTA))
QX_CONTEST(QX_CONTEST_EU_DX, 2409, CRulesEuDx, "EU-DX contest", "EU DX", "EUDX",
           "Z", 59460, SECTION, QX_NO_ADIF,
           QX_LOG(.setup = setup::EU_DX, .trackers = trackers::ZONE, .usDatabase = usDatabase::KIND2,
                  .layout = layout::F_IF_MIXED, .exchange = exchange::EU_DX, .guess = guess::EU_DX,
                  .messages = messages::REGION_OR_ZONE))
QX_CONTEST(QX_CONTEST_EU_HF, 1600, CRulesEuHf, "European HF Championship", "EU HF", "EUHFC",
           "Z", 59462, SECTION, QX_ADIF("EU-HF", "EU-HF", "EU-HF"),
           QX_LOG(.setup = setup::REF_HF, .trackers = trackers::ZONE, .layout = layout::MIXED_DX,
                  .status = status::HOME_EXCHANGE, .exchange = exchange::ZONE, .guess = guess::HOME_DATABASE,
                  .callCheck = callCheck::NONE, .messages = messages::YEAR))
QX_CONTEST(QX_CONTEST_EU_SPRINT, 2100, CRulesEuSprint, "EU Sprint", "EU Sprint", "EU-SPRINT",
           "Z", 59461, EUSPRINT, QX_ADIF("EU SPRINT", "EU SPRINT", "EU SPRINT"),
           QX_LOG(.setup = setup::EU_SPRINT, .layout = layout::N_INFO10, .status = status::NONE,
                  .checks = checks::INFO, .exchange = exchange::SERIAL, .guess = guess::LEARNT_DATABASE,
                  .guessInto = guessInto::INFO, .callCheck = callCheck::NONE, .messages = messages::EU_SPRINT,
                  .sentCheck = sentCheck::ONE_WORD_NAME))
QX_CONTEST(QX_CONTEST_SCC, 1601, CRulesScc, "SCC RTTY Championship", "SCC RTTY", "SCC-RTTY",
           "Z", 59463, SECTION, QX_NO_ADIF,
           QX_LOG(.modes = modes::RTTY, .setup = setup::SCC, .trackers = trackers::CALL_AREA_ZONE,
                  .layout = layout::E, .status = status::HOME_EXCHANGE, .guess = guess::HOME_DATABASE,
                  .callCheck = callCheck::NONE, .messages = messages::YEAR))
QX_CONTEST(QX_CONTEST_SARTG, 1903, CRulesSartg, "SARTG WW RTTY", "SARTG RTTY", "SARTG-RTTY",
           "Z", 59390, SERIAL, QX_ADIF("SARTG-RTTY", "SARTG-RTTY", "SARTG-RTTY"),
           QX_LOG(.modes = modes::RTTY, .setup = setup::SARTG, .trackers = trackers::CALL_AREA, .layout = layout::M,
                  .status = status::SARTG, .exchange = exchange::SERIAL, .callCheck = callCheck::COUNTRY_OR_CALL_AREA,
                  .messages = messages::SERIAL))
QX_CONTEST(QX_CONTEST_IG_RY, 2413, CRulesIgRy, "IG-RY WW RTTY", "IG-RY", "IG-RY",
           "Z", 59463, SECTION, QX_NO_ADIF,
           QX_LOG(.modes = modes::RTTY, .setup = setup::UK_EI, .trackers = trackers::ZONE, .layout = layout::E,
                  .status = status::HOME_EXCHANGE, .guess = guess::HOME_DATABASE, .messages = messages::YEAR))
QX_CONTEST(QX_CONTEST_JARTS, 2406, CRulesJarts, "JARTS WW RTTY", "JARTS RTTY", "JARTS-WW-RTTY",
           "Z", 59354, SECTION, QX_ADIF("JARTS-WW-RTTY", "JARTS-WW-RTTY", "JARTS-WW-RTTY"),
           QX_LOG(.modes = modes::RTTY, .setup = setup::SARTG, .trackers = trackers::CALL_AREA, .layout = layout::E,
                  .exchange = exchange::ZONE, .guess = guess::LEARNT, .callCheck = callCheck::COUNTRY_OR_CALL_AREA))
QX_CONTEST(QX_CONTEST_YOTA, 2411, CRulesYota, "YOTA contest", "YOTA", "YOTA",
           "Z", 59355, YOTA, QX_NO_ADIF,
           QX_LOG(.setup = setup::YOTA, .trackers = trackers::ZONE, .layout = layout::F_IF_MIXED,
                  .status = status::HOME_EXCHANGE, .exchange = exchange::ZONE, .guess = guess::LEARNT,
                  .messages = messages::AGE))
QX_CONTEST(QX_CONTEST_LOTW, 2404, CRulesLotw, "LoTW contest", "LoTW", "LOTW",
           "Y", 59319, SECTION, QX_NO_ADIF,
           QX_LOG(.setup = setup::ARRL_DX, .trackers = trackers::ZONE, .layout = layout::E,
                  .exchange = exchange::COUNTRY_ZONE, .guess = guess::LOTW))
QX_CONTEST(QX_CONTEST_FOC_MARATHON, 2403, CRulesFocMarathon, "FOC Marathon", "FOC Marathon", "FOC-MARATHON",
           "Z", 59464, SECTION, QX_NO_ADIF,
           QX_LOG(.setup = setup::FOC_MARATHON, .trackers = trackers::CONTINENT_FOC, .layout = layout::E,
                  .status = status::FOC, .checks = checks::FOC, .exchange = exchange::SERIAL,
                  .guess = guess::LEARNT_DATABASE, .messages = messages::MEMBER))
QX_CONTEST(QX_CONTEST_NINE_KCC_15, 2402, CRules9Kcc15, "9KCC15 (15 m)", "9KCC15", "9K-15M",
           "Z", 59390, SERIAL, QX_NO_ADIF,
           QX_LOG(.setup = setup::NRAU_BALTIC, .trackers = trackers::ZONE, .layout = layout::P,
                  .exchange = exchange::SERIAL, .messages = messages::SERIAL))
QX_CONTEST(QX_CONTEST_STEW_PERRY, 2400, CRulesStewPerry, "Stew Perry Topband Challenge", "Stew Perry", "STEW-PERRY",
           "G", 59467, STEW, QX_ADIF("STEW-PERRY", "STEW-PERRY", "STEW-PERRY"),
           QX_LOG(.setup = setup::STEW_PERRY, .trackers = trackers::DISTANCE, .entry = entry::STEW_PERRY,
                  .layout = layout::W, .status = status::STEW_PERRY, .messages = messages::GRIDFIELD))

QX_CONTEST_HEADING("--- North American contests ---")
QX_CONTEST(QX_CONTEST_ARRL_DX, 101, CRulesArrlDx, "ARRL International DX", "ARRL DX", "ARRL-DX-",
           "Z", 59309, ARRLDX, QX_ADIF("ARRL-DX-CW", "ARRL-DX-SSB", nullptr),
           QX_LOG(.power = power::ASKED_WHEN_DX, .setup = setup::ARRL_DX, .trackers = trackers::ZONE,
                  .usDatabase = usDatabase::KIND0_UNLESS_NOT_DX, .layout = layout::E, .status = status::ARRL_DX,
                  .exchange = exchange::ARRL_DX, .guess = guess::ARRL_DX, .messages = messages::STATE_OR_POWER))
QX_CONTEST(QX_CONTEST_ARRL_10, 102, CRulesArrl10, "ARRL 10 m", "ARRL 10", "ARRL-10",
           "Z", 59310, ARRL10, QX_ADIF("ARRL-10", "ARRL-10", "ARRL-10"),
           QX_LOG(.setup = setup::ARRL_10, .trackers = trackers::ZONE, .layout = layout::P_IF_DX,
                  .exchange = exchange::COUNTRY_SERIAL, .guess = guess::HOME_AREA,
                  .messages = messages::STATE_OR_SERIAL))
QX_CONTEST(QX_CONTEST_ARRL_160, 103, CRulesArrl160, "ARRL 160 m", "ARRL 160", "ARRL-160",
           "Z", 59311, ARRL160, QX_ADIF("ARRL-160", "ARRL-160", "ARRL-160"),
           QX_LOG(.setup = setup::ARRL_DX, .trackers = trackers::ZONE, .usDatabase = usDatabase::KIND3,
                  .layout = layout::E, .status = status::ARRL_160, .checks = checks::HOME_EXCHANGE,
                  .guess = guess::ARRL_160, .messages = messages::ARRL_160))
QX_CONTEST(QX_CONTEST_ARRL_SWEEPSTAKES, 104, CRulesArrlSweepstakes, "ARRL Sweepstakes", "ARRL SS", "ARRL-SS-",
           "Z", 59312, SS, QX_ADIF("ARRL-SS-CW", "ARRL-SS-SSB", nullptr),
           QX_LOG(.setup = setup::ARRL_SWEEPSTAKES, .trackers = trackers::ZONE_MISC_INFO, .entry = entry::SWEEPSTAKES,
                  .layout = layout::B, .status = status::SWEEPSTAKES, .exchange = exchange::SWEEPSTAKES,
                  .messages = messages::SWEEPSTAKES, .powerField = powerField::LICENSE_YEAR))
QX_CONTEST(QX_CONTEST_ARRL_FD, 105, CRulesArrlFd, "ARRL Field Day", "ARRL FD", "ARRL-FD",
           "Z", 59313, FD, QX_ADIF("ARRL-FIELD-DAY", "ARRL-FIELD-DAY", "ARRL-FIELD-DAY"),
           QX_LOG(.setup = setup::ARRL_FD, .trackers = trackers::ZONE_MISC_INFO, .entry = entry::FIELD_DAY,
                  .layout = layout::A, .status = status::FIELD_DAY, .fieldDayClass = fieldDayClass::ASKED))
QX_CONTEST(QX_CONTEST_ARRL_RU, 106, CRulesArrlRoundUp, "ARRL RTTY Roundup", "ARRL RTTY RU", "ARRL-RTTY",
           "Z", 59314, ARRL10, QX_ADIF("ARRL-RTTY", "ARRL-RTTY", "ARRL-RTTY"),
           QX_LOG(.modes = modes::RTTY, .setup = setup::ARRL_RU, .trackers = trackers::ZONE,
                  .layout = layout::M_IF_DX, .exchange = exchange::COUNTRY_SERIAL, .guess = guess::HOME_AREA,
                  .messages = messages::STATE_OR_SERIAL))
QX_CONTEST(QX_CONTEST_NAQP, 3500, CRulesNaqp, "North American QSO Party", "NAQP", "NAQP-",
           "Z", 59315, NAQP, QX_ADIF("NAQP-CW", "NAQP-SSB", "NAQP-RTTY"),
           QX_LOG(.setup = setup::UK_EI, .trackers = trackers::ZONE, .entry = entry::NAQP, .layout = layout::NAQP,
                  .status = status::NAQP, .messages = messages::NAQP, .powerField = powerField::OP_NAME))
QX_CONTEST(QX_CONTEST_NA_SPRINT, 3501, CRulesNaSprint, "North American Sprint", "NA Sprint", "NA-SPRINT-",
           "Z", 59316, SPRINT, QX_ADIF("NA-SPRINT-CW", "NA-SPRINT-SSB", "NA-SPRINT-RTTY"),
           QX_LOG(.setup = setup::NA_SPRINT, .trackers = trackers::ZONE_MISC_INFO, .entry = entry::SPRINT,
                  .layout = layout::K, .status = status::NAQP, .messages = messages::SPRINT,
                  .powerField = powerField::OP_NAME))
QX_CONTEST(QX_CONTEST_NCCC_SPRINT, 3600, CRulesNcccSprint, "NCCC Sprint", "NCCC Sprint", "NCCC-SPRINT",
           "Z", 59317, SPRINT, QX_NO_ADIF,
           QX_LOG(.setup = setup::NCCC_SPRINT, .trackers = trackers::ZONE_MISC_INFO, .entry = entry::SPRINT,
                  .layout = layout::K, .status = status::NAQP, .messages = messages::SPRINT,
                  .powerField = powerField::OP_NAME))
QX_CONTEST(QX_CONTEST_RAC_DAY, 2800, CRulesRacDay, "RAC Canada Day", "RAC Canada Day", "RAC-CANADA-DAY",
           "Z", 59318, RDXC, QX_ADIF("RAC-CANADA-DAY", "RAC-CANADA-DAY", "RAC-CANADA-DAY"),
           QX_LOG(.setup = setup::RAC_DAY, .trackers = trackers::ZONE, .layout = layout::I_OR_F,
                  .status = status::HOME_EXCHANGE, .exchange = exchange::SERIAL_UNLESS_HOME,
                  .guess = guess::HOME_AREA, .messages = messages::PROVINCE_OR_SERIAL))
QX_CONTEST(QX_CONTEST_RAC_WINTER, 2801, CRulesRacWinter, "RAC Winter", "RAC Winter", "RAC-CANADA-WINTER",
           "Z", 59318, RDXC, QX_ADIF("RAC-CANADA-WINTER", "RAC-CANADA-WINTER", "RAC-CANADA-WINTER"),
           QX_LOG(.setup = setup::RAC_DAY, .trackers = trackers::ZONE, .layout = layout::I_OR_F,
                  .status = status::HOME_EXCHANGE, .exchange = exchange::SERIAL_UNLESS_HOME,
                  .guess = guess::HOME_AREA, .messages = messages::PROVINCE_OR_SERIAL))
QX_CONTEST(QX_CONTEST_QP_TX, 2000, CRulesQsoPartyTX, "Texas QSO Party", "TX QSO Party", "TX-QSO-PARTY",
           "Z", 59321, TXQP, QX_ADIF("TX-QSO-PARTY", "TX-QSO-PARTY", "TX-QSO-PARTY"),
           QX_LOG(.setup = setup::QP_TX, .trackers = trackers::ZONE_LIST, .rovers = rovers::COUNTIES,
                  .layout = layout::G_OR_F, .status = status::QP_TX, .guess = guess::QP_TX,
                  .callCheck = callCheck::COUNTRY_UNLESS_DX, .messages = messages::QP_TX))

QX_CONTEST_HEADING("--- South American contests ---")
QX_CONTEST(QX_CONTEST_GACW_DX, 2401, CRulesGacwDx, "GACW WWSA DX", "WWSA DX", "WWSA-",
           "Z", 59301, SECTION, QX_NO_ADIF,
           QX_LOG(.setup = setup::ARRL_DX, .trackers = trackers::ZONE, .usDatabase = usDatabase::KIND1,
                  .layout = layout::E, .exchange = exchange::ZONE, .guess = guess::CQ_ZONE))
QX_CONTEST(QX_CONTEST_SA_10, 2412, CRulesSa10, "South America 10 m", "SA 10 m", "SA10M",
           "Z", 59305, SECTION, QX_NO_ADIF,
           QX_LOG(.setup = setup::SA_10, .trackers = trackers::ZONE_PREFIX, .usDatabase = usDatabase::KIND1,
                  .layout = layout::O, .status = status::SA_10, .guess = guess::CQ_ZONE,
                  .callCheck = callCheck::PREFIX))
QX_CONTEST(QX_CONTEST_LABRE_DX, 3900, CRulesLabreDx, "LABRE DX", "LABRE DX", "LABRE-DX",
           "Z", 59360, ARRLDX, QX_NO_ADIF,
           QX_LOG(.setup = setup::LABRE_DX, .trackers = trackers::ZONE_ZONE2, .layout = layout::F_IF_MIXED,
                  .status = status::LABRE, .guess = guess::CONTINENT))
QX_CONTEST(QX_CONTEST_CVA_DX, 3901, CRulesCvaDx, "CVA DX HF", "CVA DX", "CVA-DX-",
           "Z", 59360, ARRLDX, QX_ADIF("CVA-DX-CW", "CVA-DX-SSB", nullptr),
           QX_LOG(.setup = setup::LABRE_DX, .trackers = trackers::ZONE_ZONE2, .layout = layout::F_IF_MIXED,
                  .status = status::CVA, .guess = guess::CONTINENT))
QX_CONTEST(QX_CONTEST_CQMM_DX, 2410, CRulesCqmm, "CQMM DX", "CQMM DX", "CQMM",
           "Z", 59303, SECTION, QX_NO_ADIF,
           QX_LOG(.setup = setup::CQMM_DX, .trackers = trackers::ZONE_PREFIX, .layout = layout::E,
                  .status = status::CQMM, .guess = guess::CQMM, .callCheck = callCheck::PREFIX_THEN_COUNTRY))

QX_CONTEST_HEADING("--- Asian and Pacific contests ---")
QX_CONTEST(QX_CONTEST_ALL_ASIAN, 500, CRulesAllAsian, "All Asian DX", "All Asian DX", "AADX-",
           "Z", 59351, SECTION, QX_ADIF("ALL-ASIAN-DX-CW", "ALL-ASIAN-DX-PHONE", nullptr),
           QX_LOG(.setup = setup::ALL_ASIAN, .trackers = trackers::PREFIX_WHEN_DX, .layout = layout::E,
                  .status = status::PREFIX_IF_DX, .exchange = exchange::ZONE, .guess = guess::LEARNT,
                  .callCheck = callCheck::PREFIX_WHEN_DX, .messages = messages::AGE))
QX_CONTEST(QX_CONTEST_JIDX, 700, CRulesJidx, "Japan International DX", "JIDX", "JIDX-",
           "Z", 59352, JIDX, QX_ADIF("JIDX-CW", "JIDX-SSB", nullptr),
           QX_LOG(.setup = setup::ARRL_DX, .trackers = trackers::ZONE, .usDatabase = usDatabase::KIND1_UNLESS_RTTY,
                  .layout = layout::E, .status = status::JIDX, .exchange = exchange::ZONE, .guess = guess::JIDX))
QX_CONTEST(QX_CONTEST_KCJ, 701, CRulesKcj, "KCJ contest", "KCJ", "KCJ",
           "Z", 59353, SECTION, QX_NO_ADIF,
           QX_LOG(.setup = setup::ARRL_DX, .trackers = trackers::ZONE, .layout = layout::E,
                  .status = status::HOME_EXCHANGE, .guess = guess::KCJ, .callCheck = callCheck::NONE,
                  .messages = messages::DISTRICT_OR_CONTINENT))
QX_CONTEST(QX_CONTEST_KCJ_TOPBAND, 702, CRulesKcjTopband, "KCJ Topband", "KCJ Topband", "KCJ-TOPBAND",
           "Z", 59353, SECTION, QX_NO_ADIF,
           QX_LOG(.setup = setup::KCJ_TOPBAND, .trackers = trackers::ZONE, .layout = layout::O,
                  .status = status::HOME_EXCHANGE, .guess = guess::KCJ, .callCheck = callCheck::NONE,
                  .messages = messages::DISTRICT_OR_CONTINENT))
QX_CONTEST(QX_CONTEST_OCDXC, 1700, CRulesOcDx, "Oceania DX", "Oceania DX", "OCEANIA-DX-",
           "Z", 59356, SERIAL, QX_ADIF("OCEANIA-DX-CW", "OCEANIA-DX-SSB", nullptr),
           QX_LOG(.setup = setup::OCDXC, .trackers = trackers::PREFIX, .layout = layout::M, .status = status::WPX,
                  .exchange = exchange::SERIAL, .callCheck = callCheck::PREFIX, .messages = messages::SERIAL))
QX_CONTEST(QX_CONTEST_AP_SPRINT, 2405, CRulesApSprint, "Asia Pacific Sprint", "AP Sprint", "AP-SPRINT",
           "Z", 59357, SERIAL, QX_ADIF("AP-SPRINT", "AP-SPRINT", "AP-SPRINT"),
           QX_LOG(.setup = setup::CQWW_WPX, .trackers = trackers::PREFIX, .layout = layout::M, .status = status::WPX,
                  .exchange = exchange::SERIAL, .callCheck = callCheck::PREFIX, .messages = messages::SERIAL))
QX_CONTEST(QX_CONTEST_WAPC, 3800, CRulesWapc, "Worked All Provinces of China DX", "WAPC", "WAPC",
           "Z", 59358, REF, QX_NO_ADIF,
           QX_LOG(.setup = setup::REF_HF, .trackers = trackers::ZONE, .layout = layout::MIXED_DX,
                  .exchange = exchange::SERIAL_UNLESS_HOME, .guess = guess::WAPC,
                  .messages = messages::PROVINCE_OR_SERIAL))

QX_CONTEST_HEADING("--- Russian and CIS contests ---")
QX_CONTEST(QX_CONTEST_RDXC, 300, CRulesRdxc, "Russian DX contest", "RDXC", "RDXC",
           "Z", 59451, RDXC, QX_ADIF("RDXC", "RDXC", "RDXC"),
           QX_LOG(.setup = setup::RDXC, .trackers = trackers::ZONE, .layout = layout::MIXED_DX,
                  .exchange = exchange::SERIAL_UNLESS_HOME, .guess = guess::OBLAST,
                  .messages = messages::OBLAST_OR_SERIAL))
QX_CONTEST(QX_CONTEST_RDAC, 301, CRulesRdac, "Russian District Award contest", "RDAC", "RDAC",
           "Z", 59452, REF, QX_ADIF("RDAC", "RDAC", "RDAC"),
           QX_LOG(.setup = setup::RDAC, .trackers = trackers::ZONE, .layout = layout::MIXED_DX,
                  .exchange = exchange::COUNTRY_SERIAL, .guess = guess::RDAC, .messages = messages::DISTRICT_OR_SERIAL))
QX_CONTEST(QX_CONTEST_CIS, 302, CRulesCis, "CIS DX contest", "CIS DX", "CIS-DX",
           "Z", 59453, REF, QX_ADIF("CIS-DX", "CIS-DX", "CIS-DX"),
           QX_LOG(.setup = setup::CIS, .trackers = trackers::ZONE, .layout = layout::M_IF_DX,
                  .exchange = exchange::SERIAL_UNLESS_HOME, .guess = guess::CIS, .messages = messages::CIS_OR_SERIAL))
QX_CONTEST(QX_CONTEST_R_160, 303, CRulesRussian160, "Russian 160 m contest", "Russian 160", "RUSSIAN-160",
           "Z", 59329, R160, QX_NO_ADIF,
           QX_LOG(.setup = setup::R_160, .trackers = trackers::DISTANCE_ZONE, .layout = layout::W,
                  .status = status::R_160, .callCheck = callCheck::OBLAST, .messages = messages::GRIDFIELD))
QX_CONTEST(QX_CONTEST_RRTC, 304, CRulesRrtc, "Russian Radiosport Team Championship", "RRTC", "RRTC",
           "Z", 59307, SECTION, QX_NO_ADIF,
           QX_LOG(.setup = setup::IARU_HF, .trackers = trackers::ZONE_WORD, .layout = layout::F_IF_MIXED,
                  .status = status::RRTC, .exchange = exchange::ZONE, .guess = guess::ITU_ZONE))
QX_CONTEST(QX_CONTEST_RAEM, 305, CRulesRaem, "RAEM contest", "RAEM", "RAEM",
           "Z", 59454, RAEM, QX_NO_ADIF,
           QX_LOG(.setup = setup::RAEM, .layout = layout::RAEM, .status = status::RAEM, .checks = checks::INFO,
                  .exchange = exchange::SERIAL, .guess = guess::LEARNT_DATABASE, .guessInto = guessInto::INFO,
                  .messages = messages::SERIAL_ZONE))
QX_CONTEST(QX_CONTEST_YGDX, 306, CRulesYgdx, "Yuri Gagarin International DX", "YGDX", "GAGARIN-CUP",
           "Z", 59409, SECTION, QX_NO_ADIF,
           QX_LOG(.setup = setup::YGDX, .trackers = trackers::ZONE, .usDatabase = usDatabase::KIND2,
                  .layout = layout::E, .exchange = exchange::ZONE, .guess = guess::ITU_ZONE))
QX_CONTEST(QX_CONTEST_CQM, 900, CRulesCqM, "CQ-M International DX", "CQ-M", "CQ-M",
           "Z", 59302, SERIAL, QX_ADIF("CQ-M", "CQ-M", "CQ-M"),
           QX_LOG(.setup = setup::CQM, .layout = layout::I_OR_M, .status = status::CQM, .exchange = exchange::SERIAL,
                  .messages = messages::SERIAL))
QX_CONTEST(QX_CONTEST_UKDXC, 2200, CRulesUkrainian, "Ukrainian DX contest", "UR DX", "UKRAINIAN-DX",
           "Z", 59447, REF, QX_NO_ADIF,
           QX_LOG(.setup = setup::UKDXC, .trackers = trackers::ZONE, .layout = layout::MIXED_DX,
                  .exchange = exchange::SERIAL_UNLESS_HOME, .guess = guess::OBLAST,
                  .messages = messages::OBLAST_OR_SERIAL))

QX_CONTEST_HEADING("--- European HF contests ---")
QX_CONTEST(QX_CONTEST_REF_HF, 100, CRulesRefHf, "REF contest (HF)", "REF", "REF-",
           "Z", 59400, REF, QX_ADIF("REF-CW", "REF-SSB", nullptr),
           QX_LOG(.setup = setup::REF_HF, .trackers = trackers::ZONE, .layout = layout::MIXED_DX,
                  .status = status::REF, .exchange = exchange::REF_HF, .guess = guess::REF,
                  .messages = messages::DPT_OR_SERIAL, .editest = editest::REF_HF))
QX_CONTEST(QX_CONTEST_REF_160, 150, CRulesRef160, "REF contest 160 m", "REF 160", "REF-160",
           "Z", 59400, REF, QX_ADIF("REF-160M", "REF-160M", "REF-160M"),
           QX_LOG(.setup = setup::REF_160, .trackers = trackers::ZONE, .layout = layout::P_IF_DX,
                  .status = status::REF, .exchange = exchange::REF_160, .guess = guess::REF,
                  .messages = messages::DPT_OR_SERIAL))
QX_CONTEST(QX_CONTEST_HELVETIA, 3000, CRulesHelvetia, "Helvetia contest", "Helvetia", "HELVETIA",
           "Z", 59401, REF, QX_ADIF("HELVETIA", "HELVETIA", "HELVETIA"),
           QX_LOG(.setup = setup::REF_HF, .trackers = trackers::ZONE, .layout = layout::MIXED_DX,
                  .exchange = exchange::SERIAL_UNLESS_HOME, .guess = guess::HOME_DATABASE,
                  .messages = messages::CANTON_OR_SERIAL))
QX_CONTEST(QX_CONTEST_ARI, 1000, CRulesAri, "ARI International DX", "ARI DX", "ARI-DX",
           "Z", 59380, REF, QX_ADIF("ARI-DX", "ARI-DX", "ARI-DX"),
           QX_LOG(.setup = setup::REF_HF, .trackers = trackers::ZONE, .layout = layout::MIXED_DX,
                  .status = status::ARI, .exchange = exchange::COUNTRY_SERIAL, .guess = guess::HOME_DATABASE,
                  .messages = messages::PROVINCE_OR_SERIAL))
QX_CONTEST(QX_CONTEST_ARI_SEZIONI, 1001, CRulesAriSezioni, "ARI Sezioni", "ARI Sezioni", "ARI-SEZIONI",
           "Z", 59381, SECTION, QX_NO_ADIF,
           QX_LOG(.setup = setup::ARI_SEZIONI, .trackers = trackers::ZONE, .layout = layout::F_IF_MIXED,
                  .exchange = exchange::ARI_SEZIONI, .guess = guess::HOME_DATABASE, .messages = messages::SECTION))
QX_CONTEST(QX_CONTEST_ARI_40_80, 1002, CRulesAri4080, "ARI 40/80 m", "ARI 40/80", "ARI-40-80",
           "Z", 59382, SECTION, QX_NO_ADIF,
           QX_LOG(.setup = setup::ARI_40_80, .trackers = trackers::ZONE, .layout = layout::F_IF_MIXED,
                  .guess = guess::HOME_DATABASE, .messages = messages::PROVINCE))
QX_CONTEST(QX_CONTEST_MARCONI_HF, 2407, CRulesMarconiHf, "Marconi Memorial HF", "Marconi HF", "MARCONI-MEMORIAL",
           "Z", 59408, SERIAL, QX_NO_ADIF,
           QX_LOG(.setup = setup::EU_SPRINT, .layout = layout::M, .exchange = exchange::SERIAL,
                  .messages = messages::SERIAL))
QX_CONTEST(QX_CONTEST_MRAI, 2414, CRulesMrai, "MRAI contest", "MRAI", "MRAI",
           "Z", 59407, SECTION, QX_NO_ADIF,
           QX_LOG(.setup = setup::MRAI, .trackers = trackers::ZONE, .layout = layout::O,
                  .guess = guess::HOME_DATABASE, .messages = messages::YEAR))
QX_CONTEST(QX_CONTEST_TOECC, 1800, CRulesToec, "TOEC WW Grid contest", "TOEC", "TOEC",
           "ZG", 59406, TOEC, QX_NO_ADIF,
           QX_LOG(.setup = setup::ARRL_DX, .trackers = trackers::ZONE, .layout = layout::E,
                  .checks = checks::HOME_MULTIPLIER, .guess = guess::HOME_DATABASE,
                  .messages = messages::GRIDFIELD_SENT))
QX_CONTEST(QX_CONTEST_WAG, 1401, CRulesWag, "Worked All Germany", "WAG", "DARC-WAG",
           "Z", 59383, RDXC, QX_ADIF("DARC-WAG", "DARC-WAG", "DARC-WAG"),
           QX_LOG(.setup = setup::WAG, .trackers = trackers::ZONE, .layout = layout::MIXED_DX,
                  .checks = checks::HOME_MULTIPLIER, .exchange = exchange::WAG, .guess = guess::DOK,
                  .messages = messages::DOK_OR_SERIAL))
QX_CONTEST(QX_CONTEST_DARC_XMAS, 1402, CRulesDarcXmas, "DARC Christmas contest", "DARC Xmas", "DARC-XMAS",
           "Z", 59384, REF, QX_NO_ADIF,
           QX_LOG(.setup = setup::DARC_XMAS, .trackers = trackers::ZONE_PREFIX, .layout = layout::MIXED_DX,
                  .status = status::DARC_XMAS, .exchange = exchange::SERIAL_UNLESS_HOME,
                  .guess = guess::HOME_DATABASE, .callCheck = callCheck::COUNTED_PREFIX,
                  .messages = messages::DOK_OR_SERIAL))
QX_CONTEST(QX_CONTEST_DARC_EASTER, 1404, CRulesDarcEaster, "DARC Easter contest", "DARC Easter", "DARC-EASTER",
           "Z", 59384, REF, QX_ADIF("EASTER", "EASTER", "EASTER"),
           QX_LOG(.setup = setup::DARC_XMAS, .trackers = trackers::ZONE_PREFIX, .layout = layout::MIXED_DX,
                  .status = status::DARC_XMAS, .exchange = exchange::SERIAL_UNLESS_HOME,
                  .guess = guess::HOME_DATABASE, .callCheck = callCheck::COUNTED_PREFIX,
                  .messages = messages::DOK_OR_SERIAL))
QX_CONTEST(QX_CONTEST_DARC_RTTY_SHORT, 1405, CRulesDarcRttyShort, "DARC RTTY short contest", "DARC RTTY Short", "DARC-RTTY-SHORT",
           "Z", 59384, REF, QX_ADIF("SHORTRY", "SHORTRY", "SHORTRY"),
           QX_LOG(.modes = modes::RTTY, .setup = setup::DARC_XMAS, .trackers = trackers::ZONE_PREFIX,
                  .layout = layout::MIXED_DX, .status = status::DARC_XMAS, .exchange = exchange::SERIAL_UNLESS_HOME,
                  .guess = guess::HOME_DATABASE, .callCheck = callCheck::COUNTED_PREFIX,
                  .messages = messages::DOK_OR_SERIAL))
QX_CONTEST(QX_CONTEST_DARC_10, 1403, CRulesDarc10, "DARC 10 m contest", "DARC 10", "DARC-10",
           "Z", 59385, RSGB, QX_ADIF("DARC-10", "DARC-10", "DARC-10"),
           QX_LOG(.setup = setup::DARC_10, .trackers = trackers::ZONE, .layout = layout::J_OR_N_INFO6,
                  .status = status::DARC_10, .exchange = exchange::SERIAL, .guess = guess::DOK,
                  .guessInto = guessInto::INFO, .messages = messages::SERIAL_DOK_UNLESS_DX))
QX_CONTEST_UNPUBLISHED(QX_CONTEST_DARC_HSW_ID, 1406, CRulesDarcHsw, "DARC HSW contest", "DARC HSW", "DARC-HSW",
                       "Z", 59386, RSGB, QX_NO_ADIF,
                       QX_LOG(.setup = setup::DARC_HSW_ID, .trackers = trackers::ZONE, .layout = layout::J_OR_N_INFO6,
                              .status = status::DARC_HSW, .exchange = exchange::SERIAL, .guess = guess::DOK,
                              .guessInto = guessInto::INFO, .messages = messages::SERIAL_DOK_UNLESS_DX))
QX_CONTEST(QX_CONTEST_AGCW_HNY, 3300, CRulesAgcwHny, "AGCW Happy New Year", "AGCW HNY", "AGCW-HNY",
           "Z", 59387, RSGB, QX_NO_ADIF,
           QX_LOG(.setup = setup::AGCW_HNY, .trackers = trackers::ZONE, .layout = layout::N_INFO4,
                  .exchange = exchange::AGCW, .guess = guess::LEARNT_DATABASE, .guessInto = guessInto::INFO,
                  .messages = messages::SERIAL_MEMBER))
QX_CONTEST(QX_CONTEST_AGCW_DTC, 3301, CRulesAgcwDtc, "AGCW DTC", "AGCW DTC", "AGCW-DTC",
           "Z", 59388, DTC, QX_NO_ADIF,
           QX_LOG(.setup = setup::ARRL_DX, .trackers = trackers::ZONE, .layout = layout::E,
                  .status = status::AGCW_DTC, .checks = checks::HOME_EXCHANGE, .guess = guess::HOME_DATABASE,
                  .callCheck = callCheck::NONE, .messages = messages::LDK_OR_SERIAL))
QX_CONTEST(QX_CONTEST_RSGB_160, 1301, CRulesRsgb160, "RSGB 160 m", "RSGB 160", "RSGB-160",
           "Z", 59389, RSGB, QX_ADIF("RSGB-160", "RSGB-160", "RSGB-160"),
           QX_LOG(.setup = setup::RSGB_160, .trackers = trackers::ZONE, .layout = layout::J_INFO2,
                  .checks = checks::HOME_INFO, .exchange = exchange::SERIAL, .guess = guess::HOME_DATABASE,
                  .guessInto = guessInto::INFO_CHECKED_BY_RCVD, .messages = messages::SERIAL_DISTRICT_UNLESS_DX))
QX_CONTEST(QX_CONTEST_RSGB_80_CC, 1302, CRulesRsgb80Cc, "RSGB 80 m Club Championship", "RSGB 80 CC", "RSGB-80M-CC",
           "Z", 59390, SERIAL, QX_ADIF("RSGB-80M-CC", "RSGB-80M-CC", "RSGB-80M-CC"),
           QX_LOG(.setup = setup::RSGB_80_CC, .layout = layout::P, .status = status::NONE,
                  .exchange = exchange::SERIAL, .callCheck = callCheck::NONE, .messages = messages::SERIAL))
QX_CONTEST(QX_CONTEST_RSGB_AFS, 1305, CRulesRsgbAfs, "RSGB Affiliated Societies Team", "RSGB AFS", "RSGB-AFS-",
           "Z", 59390, SERIAL, QX_ADIF("RSGB-AFS-CW", "RSGB-AFS-SSB", nullptr),
           QX_LOG(.setup = setup::RSGB_80_CC, .layout = layout::M, .status = status::NONE,
                  .exchange = exchange::SERIAL, .callCheck = callCheck::NONE, .messages = messages::SERIAL))
QX_CONTEST(QX_CONTEST_RSGB_CMW, 1303, CRulesRsgbCmw, "RSGB Commonwealth", "RSGB Commonwealth", "RSGB-COMMONWEALTH",
           "Z", 59391, CMW, QX_ADIF("RSGB-COMMONWEALTH", "RSGB-COMMONWEALTH", "RSGB-COMMONWEALTH"),
           QX_LOG(.setup = setup::RSGB_CMW, .trackers = trackers::MISC_INFO, .misc = misc::HQ_CALLS,
                  .layout = layout::N_INFO2, .status = status::CMW, .checks = checks::HQ_INFO,
                  .exchange = exchange::SERIAL, .guess = guess::LEARNT_DATABASE, .guessInto = guessInto::INFO,
                  .messages = messages::SERIAL_HQ))
QX_CONTEST(QX_CONTEST_RSGB_15_10, 1304, CRulesRsgb1510, "RSGB 21/28 MHz", "RSGB 21/28", "RSGB-21/28-",
           "Z", 59389, RSGB, QX_ADIF("RSGB-21/28-CW", "RSGB-21/28-SSB", nullptr),
           QX_LOG(.setup = setup::RSGB_15_10, .trackers = trackers::ZONE_CALL_AREA_UNLESS_DX,
                  .layout = layout::N_IF_DX, .status = status::RSGB_15_10, .checks = checks::HOME_INFO_WHEN_DX,
                  .exchange = exchange::SERIAL, .guess = guess::HOME_DATABASE,
                  .guessInto = guessInto::INFO_CHECKED_BY_RCVD, .callCheck = callCheck::CALL_AREA_UNLESS_DX,
                  .infoText = infoText::DISTRICT, .messages = messages::SERIAL_DISTRICT_UNLESS_DX))
QX_CONTEST(QX_CONTEST_UK_EI, 1306, CRulesUkEi, "UK/EI DX contest", "UK/EI DX", "UK-EI-DX-",
           "Z", 59392, RSGB, QX_NO_ADIF,
           QX_LOG(.setup = setup::UK_EI, .trackers = trackers::ZONE, .layout = layout::J_OR_N_INFO2,
                  .checks = checks::HOME_INFO, .exchange = exchange::SERIAL, .guess = guess::LEARNT_DATABASE,
                  .guessInto = guessInto::INFO, .messages = messages::SERIAL_DISTRICT_UNLESS_DX))
QX_CONTEST(QX_CONTEST_CQIR, 3700, CRulesCqIr, "CQIR Ireland Calling", "CQIR", "CQIR",
           "Z", 59359, CQIR, QX_NO_ADIF,
           QX_LOG(.setup = setup::RAC_DAY, .trackers = trackers::ZONE, .layout = layout::CQIR,
                  .exchange = exchange::SERIAL, .guess = guess::CQIR, .guessInto = guessInto::INFO_CHECKED_BY_RCVD,
                  .callCheck = callCheck::NONE, .messages = messages::CQIR))
QX_CONTEST(QX_CONTEST_UBADX, 2700, CRulesUbaDx, "UBA DX contest", "UBA DX", "UBA-DX-",
           "Z", 59402, RSGB, QX_ADIF("UBA-DX-CW", "UBA-DX-SSB", nullptr),
           QX_LOG(.setup = setup::UBADX, .trackers = trackers::ZONE_PREFIX_WHEN_DX, .layout = layout::UBADX,
                  .status = status::UBADX, .checks = checks::ON_INFO, .exchange = exchange::SERIAL,
                  .guess = guess::LEARNT_DATABASE, .guessInto = guessInto::INFO,
                  .callCheck = callCheck::COUNTRY_AND_PREFIX_WHEN_DX, .messages = messages::SERIAL_SECTION_UNLESS_DX))
QX_CONTEST(QX_CONTEST_UBA_SPRING_80M, 2701, CRulesUbaSpring80m, "UBA Spring contest 80 m", "UBA Spring 80", "UBA-SPRING-",
           "Z", 59402, RSGB, QX_NO_ADIF,
           QX_LOG(.setup = setup::UBA_SPRING_80M, .trackers = trackers::ZONE, .layout = layout::N_INFO3,
                  .checks = checks::ON_INFO, .exchange = exchange::SERIAL, .guess = guess::LEARNT_DATABASE,
                  .guessInto = guessInto::INFO, .infoText = infoText::SECTION,
                  .messages = messages::SERIAL_SECTION_UNLESS_DX))
QX_CONTEST(QX_CONTEST_UBA_SPRING_6M, 2702, CRulesUbaSpring6m, "UBA Spring contest 6 m", "UBA Spring 6", "UBA-SPRING-6M",
           "Z", 59402, RSGB, QX_NO_ADIF,
           QX_LOG(.setup = setup::UBA_SPRING_6M, .trackers = trackers::ZONE, .layout = layout::J_INFO3,
                  .checks = checks::ON_INFO, .exchange = exchange::SERIAL, .guess = guess::LEARNT_DATABASE,
                  .guessInto = guessInto::INFO, .infoText = infoText::SECTION,
                  .messages = messages::SERIAL_SECTION_UNLESS_DX))
QX_CONTEST(QX_CONTEST_UBA_SPRING_2M, 2703, CRulesUbaSpring2m, "UBA Spring contest 2 m", "UBA Spring 2", "UBA-SPRING-2M",
           "Z", 59402, RSGB, QX_NO_ADIF,
           QX_LOG(.setup = setup::UBA_SPRING_6M, .trackers = trackers::ZONE, .layout = layout::J_INFO3,
                  .checks = checks::ON_INFO, .exchange = exchange::SERIAL, .guess = guess::LEARNT_DATABASE,
                  .guessInto = guessInto::INFO, .infoText = infoText::SECTION,
                  .messages = messages::SERIAL_SECTION_UNLESS_DX))
QX_CONTEST(QX_CONTEST_ON_80M, 2704, CRulesOnContest80m, "ON contest 80 m", "ON 80", "ON-CONTEST-",
           "Z", 59402, RSGB, QX_NO_ADIF,
           QX_LOG(.setup = setup::UBA_SPRING_80M, .trackers = trackers::ZONE, .layout = layout::N_INFO3,
                  .checks = checks::ON_INFO, .exchange = exchange::SERIAL, .guess = guess::LEARNT_DATABASE,
                  .guessInto = guessInto::INFO, .infoText = infoText::SECTION,
                  .messages = messages::SERIAL_SECTION_UNLESS_DX))
QX_CONTEST(QX_CONTEST_ON_6M, 2705, CRulesOnContest6m, "ON contest 6 m", "ON 6", "ON-CONTEST-6M",
           "Z", 59402, RSGB, QX_NO_ADIF,
           QX_LOG(.setup = setup::UBA_SPRING_6M, .trackers = trackers::ZONE, .layout = layout::J_INFO3,
                  .checks = checks::ON_INFO, .exchange = exchange::SERIAL, .guess = guess::LEARNT_DATABASE,
                  .guessInto = guessInto::INFO, .infoText = infoText::SECTION,
                  .messages = messages::SERIAL_SECTION_UNLESS_DX))
QX_CONTEST(QX_CONTEST_ON_2M, 2706, CRulesOnContest2m, "ON contest 2 m", "ON 2", "ON-CONTEST-2M",
           "Z", 59402, RSGB, QX_NO_ADIF,
           QX_LOG(.setup = setup::UBA_SPRING_6M, .trackers = trackers::ZONE, .layout = layout::J_INFO3,
                  .checks = checks::ON_INFO, .exchange = exchange::SERIAL, .guess = guess::LEARNT_DATABASE,
                  .guessInto = guessInto::INFO, .infoText = infoText::SECTION,
                  .messages = messages::SERIAL_SECTION_UNLESS_DX))
QX_CONTEST(QX_CONTEST_PACC, 2900, CRulesPacc, "PACC contest", "PACC", "PACC",
           "Z", 59404, RDXC, QX_ADIF("PACC", "PACC", "PACC"),
           QX_LOG(.setup = setup::PACC, .trackers = trackers::ZONE_CALL_AREA_UNLESS_DX, .layout = layout::MIXED_DX,
                  .status = status::PACC, .exchange = exchange::PACC, .guess = guess::HOME_DATABASE,
                  .callCheck = callCheck::CALL_AREA_UNLESS_DX, .messages = messages::PROVINCE_OR_SERIAL))
QX_CONTEST(QX_CONTEST_KING_OF_SPAIN, 1200, CRulesKingOfSpain, "King of Spain contest", "King of Spain", "EA-MAJESTAD-",
           "Z", 59403, REF, QX_ADIF("EA-MAJESTAD-CW", "EA-MAJESTAD-SSB", nullptr),
           QX_LOG(.setup = setup::KING_OF_SPAIN, .serials = serials::KING_OF_SPAIN, .trackers = trackers::ZONE,
                  .layout = layout::M_IF_DX, .exchange = exchange::COUNTRY_SERIAL, .guess = guess::HOME_DATABASE,
                  .messages = messages::PROVINCE_OR_SERIAL))
QX_CONTEST(QX_CONTEST_UFT_HF, 3200, CRulesUftHf, "UFT HF contest", "UFT HF", "UFT",
           "Z", 59465, UFT, QX_NO_ADIF,
           QX_LOG(.setup = setup::UFT_HF, .trackers = trackers::ZONE, .layout = layout::E, .exchange = exchange::UFT,
                  .guess = guess::UFT, .messages = messages::MEMBER_OR_NM))
QX_CONTEST(QX_CONTEST_SPDXC, 600, CRulesSpdxc, "SP DX contest", "SP DX", "SPDX",
           "Z", 59441, REF, QX_ADIF("SPDXCONTEST", "SPDXCONTEST", "SP-DX-RTTY"),
           QX_LOG(.setup = setup::REF_HF, .trackers = trackers::ZONE, .layout = layout::MIXED_DX,
                  .status = status::SPDX, .exchange = exchange::COUNTRY_SERIAL, .guess = guess::HOME_DATABASE,
                  .messages = messages::PROVINCE_OR_SERIAL))
QX_CONTEST(QX_CONTEST_OKOMDXC, 2300, CRulesOkOmDx, "OK/OM DX contest", "OK/OM DX", "OK-OM-DX",
           "Z", 59440, REF, QX_ADIF("OK-OM-DX", "OK-OM-DX", "OK-OM-DX"),
           QX_LOG(.setup = setup::OKOMDXC, .serials = serials::OKOMDXC, .trackers = trackers::ZONE,
                  .layout = layout::M_IF_DX, .status = status::OKOM, .exchange = exchange::SERIAL_UNLESS_HOME,
                  .guess = guess::HOME_DATABASE, .messages = messages::DISTRICT_OR_SERIAL))
QX_CONTEST(QX_CONTEST_OK1WC_MEMORIAL, 2408, CRulesOk1wcMemorial, "OK1WC Memorial", "OK1WC", "OK1WC",
           "Z", 59408, WPX, QX_NO_ADIF,
           QX_LOG(.setup = setup::NRAU_BALTIC, .trackers = trackers::ZONE, .layout = layout::M,
                  .status = status::OK1WC, .exchange = exchange::SERIAL, .messages = messages::SERIAL))
QX_CONTEST(QX_CONTEST_HA_DX, 3400, CRulesHaDx, "HA DX contest", "HA DX", "HA-DX",
           "Z", 59442, RDXC, QX_ADIF("HA-DX", "HA-DX", "HA-DX"),
           QX_LOG(.setup = setup::REF_HF, .trackers = trackers::ZONE, .layout = layout::MIXED_DX,
                  .exchange = exchange::SERIAL_UNLESS_HOME, .guess = guess::HOME_DATABASE,
                  .messages = messages::COUNTY_OR_SERIAL))
QX_CONTEST(QX_CONTEST_SMMC, 3401, CRulesSamuelMorseMemorial, "Samuel Morse Memorial", "SMMC", "SMMC",
           "Z", 59409, CQWW, QX_NO_ADIF,
           QX_LOG(.setup = setup::SMMC, .usDatabase = usDatabase::KIND2, .layout = layout::E,
                  .exchange = exchange::ZONE, .guess = guess::ITU_ZONE))
QX_CONTEST(QX_CONTEST_LZDX, 2500, CRulesLzDx, "LZ DX contest", "LZ DX", "LZ-DX",
           "Z", 59443, SECTION, QX_ADIF("LZ DX", "LZ DX", "LZ DX"),
           QX_LOG(.setup = setup::YOTA, .trackers = trackers::ZONE, .layout = layout::F_IF_MIXED,
                  .exchange = exchange::LZ_DX, .guess = guess::LZ_DX, .messages = messages::DISTRICT_OR_ZONE))
QX_CONTEST(QX_CONTEST_YODXC, 1500, CRulesYodxc, "YO DX contest", "YO DX", "YO-DX-HF",
           "Z", 59444, REF, QX_ADIF("YOHFDX", "YOHFDX", "YOHFDX"),
           QX_LOG(.setup = setup::REF_HF, .trackers = trackers::ZONE, .layout = layout::MIXED_DX,
                  .status = status::YODX, .exchange = exchange::COUNTRY_SERIAL, .guess = guess::HOME_DATABASE,
                  .messages = messages::COUNTY_OR_SERIAL))
QX_CONTEST(QX_CONTEST_YUDXC, 800, CRulesYudxc, "YU DX contest", "YU DX", "YUDX",
           "Z", 59445, WPX, QX_ADIF("YUDXC", "YUDXC", "YUDXC"),
           QX_LOG(.setup = setup::REF_HF, .trackers = trackers::ZONE, .layout = layout::MIXED_DX,
                  .exchange = exchange::COUNTRY_SERIAL, .guess = guess::HOME_DATABASE,
                  .messages = messages::COUNTY_OR_SERIAL))
QX_CONTEST(QX_CONTEST_CROATIAN_CW, 2600, CRulesCroatianCw, "Croatian CW contest", "Croatian CW", "9A-CW",
           "Z", 59408, SERIAL, QX_NO_ADIF,
           QX_LOG(.setup = setup::EU_SPRINT, .layout = layout::M, .exchange = exchange::SERIAL,
                  .messages = messages::SERIAL))
QX_CONTEST(QX_CONTEST_CROATIAN_DX, 2601, CRulesCroatianDx, "Croatian DX contest", "Croatian DX", "9A-DX",
           "Z", 59446, CQWW, QX_NO_ADIF,
           QX_LOG(.setup = setup::CROATIAN_DX, .trackers = trackers::ZONE, .layout = layout::F_IF_MIXED,
                  .status = status::REF, .guess = guess::CROATIAN_DX, .messages = messages::COUNTY_OR_ZONE))
QX_CONTEST(QX_CONTEST_BALTIC, 1100, CRulesBaltic, "Baltic contest", "Baltic", "BALTIC-CONTEST",
           "Z", 59390, SERIAL, QX_NO_ADIF,
           QX_LOG(.setup = setup::BALTIC, .layout = layout::P, .status = status::NONE, .exchange = exchange::SERIAL,
                  .callCheck = callCheck::NONE, .messages = messages::SERIAL))
QX_CONTEST(QX_CONTEST_NRAU_BALTIC, 1901, CRulesNrauBaltic, "NRAU Baltic contest", "NRAU Baltic", "NRAU-BALTIC-",
           "Z", 59450, NRAU, QX_ADIF("NRAU-BALTIC-CW", "NRAU-BALTIC-SSB", nullptr),
           QX_LOG(.setup = setup::NRAU_BALTIC, .trackers = trackers::ZONE, .layout = layout::N_INFO2,
                  .exchange = exchange::SERIAL, .guess = guess::HOME_DATABASE,
                  .guessInto = guessInto::INFO_CHECKED_BY_RCVD, .messages = messages::SERIAL_PROVINCE))
QX_CONTEST(QX_CONTEST_SAC, 1900, CRulesSac, "Scandinavian Activity Contest", "SAC", "SAC-",
           "Z", 59390, SERIAL, QX_ADIF("SAC-CW", "SAC-SSB", nullptr),
           QX_LOG(.setup = setup::OCDXC, .trackers = trackers::PREFIX_WHEN_DX, .layout = layout::M,
                  .status = status::PREFIX_IF_DX, .exchange = exchange::SERIAL,
                  .callCheck = callCheck::PREFIX_WHEN_DX, .messages = messages::SERIAL))
QX_CONTEST(QX_CONTEST_IARU_FD_R1_GENERIC, 3100, CRulesIaruFdR1, "IARU Region 1 Field Day", "IARU R1 FD", "IARU-R1-FD-",
           "Z", 59405, SERIAL, QX_NO_ADIF,
           QX_LOG(.setup = setup::IARU_FD_R1_GENERIC, .layout = layout::M, .exchange = exchange::SERIAL,
                  .messages = messages::SERIAL))
QX_CONTEST(QX_CONTEST_IARU_FD_R1_DARC, 3101, CRulesIaruFdR1Darc, "IARU Region 1 Field Day (DARC)", "IARU R1 FD DARC", "DARC-FD-",
           "Z", 59405, SERIAL, QX_ADIF("IARU-FIELD-DAY", "IARU-FIELD-DAY", "IARU-FIELD-DAY"),
           QX_LOG(.setup = setup::IARU_FD_R1_GENERIC, .layout = layout::M, .exchange = exchange::SERIAL,
                  .messages = messages::SERIAL))
QX_CONTEST(QX_CONTEST_IARU_FD_R1_RSGB, 3102, CRulesIaruFdR1Rsgb, "IARU Region 1 Field Day (RSGB)", "IARU R1 FD RSGB",
           QX_LOG_BY_MODE("RSGB-NFD", "RSGB-SSB-FD"),
           "Z", 59405, SERIAL, QX_ADIF("RSGB-NFD", "RSGB-SSB-FD", nullptr),
           QX_LOG(.setup = setup::IARU_FD_R1_GENERIC, .layout = layout::M, .exchange = exchange::SERIAL,
                  .messages = messages::SERIAL))

QX_CONTEST_HEADING("--- V/UHF contests ---")
QX_CONTEST(QX_CONTEST_IARU_VHF, 1, CRulesIaruVhf, "IARU Region 1 VHF", "IARU VHF", "IARU-R1-VHF",
           "ZG", 59322, VHF, QX_NO_ADIF,
           QX_LOG(.setup = setup::IARU_VHF, .trackers = trackers::DISTANCE, .layout = layout::VHF,
                  .editest = editest::IARU_VHF))
QX_CONTEST(QX_CONTEST_IARU_UHF, 2, CRulesIaruUhf, "IARU Region 1 UHF", "IARU UHF", "IARU-R1-UHF",
           "ZG", 59322, VHF, QX_NO_ADIF,
           QX_LOG(.setup = setup::IARU_VHF, .trackers = trackers::DISTANCE, .layout = layout::VHF,
                  .editest = editest::IARU_UHF))
QX_CONTEST(QX_CONTEST_IARU_CW, 3, CRulesIaruCw, "IARU Region 1 V/UHF CW", "IARU CW", "IARU-R1-VHF-CW",
           "ZG", 59322, VHF, QX_NO_ADIF,
           QX_LOG(.setup = setup::IARU_VHF, .trackers = trackers::DISTANCE, .layout = layout::VHF,
                  .editest = editest::IARU_CW))
QX_CONTEST(QX_CONTEST_IARU_R1_50MHZ, 5, CRulesIaru50MHz, "IARU Region 1 50 MHz", "IARU 50 MHz", "IARU-R1-50",
           "ZG", 59322, VHF, QX_NO_ADIF,
           QX_LOG(.setup = setup::IARU_VHF, .trackers = trackers::DISTANCE, .layout = layout::VHF))
QX_CONTEST(QX_CONTEST_REF_THF, 10, CRulesRefThf, "REF V/UHF contest", "REF THF", "REF-THF",
           "SG", 59323, VHF, QX_NO_ADIF,
           QX_LOG(.setup = setup::IARU_VHF, .trackers = trackers::DISTANCE, .layout = layout::VHF,
                  .editest = editest::REF_THF))
QX_CONTEST(QX_CONTEST_REF_DDFM_50MHZ, 11, CRulesRefDdfm50MHz, "REF DDFM 50 MHz", "REF DDFM 50", "REF-DDFM-50",
           "ZG", 59324, VHF, QX_NO_ADIF,
           QX_LOG(.setup = setup::REF_DDFM_50MHZ, .trackers = trackers::DISTANCE_ZONE, .layout = layout::VHF,
                  .status = status::REF_DDFM, .exchange = exchange::REF_DDFM, .messages = messages::REF_DDFM))
QX_CONTEST(QX_CONTEST_THF_EU, 20, CRulesVhfEu, "European V/UHF", "EU V/UHF", "EU-VHF",
           "SG", 59323, VHF, QX_NO_ADIF,
           QX_LOG(.setup = setup::IARU_VHF, .trackers = trackers::DISTANCE, .layout = layout::VHF,
                  .messages = messages::THF_EU, .editest = editest::THF_EU))
QX_CONTEST(QX_CONTEST_THF_EU_50_70, 21, CRulesVhfEu5070, "European V/UHF with 50 and 70 MHz", "EU V/UHF 50/70", "EU-VHF",
           "SG", 59323, VHF, QX_NO_ADIF,
           QX_LOG(.setup = setup::IARU_VHF, .trackers = trackers::DISTANCE, .layout = layout::VHF,
                  .messages = messages::THF_EU))
QX_CONTEST(QX_CONTEST_THF_EU_GRIDSQUARE, 30, CRulesVhfEuGridsquare, "European V/UHF, grid squares", "EU V/UHF grid", "EU-VHF-GRID",
           "SG", 59323, VHF, QX_NO_ADIF,
           QX_LOG(.setup = setup::IARU_VHF, .trackers = trackers::DISTANCE, .layout = layout::VHF,
                  .messages = messages::THF_EU, .editest = editest::THF_EU_GRIDSQUARE))
QX_CONTEST(QX_CONTEST_THF_EU_GRIDSQUARE_50_70, 31, CRulesVhfEuGridsquare5070, "European V/UHF, grid squares, 50 and 70 MHz", "EU V/UHF grid 50/70", "EU-VHF-GRID",
           "SG", 59323, VHF, QX_NO_ADIF,
           QX_LOG(.setup = setup::IARU_VHF, .trackers = trackers::DISTANCE, .layout = layout::VHF,
                  .messages = messages::THF_EU))
QX_CONTEST(QX_CONTEST_THF_EU_GRIDSQUARE_NO_DIST, 32, CRulesVhfEuGridsquareNoDist, "European V/UHF, grid squares, no distance", "EU V/UHF grid no dist", "EU-VHF-GRID",
           "SG", 59323, VHF, QX_NO_ADIF,
           QX_LOG(.setup = setup::IARU_VHF, .trackers = trackers::DISTANCE, .layout = layout::VHF,
                  .messages = messages::THF_EU))
QX_CONTEST(QX_CONTEST_THF_EU_GRIDSQUARE_NO_DIST_50_70, 33, CRulesVhfEuGridsquareNoDist5070, "European V/UHF, grid squares, no distance, 50 and 70 MHz", "EU V/UHF grid no dist 50/70", "EU-VHF-GRID",
           "SG", 59323, VHF, QX_NO_ADIF,
           QX_LOG(.setup = setup::IARU_VHF, .trackers = trackers::DISTANCE, .layout = layout::VHF,
                  .messages = messages::THF_EU))
QX_CONTEST(QX_CONTEST_HELVETIA_VHF, 3001, CRulesHelvetiaVhf, "Helvetia V/UHF contest", "Helvetia VHF", "HELVETIA-VHF",
           "ZG", 59327, VHF, QX_NO_ADIF,
           QX_LOG(.setup = setup::HELVETIA_VHF, .trackers = trackers::DISTANCE_ZONE, .layout = layout::HELVETIA_VHF,
                  .status = status::HELVETIA_VHF, .checks = checks::HB_INFO, .infoText = infoText::CANTON,
                  .messages = messages::HELVETIA_VHF))
QX_CONTEST(QX_CONTEST_NAC, 1902, CRulesNac, "Nordic Activity Contest", "NAC", "NAC",
           "G", 59326, NAC, QX_NO_ADIF,
           QX_LOG(.setup = setup::NAC, .trackers = trackers::DISTANCE, .layout = layout::NAC))
QX_CONTEST(QX_CONTEST_NAC_10, 1904, CRulesNac10, "Nordic Activity Contest 10 m", "NAC 10", "NAC",
           "G", 59326, NAC, QX_NO_ADIF,
           QX_LOG(.setup = setup::NAC_10, .trackers = trackers::DISTANCE, .layout = layout::NAC,
                  .messages = messages::NAC_10))
QX_CONTEST(QX_CONTEST_BALTIC_OPEN_VUSHF, 1905, CRulesBalticOpenVUSHF, "Baltic Open V/U/SHF", "Baltic Open", "BALTIC-OPEN",
           "ZG", 59322, NONE, QX_NO_ADIF,
           QX_LOG(.setup = setup::IARU_VHF, .trackers = trackers::DISTANCE, .layout = layout::VHF))
QX_CONTEST(QX_CONTEST_ARRL_VHF_JAN, 131, CRulesArrlVhfJan, "ARRL January VHF", "ARRL VHF Jan", "ARRL-VHF-JAN",
           "G", 59467, ARRLVHF, QX_ADIF("ARRL-VHF-JAN", "ARRL-VHF-JAN", "ARRL-VHF-JAN"),
           QX_LOG(.setup = setup::ARRL_UHF_AUG, .trackers = trackers::DISTANCE, .layout = layout::X))
QX_CONTEST(QX_CONTEST_ARRL_VHF_JUN, 132, CRulesArrlVhfJun, "ARRL June VHF", "ARRL VHF Jun", "ARRL-VHF-JUN",
           "G", 59467, ARRLVHF, QX_ADIF("ARRL-VHF-JUN", "ARRL-VHF-JUN", "ARRL-VHF-JUN"),
           QX_LOG(.setup = setup::ARRL_UHF_AUG, .trackers = trackers::DISTANCE, .layout = layout::X))
QX_CONTEST(QX_CONTEST_ARRL_VHF_SEP, 133, CRulesArrlVhfSep, "ARRL September VHF", "ARRL VHF Sep", "ARRL-VHF-SEP",
           "G", 59467, ARRLVHF, QX_ADIF("ARRL-VHF-SEP", "ARRL-VHF-SEP", "ARRL-VHF-SEP"),
           QX_LOG(.setup = setup::ARRL_UHF_AUG, .trackers = trackers::DISTANCE, .layout = layout::X))
QX_CONTEST(QX_CONTEST_ARRL_UHF_AUG, 130, CRulesArrlUhfAug, "ARRL August UHF", "ARRL UHF Aug", "ARRL-UHF-AUG",
           "G", 59467, ARRLVHF, QX_ADIF("ARRL-UHF-AUG", "ARRL-UHF-AUG", "ARRL-UHF-AUG"),
           QX_LOG(.setup = setup::ARRL_UHF_AUG, .trackers = trackers::DISTANCE, .layout = layout::X))
QX_CONTEST(QX_CONTEST_CQWW_VHF, 250, CRulesCqwwVhf, "CQ World Wide VHF", "CQ WW VHF", "CQ-VHF",
           "G", 59467, ARRLVHF, QX_ADIF("CQ-VHF", "CQ-VHF", "CQ-VHF"),
           QX_LOG(.setup = setup::ARRL_UHF_AUG, .trackers = trackers::DISTANCE, .layout = layout::X,
                  .messages = messages::GRIDFIELD))

// What the station sends as its exchange (the "?" beside it in the contest settings).
QX_CONTEST_EXPLANATION(59300, "Send your CQ zone (1 to 40), for example 14.\nIn RTTY, stations in the USA and Canada also send their state or province: enter it in the Exchange's second box; "
    "other stations leave that box empty (the log files write DX for them).")
QX_CONTEST_EXPLANATION(59301, "Send your CQ zone (1 to 40), for example 11.")
QX_CONTEST_EXPLANATION(59302, "A serial number is sent after the report (001, 002 ...): enter 001.")
QX_CONTEST_EXPLANATION(59303, "Send your continent (SA, NA, EU, AF, AS or OC), followed by M, Q or Y when the contest rules give "
    "you that letter, for example SAM.")
QX_CONTEST_EXPLANATION(59304, "A serial number is sent after the report (001, 002 ...): enter 001.")
QX_CONTEST_EXPLANATION(59305, "Send your CQ zone (1 to 40), for example 11.")
QX_CONTEST_EXPLANATION(59306, "Send your ITU zone (1 to 90), for example 27.\nHeadquarters stations of IARU member societies send "
    "their society's abbreviation instead, for example DARC.")
QX_CONTEST_EXPLANATION(59307, "Send your ITU zone (1 to 90), for example 29.\nTeam stations send their team's word (three letters "
    "or more) instead.")
QX_CONTEST_EXPLANATION(59308, "A serial number is sent after the report (001, 002 ...): enter 001.")
QX_CONTEST_EXPLANATION(59309, "Stations in the USA and Canada send their state or province, for example CT or ON.\nOther stations "
    "send their transmitter power, written in the Power box (for example 100 or KW): enter DX here.")
QX_CONTEST_EXPLANATION(59310, "Stations in the USA and Canada send their state or province, stations in Mexico their state.\n"
    "Other stations send a serial number after the report: enter 001.")
QX_CONTEST_EXPLANATION(59311, "Stations in the USA and Canada send their ARRL or RAC section, for example CT.\nOther stations send "
    "the report only: enter DX.")
QX_CONTEST_EXPLANATION(59312, "Send your ARRL or RAC section, for example CT: enter it in the Exchange box. Your check, the last two digits of the year you were first licensed (for example "
    "72), goes in the License year box.\nThe serial number is sent by the program, and the precedence follows from your category and power class: Q QRP, A low power, B high power, U single "
    "operator assisted, M several operators, S school club.")
QX_CONTEST_EXPLANATION(59313, "Send your ARRL or RAC section, for example EMA; your class (number of transmitters and letter, "
    "for example 2A) is set in the Field Day settings.\nStations outside the USA and Canada send DX.")
QX_CONTEST_EXPLANATION(59314, "Stations in the USA and Canada send their state or province, for example CT or ON.\nOther "
    "stations (and KH6/KL7 stations that choose to) send a serial number: enter DX.")
QX_CONTEST_EXPLANATION(59315, "Send your first name, for example BOB, entered in the Op. name box, and your state, province or DXCC prefix, for example CT, entered in the Exchange box; North "
    "American stations outside the USA and Canada send their DXCC prefix, for example XE.")
QX_CONTEST_EXPLANATION(59316, "Send your first name, for example BOB, entered in the Op. name box, and your state, province or country, for example CT or DX, entered in the Exchange box; the "
    "serial number is sent by the program.")
QX_CONTEST_EXPLANATION(59317, "Send your first name, for example BOB, entered in the Op. name box, and your state, province (MAR for the Maritimes) or DX, entered in the Exchange box; the "
    "serial number is sent by the program.")
QX_CONTEST_EXPLANATION(59318, "Canadian stations send their province or territory, for example ON; RAC official stations send "
    "RAC.\nOther stations send a serial number: enter 001.")
QX_CONTEST_EXPLANATION(59319, "Stations in the USA and Canada send their state or province, for example CT or ON.\nOther "
    "stations send the report only: enter DX.")
QX_CONTEST_EXPLANATION(59320, "Stations in the USA and Canada send their state or province, for example CT or ON.\nOther "
    "stations send their DXCC prefix, for example DL.")
QX_CONTEST_EXPLANATION(59321, "Stations in Texas send their county (three letters, for example BRA).\nOther stations send "
    "their state or province, for example CT, or DX.")
QX_CONTEST_EXPLANATION(59350, "Stations on an island send their IOTA reference, for example EU-005; stations elsewhere send "
    "DX.\nThe serial number is sent by the program.")
QX_CONTEST_EXPLANATION(59351, "Send your age, for example 45.")
QX_CONTEST_EXPLANATION(59352, "Stations in Japan send their prefecture number (01 to 50), for example 13.\nOther stations send "
    "their CQ zone, for example 14.")
QX_CONTEST_EXPLANATION(59353, "Stations in Japan send their district (two letters), for example TK.\nOther stations send their "
    "CQ zone, for example 14.")
QX_CONTEST_EXPLANATION(59354, "Send your age, for example 45.")
QX_CONTEST_EXPLANATION(59355, "Send your age, for example 16.")
QX_CONTEST_EXPLANATION(59356, "Send the report and a serial number, for example 599 001: the serial number is sent by the "
    "program.")
QX_CONTEST_EXPLANATION(59357, "Send the report and a serial number, for example 599 001: the serial number is sent by the "
    "program.")
QX_CONTEST_EXPLANATION(59358, "Stations in China send their province (two letters), for example BJ.\nOther stations send a "
    "serial number: enter 001.")
QX_CONTEST_EXPLANATION(59359, "Irish stations send their county (three letters, for example DUB), logged in the information "
    "field.\nOther stations send a serial number: enter 001.")
QX_CONTEST_EXPLANATION(59360, "Brazilian stations send their state (two letters), for example SP.\nOther stations send their "
    "continent, for example EU.")
QX_CONTEST_EXPLANATION(59380, "Italian stations send their province (two letters), for example MI.\nOther stations send a "
    "serial number: enter 001.")
QX_CONTEST_EXPLANATION(59381, "Italian stations send their ARI section as the section list writes it, for example MI.")
QX_CONTEST_EXPLANATION(59382, "Italian stations send their province (two letters), for example RM.")
QX_CONTEST_EXPLANATION(59383, "German stations send their DOK, for example F12.\nOther stations send a serial number: enter 001.")
QX_CONTEST_EXPLANATION(59384, "German stations send their DOK (for example F12), or NM without one.\nOther stations send a serial "
    "number: enter 001.")
QX_CONTEST_EXPLANATION(59385, "Send a serial number: enter 001; German stations also send their DOK, logged in the information "
    "field.\nA German station taking part as a DX station enters DX.")
QX_CONTEST_EXPLANATION(59386, "Send a serial number: enter 001; stations of the H, S and W districts also send their DOK, logged "
    "in the information field.")
QX_CONTEST_EXPLANATION(59387, "Send a serial number; AGCW members also send their member number, logged in the information "
    "field.\nEnter your member number, or DX when you are not a member.")
QX_CONTEST_EXPLANATION(59388, "German stations send their district (the letters of the car registration), for example HH.\n"
    "Other stations send DX.")
QX_CONTEST_EXPLANATION(59389, "UK stations send the report, a serial number and their district code, for example SK.\nOther "
    "stations send the report and a serial number: enter 001.")
QX_CONTEST_EXPLANATION(59390, "Send the report and a serial number: enter 001.")
QX_CONTEST_EXPLANATION(59391, "Send the report and a serial number: enter 001; headquarters stations send HQ.")
QX_CONTEST_EXPLANATION(59392, "UK and Irish stations send the report, a serial number and their district code, for example SK "
    "or DU.\nOther stations send the report and a serial number: enter 001.")
QX_CONTEST_EXPLANATION(59322, "Send the report, a serial number starting at 001 and your six-character locator, for example JO89KJ, entered in the Grid Square box.")
QX_CONTEST_EXPLANATION(59323, "Send the report, a serial number starting at 001 and your six-character locator, for example JN18EU, entered in the Grid Square box.\nLeave the exchange empty "
    "to send serial numbers; a station that sends a fixed exchange instead enters it here.")
QX_CONTEST_EXPLANATION(59324, "French stations send the report, their department (for example 75 or 2A) and their locator (the Grid Square box).\nOther stations send a serial number starting "
    "at 001 instead of the department.")
QX_CONTEST_EXPLANATION(59326, "Send the report and your six-character locator, for example JO89KJ, entered in the Grid Square "
    "box; no serial number.")
QX_CONTEST_EXPLANATION(59327, "Send the report, a serial number starting at 001 and your locator (the Grid Square box).\nSwiss stations also send their canton, for example BE.")
QX_CONTEST_EXPLANATION(59329, "Send the report and your four-character locator, for example KO85.\nRussian stations also send "
    "their oblast, for example MO.")
QX_CONTEST_EXPLANATION(59400, "French stations (France and the overseas departments and territories) send their department, for "
    "example 75, 2A or FM.\nOther stations send a serial number: enter 001.")
QX_CONTEST_EXPLANATION(59401, "Swiss stations send their canton (two letters), for example BE.\nOther stations send a serial "
    "number: enter 001.")
QX_CONTEST_EXPLANATION(59402, "Belgian stations send their UBA section (three letters, for example ATH), logged in the "
    "information field.\nOther stations send a serial number: enter 001.")
QX_CONTEST_EXPLANATION(59403, "Spanish stations send their province, for example M, B or GC (SMR for the society's stations)."
    "\nOther stations send a serial number: enter 001.")
QX_CONTEST_EXPLANATION(59404, "Dutch stations send their province (two letters), for example NH.\nOther stations send a serial "
    "number: enter 001.")
QX_CONTEST_EXPLANATION(59405, "A serial number is sent after the report (001, 002 ...): enter 001.\nPortable stations sign "
    "/P, /M, /MM or /AM after their call.")
QX_CONTEST_EXPLANATION(59406, "Send your four-character locator square, for example JN18: the first four characters of the locator in the Grid Square box.")
QX_CONTEST_EXPLANATION(59407, "Send the two-digit year of your first QSO with the station the memorial honours, for example 95.")
QX_CONTEST_EXPLANATION(59408, "A serial number is sent after the report (001, 002 ...): enter 001.")
QX_CONTEST_EXPLANATION(59409, "Send your ITU zone (1 to 90), for example 27.")
QX_CONTEST_EXPLANATION(59440, "Czech and Slovak stations send their district (three letters), for example APA.\nOther stations "
    "send a serial number: enter 001.")
QX_CONTEST_EXPLANATION(59441, "Polish stations send their province (one letter), for example B.\nOther stations send a serial "
    "number: enter 001.")
QX_CONTEST_EXPLANATION(59442, "Hungarian stations send their county (two letters), for example BP.\nOther stations send a serial "
    "number: enter 001.")
QX_CONTEST_EXPLANATION(59443, "Bulgarian stations send their district (two letters), for example SO.\nOther stations send their "
    "ITU zone, for example 28.")
QX_CONTEST_EXPLANATION(59444, "Romanian stations send their county (two letters), for example BU.\nOther stations send a serial "
    "number: enter 001.")
QX_CONTEST_EXPLANATION(59445, "Serbian stations send their district (three letters), for example BGD.\nOther stations send a "
    "serial number: enter 001.")
QX_CONTEST_EXPLANATION(59446, "Croatian stations send their county (two letters), for example ZG.\nOther stations send their ITU "
    "zone, for example 28.")
QX_CONTEST_EXPLANATION(59447, "Ukrainian stations send their oblast (two letters), for example KI.\nOther stations send a serial "
    "number: enter 001.")
QX_CONTEST_EXPLANATION(59450, "Send the report and a serial number with your province (two letters, for example HA): enter "
    "the province.\nThe province of each station worked is logged in the information field.")
QX_CONTEST_EXPLANATION(59451, "Russian stations send their oblast (two letters), for example MA.\nOther stations send a serial "
    "number: enter 001.")
QX_CONTEST_EXPLANATION(59452, "Russian stations send their RDA district, for example MO-01.\nOther stations send a serial "
    "number: enter 001.")
QX_CONTEST_EXPLANATION(59453, "Stations in the CIS countries send their CIS area as the area list names it.\nOther stations "
    "send a serial number: enter 001.")
QX_CONTEST_EXPLANATION(59454, "Send a serial number and your position in whole degrees, latitude N or S and longitude O (east) "
    "or W, for example 55N37O: enter the position.\nThe position of each station worked is logged in "
    "the information field.")
QX_CONTEST_EXPLANATION(59460, "Stations in the European Union send their region, the country's two letters and two digits (for example DE05): enter it.\nOther stations send their ITU zone (1 "
    "to 90): enter it, for example 08.")
QX_CONTEST_EXPLANATION(59461, "Send a serial number and your name: enter your name, one word (for example HANS); the serial "
    "number is counted by the program.\nThe name of each station worked is logged in the information "
    "field.")
QX_CONTEST_EXPLANATION(59462, "Send the last two digits of the year you were first licensed, for example 85.")
QX_CONTEST_EXPLANATION(59463, "Send the year you were first licensed, in four digits (1930 to 2029), for example 1985.")
QX_CONTEST_EXPLANATION(59464, "Members send their FOC member number after the report, for example 1234. A station that is not a member types DX here "
    "and sends DX in place of a number. A QSO with a station that sends no number scores no points.")
QX_CONTEST_EXPLANATION(59465, "UFT members send their member number, for example 123; other stations send NM.")
QX_CONTEST_EXPLANATION(59466, "Send the report and your six-character locator, for example JN18EU, entered in the Grid Square box.")
QX_CONTEST_EXPLANATION(59467, "Send your grid square, the first four characters of your locator (for example FN31): enter your six-character locator in the Grid Square box, for example FN31PR.")
// clang-format on

#undef QX_CONTEST
#undef QX_CONTEST_UNPUBLISHED
#undef QX_CONTEST_HEADING
#undef QX_CONTEST_EXPLANATION
