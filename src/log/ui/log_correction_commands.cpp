/*
 * Runs the correction dialogs and turns their answers into calls on the log. The range commands
 * fill a structure from the dialog's members, converting values such as QSO numbers counted from
 * 1, and hand it over only after OK. The single-QSO commands start from the entry cursor and post
 * a refresh of the entry once the change was applied. The other functions register callbacks that
 * open a dialog on request, and menu entries that post a command id rather than call a correction
 * directly.
 */
#include "log/ui/log_correction_commands.h"

#include "foundation/frame_messages.h"
#include "foundation/frame_text_command_hooks.h"
#include "log/entry/entry_operations.h"
#include "log/operators.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/log_recount.h"
#include "log/qso_corrections.h"
#include "log/store/qso_record.h"
#include "log/ui/operator_login_dlg.h"
#include "log/ui/operator_replace_dlg.h"
#include "log/ui/qso_correction_dlgs.h"
#include "log/ui/time_shift_dlg.h"
#include "platform/post_queue.h"
#include "radio/radio_manager.h"

#include <QComboBox>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <cstring>

namespace {
constexpr int kMaskBits = 32;

// Packs a list of numbers into one bit each: {0, 3} gives 1 + 8 = 9, and an empty list gives 0.
// Values outside 0 to 31 are dropped, because shifting a 32-bit value by such an amount is
// undefined.
uint32_t maskOf(const std::vector<int>& values)
{
    uint32_t mask = 0;
    for (int v : values)
        if (v >= 0 && v < kMaskBits)
            mask |= 1u << v;
    return mask;
}

// Reads a fixed-size character array that may be filled to its last byte without a terminator;
// strnlen stops at the size.
std::string field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }
} // namespace

int LOG_replaceOperator(QWidget* parent)
{
    std::vector<int> bands, modes;
    COperatorReplaceDlg dialog(&bands, &modes, parent);
    if (dialog.DoModal() != 1)
        return 0;
    tagOPERATOR_CORRECTION c;
    // The combo's row decides, not its text: row 0 means any operator, row 1 the QSOs without one,
    // and later rows a callsign. For row 1 oldOperator stays at its default while anyOperator is
    // false.
    c.anyOperator = dialog.OldOperator()->currentIndex() == 0;
    // "Not specified" stands for the QSOs without an operator, and for clearing it.
    if (!c.anyOperator && dialog.OldOperator()->currentIndex() != 1)
        c.oldOperator = dialog.oldOperator;
    if (dialog.NewOperator()->currentIndex() != 0)
        c.newOperator = dialog.newOperator;
    // The dialog counts QSOs from 1 and the correction from 0, so 1 to 10 becomes 0 to 9.
    c.first = dialog.first - 1;
    c.last = dialog.last - 1;
    c.bandMask = maskOf(bands);
    c.modeMask = maskOf(modes);
    c.local = dialog.local;
    LOG_applyOperatorCorrection(c);
    return 1;
}

int LOG_shiftTimes(QWidget* parent)
{
    // Offers each station name once, in the order of its first appearance. QSOs with a zero time
    // add no name.
    std::vector<std::string> names, selected;
    for (int i = 0; i < LOG_getQsoCount(); ++i) {
        const tagQSO_v4& q = *LOG_getQso(i);
        const std::string name = field(q.szStationName, sizeof q.szStationName);
        if (q.lgmtTime != 0 && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    CTimeShiftDlg dialog(LOG_getQsoCount(), &names, &selected, parent);
    if (dialog.DoModal() != 1)
        return 0;
    tagTIME_SHIFT shift;
    // Each part is widened to 64 bits before it is multiplied, so a large day count cannot
    // overflow an int. One day, 2 hours, 3 minutes and 4 seconds make 86400 + 7200 + 180 + 4 =
    // 93784, negated below for direction 1.
    shift.seconds = int64_t(dialog.seconds) + 60 * int64_t(dialog.minutes) + 3600 * int64_t(dialog.hours) +
                    86400 * int64_t(dialog.days);
    if (dialog.direction == 1)
        shift.seconds = -shift.seconds;
    // For another range value first and last keep the structure's defaults.
    if (dialog.range == 1) {
        shift.first = dialog.first - 1;
        shift.last = dialog.last - 1;
    }
    if (dialog.stations == 1) {
        // Choice 1 limits the shift to the station named in the log header, or to an empty name
        // when there is no header. Choice 2 takes the names picked in the dialog; otherwise the
        // list stays empty.
        const tagLOG_HEADER* header = LOG_getHeader();
        shift.stations.push_back(header ? field(header->szStationName, sizeof header->szStationName) : std::string());
    } else if (dialog.stations == 2) {
        shift.stations = selected;
    }
    shift.local = dialog.local;
    shift.qtc = dialog.applyToQtc;
    LOG_applyTimeShift(shift);
    return 1;
}

int LOG_editQsoDateTime(QWidget* parent)
{
    // The QSO under the cursor, the one being entered included: its time and frequency
    // can be set before it is logged.
    const int index = LOG_getCursorIndex();
    const tagQSO_v4* current = index >= 0 ? LOG_getQso(index) : nullptr;
    if (!current)
        return 0;
    const tagQSO_v4 q = *current;
    // A QSO logged without a frequency shows what its radio's VFO reads now.
    const bool noFrequency = q.dwFrequency == 0;
    // Frequencies are held in tenths of a kHz: 140250 becomes 14025.0 kHz. The division by 10.0
    // keeps the last digit.
    const double khz = (noFrequency ? RADIO_getFrequency(q.byRadio) : q.dwFrequency) / 10.0;
    const double qsxKhz = noFrequency ? 0.0 : q.dwRxFrequency / 10.0;
    CSetQsoDateTimeDlg dialog(noFrequency, q.lgmtTime, khz, qsxKhz, field(q.szOperator, sizeof q.szOperator),
                              field(q.szStationName, sizeof q.szStationName), parent);
    if (dialog.DoModal() != 1)
        return 0;
    const int changed =
        LOG_applyQsoDateTime(index, dialog.time, dialog.frequencyKhz, dialog.qsx, dialog.qsxKhz, dialog.op);
    // Posted rather than called, so the refresh is handled from the message queue. It goes out
    // after OK even when nothing was changed.
    platform::postMessage(platform::WM_APP, QX_REFRESH_ENTRY, 0);
    return changed;
}

int LOG_editSerialNumberSent(QWidget* parent)
{
    const int index = LOG_getCursorIndex();
    const tagQSO_v4* q = LOG_getQso(index);
    if (!q)
        return 0;
    // A negative serial is raised to 0 before the cast; as unsigned, -1 would read 4294967295.
    CEditSerialNumberSentDlg dialog(unsigned(std::max(q->nSerialSent, 0)), parent);
    if (dialog.DoModal() != 1)
        return 0;
    const int changed = LOG_applySerialSent(index, int(dialog.serial));
    platform::postMessage(platform::WM_APP, QX_REFRESH_ENTRY, 0);
    return changed;
}

void LOG_installCorrectionDialogs(QWidget* parent)
{
    // The callbacks can outlive the widget. QPointer turns null when it is destroyed, and each
    // callback then refuses instead of opening a dialog over a dead parent.
    QPointer<QWidget> owner(parent);
    LOG_setGotoQsoAsker([owner](std::string& target) {
        if (!owner)
            return false;
        CGotoQsoDlg dialog(owner.data());
        if (dialog.DoModal() != 1)
            return false;
        target = dialog.target;
        return true;
    });
    // Three answers: -1 when there is no window left to ask over, 0 when the user cancelled, and 1
    // when power was filled in.
    LOG_setPowerAsker([owner](std::string& power) {
        if (!owner)
            return -1;
        CPowerDlg dialog(owner.data());
        if (dialog.exec() != QDialog::Accepted)
            return 0;
        power = dialog.power;
        return 1;
    });
}

void LOG_uninstallCorrectionDialogs()
{
    LOG_setGotoQsoAsker(nullptr);
    LOG_setPowerAsker(nullptr);
}

void LOG_installOperatorLoginDialog(QWidget* parent)
{
    QPointer<QWidget> owner(parent);
    // The two strings are written only after OK; on false the caller's values are untouched.
    OPERATOR_setLoginDialog([owner](std::string& callsign, std::string& nickname) {
        if (!owner)
            return false;
        COperatorLoginDlg dialog(owner.data());
        if (dialog.DoModal() != 1)
            return false;
        callsign = dialog.callsign;
        nickname = dialog.nickname;
        return true;
    });
}

void LOG_addCorrectionCommands(QMenu* menu)
{
    const std::pair<int, const char*> commands[] = {{33348, "Time shifting..."},
                                                    {33391, "Correcting Op. over a QSO range..."}};
    for (const auto& [id, text] : commands) {
        // The init-capture copies the id into the lambda, which runs long after this loop has
        // ended.
        QAction* action = menu->addAction(QString::fromLatin1(text), menu,
                                          [command = id] { platform::postMessage(QX_WM_COMMAND, uintptr_t(command)); });
        action->setObjectName(QStringLiteral("cmd%1").arg(id));
    }
    // The state is worked out each time the menu opens, so it follows the log without anyone
    // having to report changes. The action is found by the name given above, which must therefore
    // keep its "cmd" and id form.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        if (QAction* shift = menu->findChild<QAction*>(QStringLiteral("cmd33348")))
            shift->setEnabled(LOG_getQsoCount() > 0);
    });
}
