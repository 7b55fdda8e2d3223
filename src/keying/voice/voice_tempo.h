// SOUNDTOUCH_: the tempo variants of the voice messages. After a message is recorded its
// first and last 100 ms are cut off and nine time-stretched copies are written beside it
// (msg1-20.wav ... msg1+70.wav, -20 % to +70 % in steps of 10, pitch kept) with SoundTouch;
// playing picks the copy of the stored tempo (the log header's) plus the offset the voice
// commands "+" and "-" give.
//
// Threads: the variants are made on a worker thread of this module (SOUNDTOUCH_makeFilesAsync);
// each variant appears by rename once written whole, so a player never meets half a file.
// The stored tempo is the log header's (UI thread); the sequencer reads a copy of it.
#pragma once
#include <string>

constexpr int SOUNDTOUCH_MIN_TEMPO = -20;
constexpr int SOUNDTOUCH_MAX_TEMPO = 70;
constexpr int SOUNDTOUCH_TEMPO_STEP = 10;

// 0 and the name given; 1 when the file name is too short (out is left alone). addOffset 1
// adds the tempo offset and holds the sum within -20..70.
int SOUNDTOUCH_variantFileName(const std::string& fileName, std::string& out, int tempo, int addOffset);
// The speed keys in SSB: the stored tempo of the open log, held to -20..70.
void SOUNDTOUCH_tempoDown();
void SOUNDTOUCH_tempoUp();
// The stored tempo as the sequencer sees it (copied from the log header on the UI thread).
int SOUNDTOUCH_getStoredTempo();
void SOUNDTOUCH_noteStoredTempo();
void SOUNDTOUCH_offsetDown();
void SOUNDTOUCH_offsetUp();
void SOUNDTOUCH_resetOffset();
int SOUNDTOUCH_getOffset();
// Trims the recording and writes its variants, on the calling thread; boxes are shown on
// the UI thread (queued when called from another).
void SOUNDTOUCH_makeFiles(const std::string& fileName);
// The same on the module's worker thread (a previous run is waited for first).
void SOUNDTOUCH_makeFilesAsync(const std::string& fileName);
// Waits until the worker has finished.
void SOUNDTOUCH_waitForFiles();
