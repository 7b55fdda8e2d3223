/*
 * Keeps one message box handler for the whole process behind a mutex and runs it on the caller's
 * thread. The handler starts as a printer to the error stream, and an offered one replaces it only
 * while that printer is in place. The printer's answer comes from a table indexed by the box type
 * and default-button bits of the flags.
 */
#include "platform/message_box.h"

#include "platform/hook_default.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {
// Without a window nobody can be asked: the text goes to the error stream and the box
// answers with its default button.
int printTheBox(const std::string& text, const std::string& caption, unsigned flags)
{
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    return defaultButton(flags);
}

std::mutex handlerMutex;
MessageBoxHandler currentHandler = printTheBox;

bool isPrintTheBox(const MessageBoxHandler& handler)
{
    using Function = int (*)(const std::string&, const std::string&, unsigned);
    // target() gives null when the handler holds another callable type, such as a lambda.
    const Function* function = handler.target<Function>();
    return function && *function == printTheBox;
}
} // namespace

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard lock(handlerMutex);
    MessageBoxHandler previous = std::move(currentHandler);
    HOOK_install(currentHandler, std::move(handler), printTheBox);
    return previous;
}

void offerMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard lock(handlerMutex);
    if (isPrintTheBox(currentHandler))
        HOOK_install(currentHandler, std::move(handler), printTheBox);
}

int defaultButton(unsigned flags)
{
    // Two-button rows repeat the last button, so a third-button flag still gives a real answer.
    // MB_YESNOCANCEL with MB_DEFBUTTON2 (0x103) reads row 3, column 1: IDNO.
    static const int firstButtons[][3] = {
        {IDOK, IDOK, IDOK},           {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL},      {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
        {IDYES, IDYESTOALL, IDNO},
    };
    const unsigned type = flags & MB_TYPEMASK;
    const unsigned which = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    return type < 7 ? firstButtons[type][which] : IDOK;
}

int messageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    MessageBoxHandler handler;
    {
        // Copied under the lock but called outside it: a handler may open another box or install a
        // handler without deadlocking.
        std::lock_guard lock(handlerMutex);
        handler = currentHandler;
    }
    return handler(text, caption, flags);
}

} // namespace platform
