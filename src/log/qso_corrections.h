// What the QSO correction dialogs check and apply: a QSO's date, time, frequencies and
// operator, the serial number sent, and the transmitting power an ARRL DX station abroad
// must state. The dialogs only move values in and out; these decide.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct tagLOG_HEADER;

// A refusal: the message to show and the control whose value is at fault (0: none).
struct tagCORRECTION_REFUSAL {
    int control = 0;
    std::string message;
    explicit operator bool() const { return !message.empty(); }
};

// The date/time dialog's values as typed (frequencies in kHz).
struct tagQSO_DATE_TIME {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    double frequencyKhz = 0;
    bool qsx = false;
    double qsxKhz = 0;
};

// The date/time dialog's controls, in the order their values are checked.
enum : int {
    IDC_QSODT_YEAR = 1062, IDC_QSODT_MONTH = 1063, IDC_QSODT_DAY = 1064, IDC_QSODT_HOUR = 1065,
    IDC_QSODT_MINUTE = 1066, IDC_QSODT_SECOND = 1067, IDC_QSODT_FREQUENCY = 1539, IDC_QSODT_QSX_FREQUENCY = 1540,
    IDC_SERIAL_SENT = 1195,
};

// The framework's refusal of a number outside its range, on the control at fault.
tagCORRECTION_REFUSAL LOG_rangeRefusal(int control, long low, long high);

// The fields of a QSO time; a time that is not positive is taken as now.
tagQSO_DATE_TIME LOG_splitQsoTime(int64_t time);
// The band index of a frequency in kHz as the dialog holds it (truncated to 100 Hz).
int LOG_bandOfKhz(double khz);
// Checks the values in the dialog's order: each field's range, the date itself, the
// frequency and the QSX frequency on the QSO's band (startBand). On success the time.
tagCORRECTION_REFUSAL LOG_checkQsoDateTime(const tagQSO_DATE_TIME& values, int startBand, int64_t* time);
// Writes the corrected values into logged QSO index through the change road (the other
// stations hear of it), or into the entry QSO in place when index is past the log's end:
// time and its "HH:MM", frequency, QSX frequency (0 without QSX) and operator. 0 when
// there is no such QSO.
int LOG_applyQsoDateTime(int index, int64_t time, double frequencyKhz, bool qsx, double qsxKhz,
                         const std::string& op);

// The serial number sent: 1 to 99,999.
tagCORRECTION_REFUSAL LOG_checkSerialSent(long value);
// Writes it into the QSO under the entry cursor: a logged one through the change road,
// the entry QSO in place. 0 when there is none.
int LOG_applySerialSent(int index, int serial);

// How the opening asks for the power: 1 with a text, 0 when the question was dismissed
// (it is asked again), -1 when nothing can ask (the opening goes on without it).
using LogPowerAsker = std::function<int(std::string& power)>;
void LOG_setPowerAsker(LogPowerAsker asker);
// An ARRL DX log of a station outside the home area needs its power stated: asks until a
// text is given and puts it into the header. 1 when it asked.
int LOG_askPowerIfNeeded(tagLOG_HEADER& header);
