// CComPortErrorDlg: what every opener shows when a configured port does not open. The
// caller sets the message id, the port number and one further number, runs it, and acts
// on the result: retry, disable the port for this session, or disable it permanently.
// The UI installs the real three-button dialog; without it the choice is asked through a
// message box (Abort = disable permanently, Retry = retry, Ignore = this session only).
#pragma once
#include <functional>
#include <string>

class CComPortErrorDlg {
public:
    enum { IDD = 444 };
    enum Result { RESULT_DISABLE_SESSION = 1, RESULT_DISABLE_PERMANENTLY = 2, RESULT_RETRY = 1556 };
    enum : unsigned { MSG_UNABLE_TO_OPEN = 58701, MSG_UNABLE_TO_OPEN_AMP = 58699, MSG_UNABLE_TO_OPEN_NETWORK = 58704,
                      MSG_UNABLE_TO_OPEN_RADIO = 58705, MSG_UNABLE_TO_OPEN_WINKEY = 58706,
                      MSG_UNABLE_TO_OPEN_EZMASTER = 58700, MSG_UNABLE_TO_OPEN_MK2R = 58702,
                      MSG_UNABLE_TO_OPEN_MICROKEYER = 58703, MSG_UNABLE_TO_OPEN_OTRSP = 58945,
                      // The TNC's text has no string of its own in the table.
                      MSG_UNABLE_TO_OPEN_TNC = 58707 };

    static constexpr const char* CAPTION = "COM port opening error";
    static constexpr const char* ADVICE =
        "It may be used by another application, or not yet initialized by a third-party application. If so, act "
        "accordingly and retry opening this port.";

    unsigned m_messageId = MSG_UNABLE_TO_OPEN;
    int m_port = 0;
    int m_extra = 0;

    // The message line, from the message id with the port's name and the further number.
    std::string FormatMessage() const;
    // The text below it: ADVICE, or, when the port's device refused this user, what to do
    // about the missing permission.
    std::string Advice() const;
    int DoModal();

    // What every opener does with a port that did not open: the dialog; true to retry;
    // otherwise the port stays unused (its line reset first when disabled permanently) and
    // the caller closes its port object.
    static bool AskRetry(unsigned messageId, int port, int extra = 0);

    using Handler = std::function<int(const CComPortErrorDlg& dialog)>;
    // Returns the previous handler.
    static Handler SetHandler(Handler handler);
};
