// The questions the log writers ask the user while they write (a section, a DOK, a club,
// the off times). The UI installs the dialogs behind them; with none installed every
// question is answered as if cancelled, which each writer handles as its Cancel case.
#pragma once
#include <functional>
#include <string>

struct tagOUTPUT_PROMPTS {
    // One-line prompt: title, prompt text, value in and out; true on OK.
    std::function<bool(const std::string& title, const std::string& prompt, std::string& value)> askText;
    // The off-time dialog: the finished "OFFTIME:" lines; true on OK.
    std::function<bool(std::string& offTimeText)> breakTimes;
};

// Installs the prompts and returns the previous ones.
tagOUTPUT_PROMPTS MAKELOG_setPrompts(tagOUTPUT_PROMPTS prompts);
const tagOUTPUT_PROMPTS& MAKELOG_getPrompts();

// A one-line prompt; false (value unchanged) when cancelled or nobody can answer.
bool MAKELOG_askText(const std::string& title, const std::string& prompt, std::string& value);
