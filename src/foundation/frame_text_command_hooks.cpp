#include "foundation/frame_text_command_hooks.h"

#include "platform/post_queue.h"

namespace {
FrameTextCommandHandler g_handler;
FrameAskStringHandler g_ask;
} // namespace

void FRAME_setTextCommandHandler(FrameTextCommandHandler handler) { g_handler = std::move(handler); }

int FRAME_textCommandOp(int op, int64_t a, int64_t b, int64_t c, int64_t d)
{
    return g_handler ? g_handler(op, a, b, c, d) : 0;
}

void FRAME_postCommand(unsigned commandId) { platform::postMessage(QX_WM_COMMAND, commandId, 0); }

void FRAME_messageToChildWindow(int index, int post, uint32_t message, uintptr_t wParam)
{
    FRAME_textCommandOp(FRAMEOP_CHILD_MESSAGE, index, post, message, int64_t(wParam));
}

void FRAME_setAskStringHandler(FrameAskStringHandler handler) { g_ask = std::move(handler); }

bool FRAME_askString(const std::string& title, const std::string& prompt, std::string& value, bool upper)
{
    return g_ask ? g_ask(title, prompt, value, upper) : false;
}
