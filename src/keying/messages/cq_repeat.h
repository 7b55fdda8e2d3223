// The CQ keys of the automatic CQ repeat: which message keys may start the repeat, one
// mask per mode class (CW, phone, digital). Bit k stands for key F(k+1), code 368 + k;
// F1 is a CQ key in every class. The masks live in [Repeat] CqKeys ("%d %d %d", CW,
// phone, digital), are loaded at every log open and reset to F1 alone at log close.
// UI thread only.
#pragma once
#include <cstdint>

constexpr int REPEAT_KEY_F1 = 368;
constexpr int REPEAT_KEY_F7 = 374;
enum : int { REPEAT_CLASS_CW = 0, REPEAT_CLASS_PHONE = 1, REPEAT_CLASS_DIGITAL = 2, REPEAT_CLASS_COUNT = 3 };

// Non-zero when the key is a CQ key for the mode: F1 always, keys outside F1..F7 never,
// otherwise the key's bit in the mask of the mode's class (CW for an unknown mode).
int REPEAT_isCqKey(int key, int mode);
// Sets or clears the bit of F2..F7 (other keys are ignored, so F1 stays). A negative or
// unknown mode changes all three masks, 0 the CW mask, a phone or digital mode its class.
void REPEAT_setCqKey(int key, int on, int mode);
void REPEAT_loadCqKeys();
void REPEAT_saveCqKeys();
void REPEAT_resetCqKeys();
