/*
 * Passes operations and text prompts to two replaceable handlers that start as defaults answering
 * 0 and false, so a call made before any installation does nothing. Menu commands bypass both
 * handlers and go straight to the post queue.
 */
#include "foundation/frame_text_command_hooks.h"

#include "platform/hook_default.h"
#include "platform/post_queue.h"

namespace {
// Without a main window no operation is done and no string is typed.
constexpr auto kNoOperation = [](int, int64_t, int64_t, int64_t, int64_t) { return 0; };
constexpr auto kNoString = [](const std::string&, const std::string&, std::string&, bool) { return false; };
FrameTextCommandHandler g_handler = kNoOperation;
FrameAskStringHandler g_ask = kNoString;
} // namespace

void FRAME_setTextCommandHandler(FrameTextCommandHandler handler) { HOOK_install(g_handler, std::move(handler), kNoOperation); }

int FRAME_textCommandOp(int op, int64_t a, int64_t b, int64_t c, int64_t d) { return g_handler(op, a, b, c, d); }

void FRAME_postCommand(unsigned commandId) { platform::postMessage(QX_WM_COMMAND, commandId, 0); }

void FRAME_messageToChildWindow(int index, int post, uint32_t message, uintptr_t wParam)
{
    // The arguments must keep this order, since the handler knows them only as a to d. The
    // operation's answer is dropped, so even a sent message gives the caller no result.
    FRAME_textCommandOp(FRAMEOP_CHILD_MESSAGE, index, post, message, int64_t(wParam));
}

void FRAME_setAskStringHandler(FrameAskStringHandler handler) { HOOK_install(g_ask, std::move(handler), kNoString); }

bool FRAME_askString(const std::string& title, const std::string& prompt, std::string& value, bool upper)
{
    return g_ask(title, prompt, value, upper);
}
