// The contest recorder (LIBMP3_ functions over module state): records the sound card's input
// continuously into the numbered MP3 files beside the log (audio/recorder_file.h), plays
// them back from any UTC time for this or another station, lists the MP3 codecs and
// answers the recorder window's status questions. The log starts it at opening
// (LIBMP3_init) and ends it at closing (LIBMP3_shutdown).
//
// Threads: a thread of the audio layer encodes and appends what the device captured; the
// player decodes on a thread of its own. Both report through the callbacks given here
// (called on those threads) and queue their error boxes for the UI thread (posted as
// QXM_RECORDER_ERROR, shown by LIBMP3_showPendingErrors).
#pragma once
#include "audio/recorder_file.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Event callback (code, value, 0). Record codes: 1 started, 2 stopping / stopped, 3 peak
// levels of a captured block. Play codes: 1 started, 2 ended, 3 peak levels of a played
// buffer, 4 the UTC second now heard, 5 the time lies outside the recordings, 6 no
// recordings of the station.
using LIBMP3_CALLBACK = std::function<int(int code, int value, int reserved)>;

// Wave-format tags of the codec lists.
enum : int { LIBMP3_WAVE_FORMAT_PCM = 1, LIBMP3_WAVE_FORMAT_MPEGLAYER3 = 85 };
// The codec "drivers": LAME encodes, mpg123 decodes.
enum : uint32_t { LIBMP3_ENCODER_DRIVER = 1, LIBMP3_DECODER_DRIVER = 2 };

// A driver entry (driver set, its name) or a format entry (driver 0) of a codec list.
struct tagLIBMP3_DRIVER_FORMAT_DETAILS {
    uint32_t driver = 0;
    char driverName[128] = {};
    uint32_t formatIndex = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t bytesPerSecond = 0;
    char formatName[128] = {};
};
using LIBMP3_CODEC_LIST = std::vector<tagLIBMP3_DRIVER_FORMAT_DETAILS>;

// The leading fields of a wave format, as the recording keeps the chosen MP3 format.
struct tagLIBMP3_WAVE_FORMAT {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraSize;
};

// Error numbers of LIBMP3_onStartRecording.
enum : int {
    LIBMP3_STARTED = 0,
    LIBMP3_ERR_NO_CODEC = 1,
    LIBMP3_ERR_NO_FORMAT = 2,
    LIBMP3_ERR_DRIVER_OPEN = 3,
    LIBMP3_ERR_STREAM_OPEN = 4,
    LIBMP3_ERR_STREAM_SIZE = 5,
    LIBMP3_ERR_MARKER = 6, // the break-sign marker could not be encoded
    LIBMP3_ERR_DEVICE_OPEN = 7,
    LIBMP3_ERR_PREPARE = 8,
    LIBMP3_ERR_ADD_BUFFER = 9,
    LIBMP3_ERR_DEVICE_START = 10,
    LIBMP3_ERR_NO_FILE_NUMBER = 11,
    LIBMP3_ERR_FILE_OPEN = 12,
};

int LIBMP3_init(const char* folder, const char* ownLogFileName, const char* performer, const char* titleKind,
                const char* titleCategory, const char* album, int year);
void LIBMP3_shutdown();
int LIBMP3_isRecording();

// driver 0 = the first encoder; bitRate in bits per second; rotateSize in MiB.
int LIBMP3_onStartRecording(uint32_t driver, int channels, int samplesPerSecond, int bitRate, int rotateSize,
                            LIBMP3_CALLBACK callback);
int LIBMP3_onStopRecording();
bool LIBMP3_getRecordingFileName(std::string& out);
uint64_t LIBMP3_getRecordingFileSize();
// The first file number to try: the last existing one counting up from 000 (000 when
// 000 does not exist); -1 when all 1,000 exist.
int LIBMP3_chooseFileNumber();
// Whether an open file can take the recording: 1 new (empty), 0 continue it, 2 or 3 the
// tag or frame cannot be read, 4 another station's or contest's, 5 another format.
int LIBMP3_checkReuse(int fd, const char* performer, const char* title, const char* album, int year, int channels,
                      int samplesPerSecond, int bitRate);

void LIBMP3_enumMp3Codecs(LIBMP3_CODEC_LIST& list, int supportedTag, int offeredTag);
void LIBMP3_freeCodecList(LIBMP3_CODEC_LIST& list);
uint32_t LIBMP3_findMp3Encoder();
// True and the format filled when the driver writes that format (bytesPerSecond 0: any).
bool LIBMP3_findMp3Format(uint32_t driver, int tag, int channels, int samplesPerSecond, int bytesPerSecond,
                          tagLIBMP3_WAVE_FORMAT& out);

// "Exception in LIBMP3!\n\n%s", and "Exception in LIBMP3: %s: %s" with a library's text.
void LIBMP3_showError(const std::string& text);
void LIBMP3_showMmError(const std::string& step, const std::string& errorText);
// Shows the boxes the recorder's and player's threads queued.
void LIBMP3_showPendingErrors();

// Player.
int LIBMP3_startPlaying(const char* label, int64_t time, LIBMP3_CALLBACK callback);
void LIBMP3_stopPlaying();
int LIBMP3_isPlaying();
int LIBMP3_getPlayedChannels();
void LIBMP3_setPlayedChannels(int channels);
std::string LIBMP3_getPlayedLogName();
int64_t LIBMP3_positionToTime(int fileNumber, uint32_t audioOffset);
bool LIBMP3_locateAudio(const char* station, int64_t time, std::string& path, int64_t& filePosition,
                        uint32_t& bytesPerSecond);
bool LIBMP3_findLogOfStation(std::string& logFileName, const char* folder, const char* titleKind,
                             const char* titleCategory, int year, const char* album, const char* performer);

// Test seam: the clock records are stamped with (null: UTC).
void LIBMP3_setClock(std::function<int64_t()> clock);
