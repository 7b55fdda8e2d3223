// Intelligent quick QSL: per mode class (0 CW, 1 SSB, 2 digital) a short and a long
// end-of-QSO text, chosen by the time or the number of QSOs since the long one was last
// sent, with thresholds that follow the instant rate ([IntelligentQuickQsl]). The choices
// and the loading run on the UI thread; the keying threads move the reference when they
// reach the reset code, so the reference (time and count) is atomic.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

enum : int { QQSL_CLASS_CW = 0, QQSL_CLASS_SSB = 1, QQSL_CLASS_DIGITAL = 2 };
enum : int { QQSL_KIND_RATE = 0, QQSL_KIND_TIME = 1, QQSL_KIND_COUNT = 2 };
constexpr int QQSL_THRESHOLDS = 6;

// Reads the settings with their fallbacks and sets the reference to 0.
void QQSL_load();
// The same at log open.
void QQSL_init();
int QQSL_isAdaptive();
void QQSL_setAdaptive(int flag);
std::string QQSL_chooseByTime(int modeClass);
std::string QQSL_chooseByCount(int modeClass);
std::string QQSL_getSsbPlusMessage();
// The long message went out now (any thread).
void QQSL_markLongSent();
// The QSO count the next QQSL_markLongSent takes (UI thread, when the reset is queued):
// the log belongs to the UI thread, the keying threads only read this copy.
void QQSL_noteQsoCount();
int QQSL_getThreshold(int index, int kind);
int QQSL_getInstantRateQsoCount();
std::string QQSL_getDefaultMessage(int modeClass, int isLong);
std::string QQSL_getMessage(int modeClass, int isLong);
int QQSL_getSsbMethod();
// The settings key of a class's short or long text (0 for an unknown class).
unsigned QQSL_getMessageKey(int modeClass, int isLong);
// 0..5: the threshold row the current instant rate reaches.
int QQSL_getRateClass();
int64_t QQSL_getReferenceTime();
int QQSL_getReferenceCount();

// The clock the choices read (UTC seconds); tests set their own, null restores the system's.
void QQSL_setClock(std::function<int64_t()> clock);
