// The recorder module's state, shared by its file, engine and player units (not for other
// subsystems: they use the LIBMP3_ functions).
#pragma once
#include "audio/recorder_engine.h"
#include "audio/recorder_file.h"
#include "platform/audio/audio_devices.h"
#include "platform/audio/mp3_codec.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The callback that stands in when none is given: does nothing.
int LIBMP3_ignoreEvent(int code, int value, int reserved);

struct tagLIBMP3_STATE {
    ~tagLIBMP3_STATE()
    {
        // A program that ends without closing its log still waits for the player's thread.
        stopRequest.store(true);
        if (playThread.joinable())
            playThread.join();
    }

    bool initialised = false;
    std::string folder, ownLogFileName;
    std::string performer, titleKind, titleCategory, album;
    int16_t year = 0;

    // The player's selection, and the engine's list: under listMutex.
    std::string playedStation, playedLogName;
    LIBMP3_TIME_SYNC_LIST timeSyncList;

    // Recording. The file, its tag record and the last mark: under fileMutex.
    std::string recordingFileName;
    int recordingFile = -1;
    tagLIBMP3_TAG tag{};
    int64_t lastMarkTime = 0;
    std::atomic<bool> recording{false};
    tagLIBMP3_WAVE_FORMAT mp3Format{};
    platform::audio::Mp3Encoder encoder;
    std::vector<uint8_t> destBuffer;
    platform::audio::CaptureStream capture;
    int captureChannels = 1;
    bool encodeFailed = false;
    LIBMP3_CALLBACK recordCallback = LIBMP3_ignoreEvent;

    // Playing.
    std::atomic<bool> playing{false}, stopRequest{false}, recopy{false};
    std::atomic<int> playedChannels{0};
    std::atomic<uint32_t> playingBytesPerSecond{0};
    LIBMP3_CALLBACK playCallback = LIBMP3_ignoreEvent;
    std::thread playThread;
    int freeBuffers = 0; // under playBufferMutex
    struct { size_t index = 0; uint32_t lower = 0, upper = 0; } positionCache; // under listMutex

    std::mutex playBufferMutex, listMutex, fileMutex;

    // Errors met on the recorder's and player's threads, shown on the UI thread.
    std::mutex errorMutex;
    std::vector<std::string> pendingErrors;
};

tagLIBMP3_STATE& LIBMP3_state();
// The time records carry: the injected clock, else UTC.
int64_t LIBMP3_now();
// The file's length (0 when it cannot be read).
int64_t LIBMP3_fileLength(int fd);
// A box from the UI thread, or queued for it from any other thread.
void LIBMP3_reportError(const std::string& text, bool onUiThread);
// Makes the station's recordings the selected ones when it is not already (the player's,
// the export's and the extract's selection); false when no recording of it was found (the
// list is then empty, so nothing of another station is taken for it).
bool LIBMP3_selectStation(const std::string& station, bool* changed = nullptr);
