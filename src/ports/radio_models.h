// Every radio model of the program, one row each, in the order the interface setup lists
// them: the one place a model's facts are written. Each reader defines the macros of the
// rows it reads, includes this file, and gets them undefined again:
//
//   QX_RADIO_MODEL(ID, number, name, flags, traits, Class, place)
//     ID      the model's name in code (ports/radio_model_ids.h) and, as a constant, in
//             scripts
//     number  the model id as the settings store it and scripts see it
//     name    the model's text in the interface setup's list
//     flags   the port flags the interface setup reads
//     traits  what else the setup and the radio manager treat apart for the model
//             (RADIO_TRAIT_* of ports/radio_model_traits.h, which a reader of this column
//             includes first): RADIO_TRAIT_CIV for every Icom (the Ten-Tec Omni VI,
//             driven as one, has not), RADIO_TRAIT_SET_ADDRESS for a model driven by
//             CRadioIcomGeneric itself, RADIO_TRAIT_RIGCTLD for one driven by CRadioOmniRig;
//             the every-model test holds each to its class
//     Class   the driver, a class derived from CRadioGeneric (radio/drivers/, named in
//             radio/drivers/driver_classes.h); only the radio layer reads this column, so
//             the ports below it name the class without including it. The driver reports
//             the number as its model (GetModel), set by the maker, not by its constructor
//     place   the constant's place in the scripts' "Radio Types" list (from 1, after
//             QX_RADIO_UNKNOWN: that list keeps an order older than this one; a new model
//             takes the next free place), 0 for a model whose constant scripts do not get
//   QX_RADIO_MODEL_AS(ID, number, name, flags, traits, Class, place, as)
//     a row like QX_RADIO_MODEL for a model driven by another model's driver: its driver
//     reports the model `as` (an ID of another row) instead of its own number
//
// A reader that leaves QX_RADIO_MODEL_AS undefined reads those rows as QX_RADIO_MODEL;
// an undefined QX_RADIO_MODEL skips every row.
// No include guard: every reader includes it anew.

#ifndef QX_RADIO_MODEL
#define QX_RADIO_MODEL(...)
#endif
#ifndef QX_RADIO_MODEL_AS
#define QX_RADIO_MODEL_AS(ID, number, name, flags, traits, Class, place, as) QX_RADIO_MODEL(ID, number, name, flags, traits, Class, place)
#endif

// clang-format off
// No radio: the no-radio driver follows what the operator types.
QX_RADIO_MODEL(QX_RADIO_NONE,       0,      "---",              0x0000, 0,                    CRadioNone,          1)
QX_RADIO_MODEL(QX_RADIO_KENWOOD,    1,      "Kenwood (HF)",     0x58A4, 0,                    CRadioKenwood,       2)
QX_RADIO_MODEL(QX_RADIO_K2,         5000,   "Elecraft K2",      0x58A4, 0,                    CRadioElecraftK2,    77)
QX_RADIO_MODEL(QX_RADIO_K3,         5001,   "Elecraft K3",      0x5824, 0,                    CRadioElecraftK3,    78)
QX_RADIO_MODEL(QX_RADIO_K4,         5002,   "Elecraft K4",      0x5824, 0,                    CRadioElecraftK4,    79)
QX_RADIO_MODEL(QX_RADIO_IC275,      1275,   "IC-275",           0x1824, RADIO_TRAIT_CIV,      CRadioIc275,         27)
QX_RADIO_MODEL(QX_RADIO_IC475,      1475,   "IC-475",           0x7824, RADIO_TRAIT_CIV,      CRadioIc475,         28)
QX_RADIO_MODEL(QX_RADIO_IC703,      1703,   "IC-703",           0x1824, RADIO_TRAIT_CIV,      CRadioIc703,         3)
QX_RADIO_MODEL(QX_RADIO_IC705,      1705,   "IC-705",           0x9824, RADIO_TRAIT_CIV,      CRadioIc705,         4)
QX_RADIO_MODEL(QX_RADIO_IC706,      1706,   "IC-706",           0x1824, RADIO_TRAIT_CIV,      CRadioIc706,         5)
QX_RADIO_MODEL(QX_RADIO_IC706MkII,  17061,  "IC-706MkII",       0x9824, RADIO_TRAIT_CIV,      CRadioIc706MkII,     6)
QX_RADIO_MODEL(QX_RADIO_IC706MkIIG, 17062,  "IC-706MkII-G",     0x9824, RADIO_TRAIT_CIV,      CRadioIc706MkIIG,    7)
QX_RADIO_MODEL(QX_RADIO_IC718,      1718,   "IC-718",           0x9824, RADIO_TRAIT_CIV,      CRadioIc718,         8)
QX_RADIO_MODEL(QX_RADIO_IC725,      1725,   "IC-725",           0x7824, RADIO_TRAIT_CIV,      CRadioIc725,         9)
QX_RADIO_MODEL(QX_RADIO_IC728,      1728,   "IC-728",           0x7824, RADIO_TRAIT_CIV,      CRadioIc728,         10)
QX_RADIO_MODEL(QX_RADIO_IC729,      1729,   "IC-729",           0x7824, RADIO_TRAIT_CIV,      CRadioIc729,         11)
QX_RADIO_MODEL(QX_RADIO_IC735,      1735,   "IC-735",           0x7824, RADIO_TRAIT_CIV,      CRadioIc735,         12)
QX_RADIO_MODEL(QX_RADIO_IC736,      1736,   "IC-736",           0x7824, RADIO_TRAIT_CIV,      CRadioIc736,         13)
QX_RADIO_MODEL(QX_RADIO_IC737,      1737,   "IC-737",           0x7824, RADIO_TRAIT_CIV,      CRadioIc737,         15)
QX_RADIO_MODEL(QX_RADIO_IC738,      1738,   "IC-738",           0x7824, RADIO_TRAIT_CIV,      CRadioIc738,         14)
QX_RADIO_MODEL(QX_RADIO_IC746,      1746,   "IC-746",           0x9824, RADIO_TRAIT_CIV,      CRadioIc746,         16)
QX_RADIO_MODEL(QX_RADIO_IC746Pro,   17761,  "IC-746Pro",        0x9824, RADIO_TRAIT_CIV,      CRadioIc746Pro,      17)
QX_RADIO_MODEL(QX_RADIO_IC751,      1751,   "IC-751",           0x7824, RADIO_TRAIT_CIV,      CRadioIc751,         18)
QX_RADIO_MODEL(QX_RADIO_IC756,      1756,   "IC-756",           0x9824, RADIO_TRAIT_CIV,      CRadioIc756,         19)
QX_RADIO_MODEL(QX_RADIO_IC756Pro,   17561,  "IC-756Pro",        0x9824, RADIO_TRAIT_CIV,      CRadioIc756Pro,      20)
QX_RADIO_MODEL(QX_RADIO_IC756ProII, 17562,  "IC-756ProII",      0x9824, RADIO_TRAIT_CIV,      CRadioIc756ProII,    21)
QX_RADIO_MODEL(QX_RADIO_IC756ProIII,17563,  "IC-756ProIII",     0x9824, RADIO_TRAIT_CIV,      CRadioIc756ProIII,   22)
QX_RADIO_MODEL(QX_RADIO_IC761,      1761,   "IC-761",           0x7824, RADIO_TRAIT_CIV,      CRadioIc761,         23)
QX_RADIO_MODEL(QX_RADIO_IC765,      1765,   "IC-765",           0x7824, RADIO_TRAIT_CIV,      CRadioIc765,         24)
QX_RADIO_MODEL(QX_RADIO_IC775,      1775,   "IC-775",           0x9824, RADIO_TRAIT_CIV,      CRadioIc775,         25)
QX_RADIO_MODEL(QX_RADIO_IC781,      1781,   "IC-781",           0x7824, RADIO_TRAIT_CIV,      CRadioIc781,         26)
QX_RADIO_MODEL(QX_RADIO_IC910,      1910,   "IC-910",           0x9824, RADIO_TRAIT_CIV,      CRadioIc910,         30)
// The IC-970 is driven as the IC-910.
QX_RADIO_MODEL_AS(QX_RADIO_IC970,   1970,   "IC-970",           0x1824, RADIO_TRAIT_CIV,      CRadioIc910,         31, QX_RADIO_IC910)
QX_RADIO_MODEL(QX_RADIO_IC1275,     11275,  "IC-1275",          0x7824, RADIO_TRAIT_CIV,      CRadioIc1275,        29)
QX_RADIO_MODEL(QX_RADIO_IC7000,     17000,  "IC-7000",          0x9824, RADIO_TRAIT_CIV,      CRadioIc7000,        32)
QX_RADIO_MODEL(QX_RADIO_IC7100,     17100,  "IC-7100",          0x9824, RADIO_TRAIT_CIV,      CRadioIc7100,        33)
QX_RADIO_MODEL(QX_RADIO_IC7200,     17200,  "IC-7200",          0x9824, RADIO_TRAIT_CIV,      CRadioIc7200,        34)
QX_RADIO_MODEL(QX_RADIO_IC7300,     17300,  "IC-7300",          0x9824, RADIO_TRAIT_CIV,      CRadioIc7300,        35)
QX_RADIO_MODEL(QX_RADIO_IC7300MkII, 17301,  "IC-7300MKII",      0x9824, RADIO_TRAIT_CIV,      CRadioIc7300MkII,    36)
QX_RADIO_MODEL(QX_RADIO_IC7410,     17410,  "IC-7410",          0x9824, RADIO_TRAIT_CIV,      CRadioIc7410,        37)
QX_RADIO_MODEL(QX_RADIO_IC7600,     17600,  "IC-7600",          0x7824, RADIO_TRAIT_CIV,      CRadioIc7600,        38)
QX_RADIO_MODEL(QX_RADIO_IC7610,     17610,  "IC-7610",          0x7824, RADIO_TRAIT_CIV,      CRadioIc7610,        39)
QX_RADIO_MODEL(QX_RADIO_IC7700,     17700,  "IC-7700",          0x9824, RADIO_TRAIT_CIV,      CRadioIc7700,        40)
QX_RADIO_MODEL(QX_RADIO_IC7760,     17760,  "IC-7760",          0x9824, RADIO_TRAIT_CIV,      CRadioIc7760,        41)
QX_RADIO_MODEL(QX_RADIO_IC7800,     17800,  "IC-7800",          0x7824, RADIO_TRAIT_CIV,      CRadioIc7800,        42)
QX_RADIO_MODEL(QX_RADIO_IC7850,     17850,  "IC-7850/7851",     0x7824, RADIO_TRAIT_CIV,      CRadioIc7850,        43)
QX_RADIO_MODEL(QX_RADIO_IC9100,     19100,  "IC-9100",          0x9824, RADIO_TRAIT_CIV,      CRadioIc9100,        44)
QX_RADIO_MODEL(QX_RADIO_IC9700,     19700,  "IC-9700",          0x9824, RADIO_TRAIT_CIV,      CRadioIc9700,        45)
// Any Icom at the CI-V address the settings give (radio/radio_manager.cpp reads it).
QX_RADIO_MODEL(QX_RADIO_ICGENERIC,  1000,   "IC-Generic",       0x7824, RADIO_TRAIT_CIV | RADIO_TRAIT_SET_ADDRESS, CRadioIcomGeneric, 46)
QX_RADIO_MODEL(QX_RADIO_FT100,      2010,   "FT-100",           0x58A4, 0,                    CRadioFt100,         53)
QX_RADIO_MODEL(QX_RADIO_FT450,      2450,   "FT-450",           0x5880, 0,                    CRadioFt450,         67)
QX_RADIO_MODEL(QX_RADIO_FT757GXII,  207572, "FT-757GX II",      0x58A4, 0,                    CRadioFt757GxII,     60)
QX_RADIO_MODEL(QX_RADIO_FT817,      20817,  "FT-817",           0x58A4, 0,                    CRadioFt817,         58)
QX_RADIO_MODEL(QX_RADIO_FT847,      20847,  "FT-847",           0x58A4, 0,                    CRadioFt847,         54)
QX_RADIO_MODEL(QX_RADIO_FT857,      20857,  "FT-857",           0x5824, 0,                    CRadioFt857,         59)
QX_RADIO_MODEL(QX_RADIO_FT891,      20891,  "FT-891",           0x58A4, 0,                    CRadioFt891,         56)
QX_RADIO_MODEL(QX_RADIO_FT897,      20897,  "FT-897",           0x58A4, 0,                    CRadioFt897,         57)
QX_RADIO_MODEL(QX_RADIO_FT900,      2090,   "FT-900",           0x58A4, 0,                    CRadioFt900,         55)
QX_RADIO_MODEL(QX_RADIO_FT920,      2092,   "FT-920",           0x58A4, 0,                    CRadioFt920,         52)
QX_RADIO_MODEL(QX_RADIO_FT950,      2950,   "FT-950",           0x5880, 0,                    CRadioFt950,         68)
QX_RADIO_MODEL(QX_RADIO_FT990,      2099,   "FT-990",           0x58A4, 0,                    CRadioFt990,         50)
QX_RADIO_MODEL(QX_RADIO_FT991,      2991,   "FT-991",           0x58A4, 0,                    CRadioFt991,         51)
QX_RADIO_MODEL(QX_RADIO_FT1000,     2100,   "FT-1000",          0x58A4, 0,                    CRadioFt1000,        48)
QX_RADIO_MODEL(QX_RADIO_FT1000MP,   2110,   "FT-1000MP",        0x58A4, 0,                    CRadioFt1000mp,      47)
QX_RADIO_MODEL(QX_RADIO_FT2000,     2200,   "FT-2000",          0x5880, 0,                    CRadioFt2000,        49)
// The FTDX-10 is driven as the FTDX-101.
QX_RADIO_MODEL_AS(QX_RADIO_FTDX10,  210,    "FTDX-10",          0x58A0, 0,                    CRadioFtdx101,       61, QX_RADIO_FTDX101)
QX_RADIO_MODEL(QX_RADIO_FTDX101,    2101,   "FTDX-101",         0x58A0, 0,                    CRadioFtdx101,       62)
QX_RADIO_MODEL(QX_RADIO_FTDX1200,   2120,   "FTDX-1200",        0x58A0, 0,                    CRadioFtdx1200,      63)
QX_RADIO_MODEL(QX_RADIO_FTDX3000,   2300,   "FTDX-3000",        0x58A0, 0,                    CRadioFtdx3000,      64)
QX_RADIO_MODEL(QX_RADIO_FTDX5000,   2500,   "FTDX-5000",        0x58A0, 0,                    CRadioFtdx5000,      65)
QX_RADIO_MODEL(QX_RADIO_FTDX9000,   2900,   "FTDX-9000",        0x58A4, 0,                    CRadioFtdx9000,      66)
QX_RADIO_MODEL(QX_RADIO_FTX1,       2001,   "FTX-1",            0x58A4, 0,                    CRadioFtx1,          69)
QX_RADIO_MODEL(QX_RADIO_OMNIRIG,    6000,   "Hamlib rigctld",   0x58A4, RADIO_TRAIT_RIGCTLD,  CRadioOmniRig,       80)
QX_RADIO_MODEL(QX_RADIO_SDR1000,    4000,   "Flex SDR-1000",    0x7824, 0,                    CRadioFlexSdr1000,   75)
QX_RADIO_MODEL(QX_RADIO_FLEX_6000,  4001,   "Flex 6000 series", 0xF824, 0,                    CRadioFlex6000,      76)
QX_RADIO_MODEL(QX_RADIO_JUPITER,    3002,   "Tentec Jupiter",   0xD824, 0,                    CRadioTentecJupiter, 72)
QX_RADIO_MODEL(QX_RADIO_ORION,      3000,   "Tentec Orion",     0xD803, 0,                    CRadioTentecOrion,   70)
QX_RADIO_MODEL(QX_RADIO_ORION_II,   3004,   "Tentec Orion II",  0xD803, 0,                    CRadioTentecOrionII, 74)
QX_RADIO_MODEL(QX_RADIO_OMNI6,      3001,   "Tentec Omni VI",   0x7824, 0,                    CRadioTentecOmni6,   71)
QX_RADIO_MODEL(QX_RADIO_OMNI7,      3003,   "Tentec Omni VII",  0xD81B, 0,                    CRadioTentecOmni7,   73)
// The no-radio driver on a CAT port: the program still follows what the operator types
// and sends nothing.
QX_RADIO_MODEL_AS(QX_RADIO_DUMMY,   9999,   "Dummy",            0x7824, 0,                    CRadioNone,          81, QX_RADIO_NONE)
// clang-format on

#undef QX_RADIO_MODEL
#undef QX_RADIO_MODEL_AS
