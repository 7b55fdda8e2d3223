#include "keying/cw_message_store.h"

#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/log_file.h"
#include "log/log_header.h"
#include "ports/so2r_entry_access.h"

#include <cctype>
#include <cstring>

namespace {
tagLOG_HEADER* g_header = nullptr;

char* slotText(int slot, int set, int radio)
{
    if (set == MORSEMSG_SET_OF_RADIO)
        set = (radio == 0 || radio == 1) && SO2R_getOperatingMode(radio) == 1 ? MORSEMSG_SET_SP : MORSEMSG_SET_RUN;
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

std::string MORSEMSG_getText(int slot, int set, int radio)
{
    const char* text = slotText(slot, set, radio);
    return text ? std::string(text, strnlen(text, LOG_MESSAGE_SIZE - 1)) : std::string();
}

void MORSEMSG_setText(int slot, int set, const std::string& text, int radio)
{
    char* target = slotText(slot, set, radio);
    if (!target)
        return;
    const size_t n = std::min(text.size(), size_t(LOG_MESSAGE_SIZE - 1));
    for (size_t i = 0; i < n; ++i)
        target[i] = (char)std::toupper((unsigned char)text[i]);
    std::memset(target + n, 0, LOG_MESSAGE_SIZE - n);
}

std::string MORSEMSG_getQsoB4()
{
    std::string text;
    QxSettings().GetSettingString(SECTION_Options, KEY_Options_QsoB4, "QSOB4", text);
    return text;
}
