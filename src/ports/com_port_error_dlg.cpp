/*
 * Turns a failed port opening into a message, advice and a choice. AskRetry() fills a dialog
 * object and runs DoModal(), which passes it to the one handler shared by the whole program; the
 * default handler takes its texts from that object and maps the pressed button to a Result.
 */
#include "ports/com_port_error_dlg.h"

#include "platform/hook_default.h"
#include "platform/message_box.h"
#include "platform/serial_devices.h"
#include "ports/ports_config.h"
#include "ports/serial_com_port.h"
#include "ports/serial_settings.h"

#include <cerrno>
#include <cstdio>
#include <utility>

namespace {
// Without the window's dialog the choice is asked through a message box.
int askInMessageBox(const CComPortErrorDlg& dialog)
{
    // The third button, Ignore, is preselected, so confirming without a choice leaves the stored
    // settings alone.
    const int button = platform::messageBox(dialog.FormatMessage() + "\n\n" + dialog.Advice(),
                                            CComPortErrorDlg::CAPTION,
                                            platform::MB_ABORTRETRYIGNORE | platform::MB_ICONERROR |
                                                platform::MB_DEFBUTTON3);
    switch (button) {
    case platform::IDABORT: return CComPortErrorDlg::RESULT_DISABLE_PERMANENTLY;
    case platform::IDRETRY: return CComPortErrorDlg::RESULT_RETRY;
    // Any answer other than Abort or Retry lands here, so only an explicit Abort disables the port
    // permanently.
    default: return CComPortErrorDlg::RESULT_DISABLE_SESSION;
    }
}

CComPortErrorDlg::Handler g_handler = askInMessageBox;
} // namespace

std::string CComPortErrorDlg::FormatMessage() const
{
    char name[16];
    PORTS_formatPortName(name, m_port);
    struct Text {
        unsigned id;
        const char* format; // the port's name, then the further number
    };
    static const Text texts[] = {
        {MSG_UNABLE_TO_OPEN_AMP, "Unable to open %s - Alpha amplifier - radio%d!"},
        {MSG_UNABLE_TO_OPEN_RADIO, "Unable to open %s - Radio%d!"},
        {MSG_UNABLE_TO_OPEN_WINKEY, "Unable to open %s - WinKey!"},
        {MSG_UNABLE_TO_OPEN_TNC, "Unable to open %s - TNC!"},
        {MSG_UNABLE_TO_OPEN_EZMASTER, "Unable to open %s - EZMaster!"},
        {MSG_UNABLE_TO_OPEN_NETWORK, "Unable to open %s - Network!"},
        {MSG_UNABLE_TO_OPEN_MK2R, "Unable to open %s - MK2!"},
        {MSG_UNABLE_TO_OPEN_MICROKEYER, "Unable to open %s - MKII!"},
        {MSG_UNABLE_TO_OPEN_OTRSP, "Unable to open %s - OTRSP!"},
    };
    // An id that is not in the table keeps this general text. Formats without %d simply ignore the
    // surplus m_extra argument.
    const char* format = "Unable to open %s!";
    for (const Text& t : texts)
        if (t.id == m_messageId)
            format = t.format;
    char text[256];
    std::snprintf(text, sizeof text, format, name, m_extra);
    return text;
}

std::string CComPortErrorDlg::Advice() const
{
    // A network port counts as error 0 and gets the general advice; only EACCES and EPERM on a
    // local port lead to the permission text.
    const int error = PORTS_isNetworkPort(m_port) ? 0 : SERIAL_getOpenError(m_port);
    if (error != EACCES && error != EPERM)
        return ADVICE;
    return platform::serialPermissionAdvice(SERIAL_getDevicePath(m_port)) + ", then retry opening this port.";
}

int CComPortErrorDlg::DoModal() { return g_handler(*this); }

bool CComPortErrorDlg::AskRetry(unsigned messageId, int port, int extra)
{
    CComPortErrorDlg dialog;
    dialog.m_messageId = messageId;
    dialog.m_port = port;
    dialog.m_extra = extra;
    const int choice = dialog.DoModal();
    if (choice == RESULT_RETRY)
        return true;
    // This overwrites the port's whole stored line, not just its device kind. A session-only
    // choice writes nothing.
    if (choice == RESULT_DISABLE_PERMANENTLY)
        PORTS_resetPort(port);
    return false;
}

CComPortErrorDlg::Handler CComPortErrorDlg::SetHandler(Handler handler)
{
    // Copied before the new handler is installed, so that the caller can put it back later.
    Handler previous = g_handler;
    HOOK_install(g_handler, std::move(handler), askInMessageBox);
    return previous;
}
