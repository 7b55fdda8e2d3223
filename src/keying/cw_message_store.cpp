#include "keying/cw_message_store.h"

#include "log/log_file.h"
#include "log/log_header.h"

#include <cctype>
#include <cstring>

namespace {
tagLOG_HEADER* g_header = nullptr;

char* slotText(int slot, int set)
{
    if (!g_header || slot < 0 || slot >= LOG_MESSAGE_SLOT_COUNT)
        return nullptr;
    if (set == MORSEMSG_SET_RUN)
        return g_header->aszRunMessages[slot];
    if (set == MORSEMSG_SET_SP)
        return g_header->aszSpMessages[slot];
    return nullptr;
}
} // namespace

void MORSEMSG_init() { g_header = LOG_getHeader(); }

void MORSEMSG_reset() { g_header = nullptr; }

std::string MORSEMSG_getText(int slot, int set, int)
{
    const char* text = slotText(slot, set);
    return text ? std::string(text, strnlen(text, LOG_MESSAGE_SIZE - 1)) : std::string();
}

void MORSEMSG_setText(int slot, int set, const std::string& text)
{
    char* target = slotText(slot, set);
    if (!target)
        return;
    const size_t n = std::min(text.size(), size_t(LOG_MESSAGE_SIZE - 1));
    for (size_t i = 0; i < n; ++i)
        target[i] = (char)std::toupper((unsigned char)text[i]);
    std::memset(target + n, 0, LOG_MESSAGE_SIZE - n);
}
