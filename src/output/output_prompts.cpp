#include "output/output_prompts.h"

#include <utility>

namespace {
tagOUTPUT_PROMPTS& prompts()
{
    static tagOUTPUT_PROMPTS p;
    return p;
}
} // namespace

tagOUTPUT_PROMPTS MAKELOG_setPrompts(tagOUTPUT_PROMPTS next) { return std::exchange(prompts(), std::move(next)); }

const tagOUTPUT_PROMPTS& MAKELOG_getPrompts() { return prompts(); }

bool MAKELOG_askText(const std::string& title, const std::string& prompt, std::string& value)
{
    if (!prompts().askText)
        return false;
    std::string answer = value;
    if (prompts().askText(title, prompt, answer) == false)
        return false;
    value = answer;
    return true;
}
