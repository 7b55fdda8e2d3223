// Every information window, one row each in the order of its number (no include guard:
// each reader defines QX_WINDOW, includes the file and undefines it again):
//
//   QX_WINDOW(ID, number)
//     ID      the window's constant, the name scripts know it by too
//     number  its index: its refresh code, its script id and its layout slot in the log
//             header, so a new window takes the next number, last, and no number moves
//
// The readers: frame_messages.h (the constants and QX_WND_COUNT), scripting/script_constants.cpp
// (the scripts' constants). What each window is made with, where the Windows menu shows it and
// when it is refreshed stand in app/window_table.cpp, which the window-table tests hold to
// this list.
QX_WINDOW(QX_WND_SUMMARY, 0)
QX_WINDOW(QX_WND_GRIDSQUAREMAP, 1)
QX_WINDOW(QX_WND_CHECKPARTIAL, 2)
QX_WINDOW(QX_WND_RATESHEET, 3)
QX_WINDOW(QX_WND_CLOCK, 4)
QX_WINDOW(QX_WND_VUMETER, 5)
QX_WINDOW(QX_WND_RATE, 6)
QX_WINDOW(QX_WND_GAB, 7)
QX_WINDOW(QX_WND_MAP, 8)
QX_WINDOW(QX_WND_CHECKCOUNTRY, 9)
QX_WINDOW(QX_WND_ZONE, 10)
QX_WINDOW(QX_WND_MULT, 11)
QX_WINDOW(QX_WND_NP1, 12)
QX_WINDOW(QX_WND_RADIO1, 13)
QX_WINDOW(QX_WND_RADIO2, 14)
QX_WINDOW(QX_WND_PACKETCLUSTER, 15)
QX_WINDOW(QX_WND_DXCLUSTERANN, 16)
QX_WINDOW(QX_WND_SOLAR, 17)
QX_WINDOW(QX_WND_PARTNER, 18)
QX_WINDOW(QX_WND_STATUS, 19)
QX_WINDOW(QX_WND_SKED, 20)
QX_WINDOW(QX_WND_CHECKCALL, 21)
QX_WINDOW(QX_WND_SECONDARYRADIO, 22)
QX_WINDOW(QX_WND_RTTY1, 23)
QX_WINDOW(QX_WND_RTTY2, 24)
QX_WINDOW(QX_WND_QSYWIZARD, 25)
QX_WINDOW(QX_WND_EXTRAINFO, 26)
QX_WINDOW(QX_WND_ZONE2, 27)
QX_WINDOW(QX_WND_ROTATORS, 28)
QX_WINDOW(QX_WND_CONTESTRECORDER, 29)
QX_WINDOW(QX_WND_NCDXF, 30)
