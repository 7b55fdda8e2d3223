// The contest recording files: a numbered set of MP3 files beside the log, each opening with
// an ID3 v2.3 tag that names the station, the contest and the file's number and carries a
// table of time-synchronisation records tying UTC times to audio offsets. This unit fixes
// their names and layout, writes records in place, decodes MPEG frame headers and reads
// the whole set back into a time-ordered list.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int LIBMP3_MAX_FILES = 1000;             // numbers 000 to 999
constexpr uint32_t LIBMP3_TAG_HEADER_SIZE = 10;    // "ID3", version, flags, synchsafe size
constexpr uint32_t LIBMP3_SYNC_RECORD_SIZE = 16;
constexpr uint32_t LIBMP3_SYNC_RECORD_COUNT = 3000;
constexpr uint32_t LIBMP3_SYNC_TABLE_SIZE = LIBMP3_SYNC_RECORD_SIZE * LIBMP3_SYNC_RECORD_COUNT; // 48,000
constexpr uint32_t LIBMP3_PRIV_OWNER_SIZE = 28;    // 27 characters and the NUL
constexpr uint32_t LIBMP3_PRIV_FRAME_SIZE = 10 + LIBMP3_PRIV_OWNER_SIZE + LIBMP3_SYNC_TABLE_SIZE; // 48,038
constexpr uint32_t LIBMP3_MAX_TAG_SIZE = 1000000;
constexpr int LIBMP3_MARK_PERIOD = 300; // seconds between two marks

// Record kinds, and the flags of LIBMP3_writeTimeSync.
enum : uint32_t { LIBMP3_SYNC_FREE = 0, LIBMP3_SYNC_START = 1, LIBMP3_SYNC_MARK = 2 };

// Text frames' fixed values: the web address in TPUB and the PRIV owner that marks our table.
extern const char LIBMP3_PUBLISHER[];
extern const char LIBMP3_PRIV_OWNER[];

#pragma pack(push, 1)
// One record as it lies in the table (little-endian).
struct tagLIBMP3_TIME_SYNC {
    int64_t time;    // UTC seconds
    uint32_t offset; // audio offset: file length at that moment minus the tag
    uint32_t kind;   // low byte: 0 free, 1 start, 2 mark
};
#pragma pack(pop)
static_assert(sizeof(tagLIBMP3_TIME_SYNC) == LIBMP3_SYNC_RECORD_SIZE);
static_assert(offsetof(tagLIBMP3_TIME_SYNC, offset) == 8 && offsetof(tagLIBMP3_TIME_SYNC, kind) == 12);

struct tagLIBMP3_TAG {
    char performer[1024];
    char title[1024];
    char album[1024];
    int16_t year;
    uint32_t tagEnd;         // 10 + tag size: the first audio byte
    uint32_t firstRecordPos; // file offset of the first record; 0 without our table
    uint32_t nextRecordPos;  // recording: just after the last record written; 0 = table full
};

// One used record of a file of the set, with the audio that follows it.
struct tagLIBMP3_TIME_SYNC_EX {
    int64_t time;
    uint32_t offset;
    uint16_t kind;
    uint16_t fileNumber;
    int32_t length;  // bytes of audio up to the next record of the file or its end
    int32_t seconds; // its duration
};
using LIBMP3_TIME_SYNC_LIST = std::vector<tagLIBMP3_TIME_SYNC_EX>;

struct tagLIBMP3_FRAME_INFO {
    uint8_t version; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    uint8_t layer;   // 0 layer I, 1 layer II, 2 layer III
    uint32_t bitRate;
    uint32_t sampleRate;
    uint32_t padding;
    uint32_t channelMode; // 3 = single channel
    uint32_t frameLength;
    uint32_t bytesPerSecond;
};

// "<folder>/<log name without extension>-NNN.mp3". With no log file name: the log whose
// recordings the player has loaded, else this station's own log.
void LIBMP3_makeFileName(int fileNumber, const char* logFileName, std::string& out);
// The title "<kind> <category> NNN" the tag carries and reuse checks compare.
std::string LIBMP3_makeTitle(const std::string& kind, const std::string& category, int fileNumber);

// Writes the whole tag at the start of the new, empty recording file and records where
// its table is in the engine's tag record. 0, or -1 when the file cannot be written.
int LIBMP3_writeTag(const char* performer, const char* title, const char* album, int year);
// 0 read; 3 not our tag version or a tag of 1,000,000 bytes or more; 2 the tag cannot be
// held or the file is shorter than the tag. Leaves the file position at tagEnd.
int LIBMP3_readTag(int fd, tagLIBMP3_TAG& out);
// Decodes one 4-byte header; false when it is not a valid header.
bool LIBMP3_decodeFrameHeader(const uint8_t* header, tagLIBMP3_FRAME_INFO& out);
// From the current position: the first frame header followed by a matching one exactly a
// frame further. 0 found, 3 not within the 4,096 bytes read.
int LIBMP3_readFrameInfo(int fd, tagLIBMP3_FRAME_INFO& out);
// The file offset of the first frame at or after `from` (within 4,096 bytes) whose header
// matches the file's first frame; -1 when there is none.
int64_t LIBMP3_findFrameStart(int fd, int64_t from, const tagLIBMP3_FRAME_INFO& like);

// A start (flags 1) or mark (flags 2) record into the file being recorded; a mark only
// when 300 seconds have passed since the last one, or when forced. 0 after a start, 1
// after a mark request.
int LIBMP3_writeTimeSync(tagLIBMP3_TAG& tag, int flags, int force);

// Empties the list, then reads the records of every file of the set into it.
void LIBMP3_listTimeSyncs(const char* logFileName, LIBMP3_TIME_SYNC_LIST& list);
void LIBMP3_freeTimeSyncList(LIBMP3_TIME_SYNC_LIST& list);
// The engine's list entry that covers the time: true when found. A time past the audio of
// the last record is outside the recordings (the last entry is copied out all the same).
bool LIBMP3_findTimeSync(int64_t time, tagLIBMP3_TIME_SYNC_EX& out);
