// A CQ WW DX log opened from a written file, with the main window's side of the text
// commands recorded: the operations asked of it and the messages posted to it.
#pragma once
#include "foundation/frame_text_command_hooks.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "platform/post_queue.h"

#include <array>
#include <vector>

namespace textcmds {

using Op = std::array<int64_t, 5>;

class TextCommandTest : public lifecycle::LifecycleTest {
protected:
    void SetUp() override
    {
        LifecycleTest::SetUp();
        qxtest::writeFile(path(), lifecycle::cqwwLog(qsos(), header()));
        ASSERT_EQ(LOG_openLog(path(), 1), 1);
        platform::takePostedMessages();
        FRAME_setTextCommandHandler([this](int op, int64_t a, int64_t b, int64_t c, int64_t d) -> int {
            ops.push_back({op, a, b, c, d});
            switch (op) {
            case FRAMEOP_GET_TEXT_COMMAND_TIPS: return tipsOn;
            case FRAMEOP_IS_BLOCK_CARET: return blockCaret;
            case FRAMEOP_IS_REPORT_OPEN:
            case FRAMEOP_IS_SHIFT_DOWN:
            case FRAMEOP_IS_INTERLOCK_ENABLED:
            case FRAMEOP_KEYBOARD_SWITCH: return 0;
            default: return frameActs; // what the window was asked to do, it did
            }
        });
    }
    void TearDown() override
    {
        FRAME_setTextCommandHandler(nullptr);
        LifecycleTest::TearDown();
    }
    virtual std::string header() const { return lifecycle::cqwwHeader(); }
    virtual std::vector<lifecycle::Qso> qsos() const { return lifecycle::cqwwQsos(5); }

    std::vector<platform::PostedMessage> posted()
    {
        std::vector<platform::PostedMessage> out;
        for (const auto& m : platform::takePostedMessages())
            if (m.message != platform::WM_APP)
                out.push_back(m);
        return out;
    }

    std::vector<Op> ops;
    int tipsOn = 1;
    int blockCaret = 0;
    int frameActs = 1;
};

} // namespace textcmds
