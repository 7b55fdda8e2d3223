/*
 * Holds one program-wide set of prompt callbacks, created on first use, which MAKELOG_setPrompts
 * replaces member by member and the writers read or call through the other two functions.
 */
#include "output/output_prompts.h"

#include "platform/hook_default.h"

#include <utility>

namespace {
tagOUTPUT_PROMPTS& prompts()
{
    static tagOUTPUT_PROMPTS p;
    return p;
}
} // namespace

tagOUTPUT_PROMPTS MAKELOG_setPrompts(tagOUTPUT_PROMPTS next)
{
    const tagOUTPUT_PROMPTS defaults;
    tagOUTPUT_PROMPTS previous = prompts();
    HOOK_install(prompts().askText, std::move(next.askText), defaults.askText);
    HOOK_install(prompts().breakTimes, std::move(next.breakTimes), defaults.breakTimes);
    HOOK_install(prompts().reg1testStation, std::move(next.reg1testStation), defaults.reg1testStation);
    return previous;
}

const tagOUTPUT_PROMPTS& MAKELOG_getPrompts() { return prompts(); }

bool MAKELOG_askText(const std::string& title, const std::string& prompt, std::string& value)
{
    // The callback edits a copy, so text typed before a Cancel never reaches the caller.
    std::string answer = value;
    if (prompts().askText(title, prompt, answer) == false)
        return false;
    value = answer;
    return true;
}
