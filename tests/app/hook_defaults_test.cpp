// Every hook a higher layer installs holds a call from the start and after an empty call is
// installed (a window that goes): each is called here, through the code that calls it,
// without a window, first as the program started, then after installing nothing, and must
// answer as the program does without the part above. A hook left empty throws
// std::bad_function_call here instead of answering.
#include "audio/recorder_state.h"
#include "foundation/frame_text_command_hooks.h"
#include "foundation/frame_window_access.h"
#include "foundation/system_services.h"
#include "foundation/text_utils.h"
#include "keying/cw/cw_speed_dialog_link.h"
#include "keying/cw_message_store.h"
#include "keying/messages/custom_variables.h"
#include "log/store/progress_callback.h"
#include "maps/sked_list.h"
#include "network/status_list.h"
#include "output/cabsubmit.h"
#include "output/output_prompts.h"
#include "output/output_text.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "refdata/download/download_progress.h"
#include "refdata/extra_data.h"
#include "refdata/scp/scp_search.h"
#include "rules/config/config_dialog_hooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One row of the table. The test runs callWithoutTheWindow, then installNothing, then
// callWithoutTheWindow again, so that check has to hold twice in a row and must leave nothing
// behind that changes its second run.
struct HookCase {
    const char* name;
    std::function<void()> installNothing;
    // Calls the hook the way the program does and checks the answer of a program without
    // the part above.
    std::function<void()> callWithoutTheWindow;
};

// The wake-up case posts this id and then discards it from the queue, so it has to be an id that
// no other code posts, or a real message would be thrown away with it.
constexpr uint32_t kUnusedMessage = 0x7FFF0000;

// Built once, on the first call, and handed out by reference. The lambdas capture nothing, so a
// case depends only on the hooks and on its own locals.
const std::vector<HookCase>& hookCases()
{
    static const std::vector<HookCase> cases = {
        {"message box", [] { platform::setMessageBoxHandler(nullptr); },
         [] { EXPECT_EQ(platform::messageBox("A question nobody sees", "Quoxtera", platform::MB_YESNO), platform::IDYES); }},
        {"post wake-up", [] { platform::setPostWakeup(nullptr); },
         [] {
             // Posting is what reaches the wake-up hook. The message is then discarded, so the
             // queue carries nothing into the second run or into later tests.
             platform::postMessage(kUnusedMessage, 0, 0);
             platform::discardPostedMessages(kUnusedMessage, kUnusedMessage);
         }},
        {"disk step watch", [] { platform::setDiskStepHook(nullptr); }, [] { platform::diskStep(); }},
        {"desktop", [] { TOOLS_setDesktopHooks({nullptr, nullptr}); },
         [] {
             // There is no answer to compare here: the case only shows that the call returns
             // without throwing.
             TOOLS_copyToClipboard("text");
             EXPECT_FALSE(TOOLS_openWithDesktop("file:///nowhere"));
         }},
        {"text command handler", [] { FRAME_setTextCommandHandler(nullptr); },
         [] { FRAME_textCommandOp(FRAMEOP_CHILD_MESSAGE, 0, 0, 0, 0); }},
        {"ask string", [] { FRAME_setAskStringHandler(nullptr); },
         [] {
             // The value starts filled, so an untouched text can be told from a cleared one: a
             // question nobody answers returns false and leaves "typed" as it was.
             std::string value = "typed";
             EXPECT_FALSE(FRAME_askString("Title", "Prompt", value, true));
             EXPECT_EQ(value, "typed");
         }},
        {"check-partial capacity", [] { FRAME_setCheckPartialCapacityProvider(nullptr); },
         [] { EXPECT_EQ(FRAME_getCheckPartialCapacity(), 0); }},
        {"CW speed dialog", [] { CWDLG_setSpeedDialogRunner(nullptr); },
         [] {
             // As with the text question, the refusal must also leave the caller's speed alone:
             // "28" goes in and "28" has to come out.
             std::string speed = "28";
             EXPECT_FALSE(CWDLG_askSpeed(speed));
             EXPECT_EQ(speed, "28");
         }},
        {"custom variables dialog", [] { CUSTOMVARS_setDialogRunner(nullptr); }, [] { CUSTOMVARS_editDialog(0); }},
        {"message file chooser", [] { MORSEMSG_setFileChooser(nullptr); }, [] { EXPECT_EQ(MORSEMSG_load(nullptr), 1); }},
        {"output prompts", [] { MAKELOG_setPrompts({nullptr, nullptr, nullptr}); },
         [] {
             std::string value = "CT";
             EXPECT_FALSE(MAKELOG_askText("State / Province", "Prompt", value));
             EXPECT_EQ(value, "CT");
             std::string offTimes;
             // These two prompts are called straight from the installed set, so each member of the
             // set has to be callable by itself, not just askText.
             EXPECT_FALSE(MAKELOG_getPrompts().breakTimes(offTimes));
             tagREG1TEST_STATION station;
             EXPECT_FALSE(MAKELOG_getPrompts().reg1testStation(station));
         }},
        {"check-partial submission", [] { CABSUBMIT_setFunction(nullptr); },
         [] {
             // The buffer is zeroed and only 127 of its 128 bytes are offered, so a callee that
             // keeps to the limit leaves a terminating zero at the end.
             char error[128] = {};
             EXPECT_EQ(CABSUBMIT_getFunction()(1, "QX", nullptr, "", error, int32_t(sizeof error - 1)), 0);
         }},
        {"band plan names", [] { CONTESTCFG_setBandPlanNames(nullptr, nullptr); },
         [] { EXPECT_EQ(CONTESTCFG_bandPlanCaption(0), "Default"); }},
        {"log progress", [] { LOG_setProgressCallback(nullptr); },
         [] {
             CProgressScope progress("Loading QSO", "In progress...", 10);
             EXPECT_TRUE(progress.Step());
         }},
        {"output clock", [] { OUTPUT_setClock(nullptr); }, [] { EXPECT_GT(OUTPUT_now(), 0); }},
        {"N+1 capacity", [] { SCP_setNp1CapacityProvider(nullptr); }, [] { EXPECT_EQ(SCP_getNp1Capacity(), 0); }},
        {"download window", [] { DOWNLOAD_setProgressFactory(nullptr); },
         [] {
             // The factory in place is handed back when another is installed.
             const DownloadProgressFactory factory = DOWNLOAD_setProgressFactory(nullptr);
             // Fetching the factory is itself an empty install: the first run gets the factory
             // from the start, the second the one put in its place. Either must be callable and
             // give a null window, which is a different thing from an empty factory.
             EXPECT_EQ(factory(), nullptr);
         }},
        {"LAN status ticks", [] { STATUS_setTickSource(nullptr); }, [] { STATUS_tickCount(); }},
        {"sked clock", [] { SKED_setUtcClock(nullptr); }, [] { EXPECT_GT(SKED_getUtcTime(), 0); }},
        {"recorder clock", [] { LIBMP3_setClock(nullptr); }, [] { EXPECT_GT(LIBMP3_now(), 0); }},
        {"callsign exception test", [] { TOOLS_setCallsignExceptionTest(nullptr); },
         [] { EXPECT_EQ(TOOLS_isCallsign("DL1ABC"), 1); }},
        {"extra data's current QSO", [] { EXTRAINFO_setCurrentQsoHook(nullptr); }, [] { EXTRAINFO_refresh(); }},
    };
    return cases;
}

TEST(Hooks, EveryHookAnswersAsWithoutTheWindowAtStartAndAfterAnEmptyInstall)
{
    // The handler in place is read by swapping it out, then put back at once. Without putting it
    // back, the "at start" run of the message box case would already see the replacement.
    const platform::MessageBoxHandler boxes = platform::setMessageBoxHandler(nullptr);
    platform::setMessageBoxHandler(boxes);
    for (const HookCase& c : hookCases()) {
        SCOPED_TRACE(c.name);
        // An exception is caught here and recorded as a failure of this case, so the cases after
        // it still run.
        EXPECT_NO_THROW(c.callWithoutTheWindow()) << "at start";
        c.installNothing();
        EXPECT_NO_THROW(c.callWithoutTheWindow()) << "after an empty install";
    }
    // The message box handler is put back for the tests that follow; the other hooks stay as their
    // empty installs left them.
    platform::setMessageBoxHandler(boxes);
}

// A setter hands back the call in place: at start and after an empty install it is a call.
TEST(Hooks, TheCallHandedBackIsNeverEmpty)
{
    // Each pair of calls below checks two states: the first returns the call from the start, the
    // second returns what the empty install put there and restores the first.
    const platform::MessageBoxHandler boxes = platform::setMessageBoxHandler(nullptr);
    EXPECT_TRUE(boxes);
    EXPECT_TRUE(platform::setMessageBoxHandler(boxes));

    CProgressCallback* progress = LOG_setProgressCallback(nullptr);
    EXPECT_NE(progress, nullptr);
    EXPECT_NE(LOG_setProgressCallback(progress), nullptr);

    const CabSubmitFunction submit = CABSUBMIT_setFunction(nullptr);
    EXPECT_NE(submit, nullptr);
    EXPECT_NE(CABSUBMIT_setFunction(submit), nullptr);

    const DownloadProgressFactory factory = DOWNLOAD_setProgressFactory(nullptr);
    EXPECT_TRUE(factory);
    EXPECT_TRUE(DOWNLOAD_setProgressFactory(factory));

    // The same swap for a set of three: prompts holds the set from the start, defaults the one
    // that replaced the three empty members.
    const tagOUTPUT_PROMPTS prompts = MAKELOG_setPrompts({nullptr, nullptr, nullptr});
    const tagOUTPUT_PROMPTS defaults = MAKELOG_setPrompts(prompts);
    // Each member is tested separately, since a set could come back with only some of its calls
    // filled.
    for (const tagOUTPUT_PROMPTS* p : {&prompts, &defaults}) {
        EXPECT_TRUE(p->askText);
        EXPECT_TRUE(p->breakTimes);
        EXPECT_TRUE(p->reg1testStation);
    }
}

} // namespace
