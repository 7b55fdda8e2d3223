/*
 * Answers from three in-memory bit masks whether a message key may start the CQ repeat. Setting a
 * key changes memory only, until REPEAT_saveCqKeys writes the masks out; loading and resetting
 * replace them. Each of these paths leaves the F1 bit set.
 */
#include "keying/messages/cq_repeat.h"

#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/index/mode_functions.h"

#include <cstdio>
#include <string>

namespace {

constexpr uint32_t kRepeatF1Bit = 1;
uint32_t g_cqKeys[REPEAT_CLASS_COUNT] = {kRepeatF1Bit, kRepeatF1Bit, kRepeatF1Bit};

// The mask of a mode (CW for a value that is neither phone nor digital).
uint32_t& repeatMaskOf(int mode)
{
    if (mode != 0 && MODE_isPhone(mode))
        return g_cqKeys[REPEAT_CLASS_PHONE];
    if (mode != 0 && MODE_isDigital(mode))
        return g_cqKeys[REPEAT_CLASS_DIGITAL];
    return g_cqKeys[REPEAT_CLASS_CW];
}

} // namespace

int REPEAT_isCqKey(int key, int mode)
{
    if (key == REPEAT_KEY_F1)
        return 1;
    if (key < REPEAT_KEY_F1 || key > REPEAT_KEY_F7)
        return 0;
    // F3 is code 370, so bit 2 is tested: a mask of 5 (F1 and F3) gives 1.
    return (repeatMaskOf(mode) >> (key - REPEAT_KEY_F1)) & 1 ? 1 : 0;
}

void REPEAT_setCqKey(int key, int on, int mode)
{
    if (key <= REPEAT_KEY_F1 || key > REPEAT_KEY_F7)
        return;
    const uint32_t bit = 1u << (key - REPEAT_KEY_F1);
    const auto apply = [&](uint32_t& mask) { mask = on ? mask | bit : mask & ~bit; };
    if (mode == 0 || (mode > 0 && (MODE_isPhone(mode) || MODE_isDigital(mode)))) {
        apply(repeatMaskOf(mode));
        return;
    }
    for (uint32_t& mask : g_cqKeys)
        apply(mask);
}

void REPEAT_loadCqKeys()
{
    std::string text;
    QxSettings().GetSettingString(SECTION_Repeat, KEY_Repeat_CqKeys, "1 1 1", text);
    int v[REPEAT_CLASS_COUNT] = {};
    // Fewer than three numbers discards those that were read as well: "5 3" leaves F1 alone in
    // each class.
    if (std::sscanf(text.c_str(), "%d %d %d", &v[0], &v[1], &v[2]) < REPEAT_CLASS_COUNT)
        v[0] = v[1] = v[2] = int(kRepeatF1Bit);
    // A stored mask may lack bit 0, so it is added here: 4 becomes 5.
    for (int c = 0; c < REPEAT_CLASS_COUNT; ++c)
        g_cqKeys[c] = uint32_t(v[c]) | kRepeatF1Bit;
}

void REPEAT_saveCqKeys()
{
    char text[48];
    std::snprintf(text, sizeof text, "%d %d %d", int(g_cqKeys[0]), int(g_cqKeys[1]), int(g_cqKeys[2]));
    QxSettings().WriteSettingString(SECTION_Repeat, KEY_Repeat_CqKeys, text);
}

void REPEAT_resetCqKeys()
{
    for (uint32_t& mask : g_cqKeys)
        mask = kRepeatF1Bit;
}
