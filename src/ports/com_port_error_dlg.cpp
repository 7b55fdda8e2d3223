#include "ports/com_port_error_dlg.h"

#include "platform/message_box.h"
#include "ports/ports_config.h"

#include <cstdio>
#include <utility>

namespace {
CComPortErrorDlg::Handler g_handler;
}

std::string CComPortErrorDlg::FormatMessage() const
{
    char name[16];
    PORTS_formatPortName(name, m_port);
    char text[256];
    if (m_messageId == MSG_UNABLE_TO_OPEN_AMP)
        std::snprintf(text, sizeof text, "Unable to open %s - Alpha amplifier - radio%d!", name, m_extra);
    else if (m_messageId == MSG_UNABLE_TO_OPEN_RADIO)
        std::snprintf(text, sizeof text, "Unable to open %s - Radio%d!", name, m_extra);
    else if (m_messageId == MSG_UNABLE_TO_OPEN_WINKEY)
        std::snprintf(text, sizeof text, "Unable to open %s - WinKey!", name);
    else if (m_messageId == MSG_UNABLE_TO_OPEN_TNC)
        std::snprintf(text, sizeof text, "Unable to open %s - TNC!", name);
    else if (m_messageId == MSG_UNABLE_TO_OPEN_EZMASTER)
        std::snprintf(text, sizeof text, "Unable to open %s - EZMaster!", name);
    else if (m_messageId == MSG_UNABLE_TO_OPEN_NETWORK)
        std::snprintf(text, sizeof text, "Unable to open %s - Network!", name);
    else
        std::snprintf(text, sizeof text, "Unable to open %s!", name);
    return text;
}

int CComPortErrorDlg::DoModal()
{
    if (g_handler)
        return g_handler(*this);
    const int button = platform::messageBox(FormatMessage() + "\n\n" + ADVICE, CAPTION,
                                            platform::MB_ABORTRETRYIGNORE | platform::MB_ICONERROR |
                                                platform::MB_DEFBUTTON3);
    switch (button) {
    case platform::IDABORT: return RESULT_DISABLE_PERMANENTLY;
    case platform::IDRETRY: return RESULT_RETRY;
    default: return RESULT_DISABLE_SESSION;
    }
}

bool CComPortErrorDlg::AskRetry(unsigned messageId, int port, int extra)
{
    CComPortErrorDlg dialog;
    dialog.m_messageId = messageId;
    dialog.m_port = port;
    dialog.m_extra = extra;
    const int choice = dialog.DoModal();
    if (choice == RESULT_RETRY)
        return true;
    if (choice == RESULT_DISABLE_PERMANENTLY)
        PORTS_resetPort(port);
    return false;
}

CComPortErrorDlg::Handler CComPortErrorDlg::SetHandler(Handler handler)
{
    return std::exchange(g_handler, std::move(handler));
}
