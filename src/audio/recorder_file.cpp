/*
 * Builds and reads back the numbered MP3 files of a recording, tying UTC times to positions in
 * their audio. Writing starts with LIBMP3_writeTag, which lays down the ID3 tag with a zeroed
 * table; LIBMP3_writeTimeSync then fills that table in place, and needs a start record before it
 * accepts marks. Reading goes the other way: LIBMP3_listTimeSyncs takes each file's tag and first
 * frame, turns the used records into list entries with lengths and durations, and
 * LIBMP3_findTimeSync searches the engine's list. The engine state is shared: fileMutex guards
 * writes to the file being recorded, listMutex the list and the selected log name.
 */
#include "audio/recorder_file.h"

#include "audio/recorder_state.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char LIBMP3_PUBLISHER[] = "https://quoxtera.invalid";
// Doubles as the key to the table: LIBMP3_readTag compares all 28 bytes, the NUL included, and
// leaves firstRecordPos at 0 on a mismatch. Changing the text would therefore make the tables of
// existing recordings unreadable.
const char LIBMP3_PRIV_OWNER[] = "recordings@quoxtera.invalid";
static_assert(sizeof(LIBMP3_PRIV_OWNER) == LIBMP3_PRIV_OWNER_SIZE);

namespace {

constexpr uint32_t kMaxFramesRead = 20;
constexpr size_t kMaxFrameText = 5000;
constexpr size_t kFrameScanBytes = 4096;

// Reads at an absolute offset without moving the file position. A short read counts as failure, so
// a record cut off by the end of the file is not half accepted.
bool readAt(int fd, int64_t at, void* buffer, size_t bytes)
{
    return pread(fd, buffer, bytes, off_t(at)) == ssize_t(bytes);
}

bool writeAt(int fd, int64_t at, const void* data, size_t bytes)
{
    return pwrite(fd, data, bytes, off_t(at)) == ssize_t(bytes);
}

// Frame sizes in an ID3 v2.3 tag use all eight bits of each byte, unlike the tag's own size, which
// is synchsafe and is decoded separately.
uint32_t bigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void putBigEndian32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((v >> shift) & 0xFF);
}

// Appends a 10-byte frame header and its content. The size field counts the encoding byte and the
// text but not the header, so "2024" gives a size of 5 and 15 bytes in all.
void appendTextFrame(std::string& out, const char* id, const std::string& text)
{
    out.append(id, 4);
    putBigEndian32(out, uint32_t(text.size() + 1));
    out.append(2, '\0'); // flags
    out += '\0';         // ISO-8859-1
    out += text;
}

// UTF-16 code units (already in host order) as the program's 8-bit text.
std::string fromUtf16(const std::vector<uint16_t>& units)
{
    std::string utf8;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t c = units[i];
        if (c == 0)
            break;
        // Joins a surrogate pair into one code point and consumes the second unit: D83D DE00
        // becomes 10000 + F400 + 200 = 1F600 (hex). A surrogate without its partner falls to the
        // next branch and becomes a question mark.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = '?';
        if (c < 0x80) {
            utf8 += char(c);
        } else if (c < 0x800) {
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += char(0xE0 | (c >> 12));
            utf8 += char(0x80 | ((c >> 6) & 0x3F));
            utf8 += char(0x80 | (c & 0x3F));
        } else {
            utf8 += char(0xF0 | (c >> 18));
            utf8 += char(0x80 | ((c >> 12) & 0x3F));
            utf8 += char(0x80 | ((c >> 6) & 0x3F));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    return platform::utf8ToCp1252(utf8);
}

// The text of a T frame's content (encoding byte first).
std::string frameText(const uint8_t* content, size_t size)
{
    // An empty frame has not even the encoding byte that is read next.
    if (size == 0)
        return {};
    // Encoding 0 is ISO-8859-1, 1 is UTF-16 with a byte-order mark, 2 is big-endian UTF-16 and 3
    // is UTF-8. Larger values are read as 0.
    int encoding = content[0];
    if (encoding > 3)
        encoding = 0;
    const uint8_t* text = content + 1;
    size_t n = std::min(size - 1, kMaxFrameText);
    if (encoding == 0) {
        std::string s(reinterpret_cast<const char*>(text), n);
        return s.substr(0, s.find('\0'));
    }
    if (encoding == 3) {
        if (n >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF) {
            text += 3;
            n -= 3;
        }
        std::string s(reinterpret_cast<const char*>(text), n);
        return platform::utf8ToCp1252(s.substr(0, s.find('\0')));
    }
    bool big = encoding == 2;
    // The byte-order mark decides the order and is then skipped; without one, encoding 1 is read
    // as little-endian.
    if (encoding == 1 && n >= 2) {
        if (text[0] == 0xFE && text[1] == 0xFF)
            big = true;
        if ((text[0] == 0xFE && text[1] == 0xFF) || (text[0] == 0xFF && text[1] == 0xFE)) {
            text += 2;
            n -= 2;
        }
    }
    std::vector<uint16_t> units;
    // Stepping in pairs drops an odd last byte instead of reading past the content.
    for (size_t i = 0; i + 1 < n; i += 2)
        units.push_back(big ? uint16_t(text[i] << 8 | text[i + 1]) : uint16_t(text[i + 1] << 8 | text[i]));
    return fromUtf16(units);
}

// Cuts the text to 1,023 bytes so that the field always ends in a NUL.
void copyText(char (&field)[1024], const std::string& text)
{
    const size_t n = std::min(text.size(), sizeof field - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// Titles of older recordings carry the mode where the mode category belongs.
void repairTitle(char (&title)[1024])
{
    static const char* const pairs[][2] = {
        {" SSB ", " PHONE "}, {" FM ", " RTTY "}, {" PSK ", " DIGITAL "}, {" PKT ", " ALL "}};
    std::string text = title;
    // The pairs are tried in order and the first hit ends the search, so one word at most is
    // replaced: "X SSB 003" becomes "X PHONE 003". The surrounding spaces keep a match from
    // starting inside a longer word.
    for (const auto& p : pairs) {
        const size_t at = text.find(p[0]);
        if (at != std::string::npos) {
            text.replace(at, std::strlen(p[0]), p[1]);
            copyText(title, text);
            return;
        }
    }
}

// Rates in kbit/s, indexed by MPEG generation, layer and the header's four-bit index. The zeros at
// indexes 0 and 15 are not used, as LIBMP3_decodeFrameHeader rejects both first.
const int kBitRates[2][3][16] = {
    // MPEG-1: layer I, II, III
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    // MPEG-2 and 2.5
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};
// Indexed by the raw version bits of the header. Row 1 is the reserved version, which is rejected
// before the lookup and so never becomes a divisor.
const int kSampleRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

// Padding and frame length are left out on purpose: they vary from frame to frame within one
// stream. The bit rate must match, so frames of differing rates do not count as one stream.
bool sameStream(const tagLIBMP3_FRAME_INFO& a, const tagLIBMP3_FRAME_INFO& b)
{
    return a.version == b.version && a.layer == b.layer && a.bitRate == b.bitRate && a.sampleRate == b.sampleRate &&
           a.channelMode == b.channelMode && a.bytesPerSecond == b.bytesPerSecond;
}

// A cheap filter before the full decode: eleven sync bits set, and a bit-rate index other than 15.
bool looksLikeHeader(const uint8_t* p) { return p[0] == 0xFF && p[1] >= 0xE0 && p[2] < 0xF0; }

// The first header in the bytes that a matching header follows a frame later; -1 none.
int64_t findFramePair(const uint8_t* bytes, size_t n, const tagLIBMP3_FRAME_INFO* like, tagLIBMP3_FRAME_INFO& out)
{
    // Audio data can contain bytes that look like a header, so a candidate counts only if a header
    // of the same stream starts exactly one frame length later.
    for (size_t i = 0; i + 4 <= n; ++i) {
        tagLIBMP3_FRAME_INFO first{}, second{};
        if (!looksLikeHeader(bytes + i) || !LIBMP3_decodeFrameHeader(bytes + i, first))
            continue;
        if (like && !sameStream(first, *like))
            continue;
        const size_t next = i + first.frameLength;
        if (next + 4 > n)
            return -1; // the second header would lie beyond the bytes read
        if (looksLikeHeader(bytes + next) && LIBMP3_decodeFrameHeader(bytes + next, second) && sameStream(first, second)) {
            out = first;
            return int64_t(i);
        }
    }
    return -1;
}

} // namespace

// With a null log name this takes listMutex, so the caller must not be holding it. The extension
// is cut at the last dot: "test.log" with number 7 gives "test-007.mp3".
void LIBMP3_makeFileName(int fileNumber, const char* logFileName, std::string& out)
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    std::string name;
    if (logFileName) {
        name = logFileName;
    } else {
        std::lock_guard lock(s.listMutex);
        name = s.playedLogName.empty() ? s.ownLogFileName : s.playedLogName;
    }
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    char number[16];
    std::snprintf(number, sizeof number, "-%03d.mp3", fileNumber);
    out = s.folder;
    if (!out.empty() && out.back() != '/')
        out += '/';
    out += name + number;
}

std::string LIBMP3_makeTitle(const std::string& kind, const std::string& category, int fileNumber)
{
    char number[16];
    std::snprintf(number, sizeof number, " %03d", fileNumber);
    return kind + " " + category + number;
}

// Builds the whole tag in memory, then writes header, body and size in that order. The size stays
// 0 until the body is on disk; a file abandoned before that reads as an empty tag without a table,
// and LIBMP3_listTimeSyncs passes over it.
int LIBMP3_writeTag(const char* performer, const char* title, const char* album, int year)
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    std::string tag = "ID3";
    tag += char(3);
    tag += char(0);
    tag += char(0);
    putBigEndian32(tag, 0); // patched below
    appendTextFrame(tag, "TPE1", performer ? performer : "");
    appendTextFrame(tag, "TIT2", title ? title : "");
    appendTextFrame(tag, "TALB", album ? album : "");
    appendTextFrame(tag, "TYER", std::to_string(year));
    appendTextFrame(tag, "TPUB", LIBMP3_PUBLISHER);
    tag.append("PRIV", 4);
    // The constant includes the 10-byte frame header, which the size field must not count: 28 +
    // 48,000 = 48,028.
    putBigEndian32(tag, LIBMP3_PRIV_FRAME_SIZE - 10);
    tag.append(2, '\0');
    // Taken before the owner is appended, when the tag ends where the frame's content begins;
    // adding the 28 owner bytes gives the first record's file offset.
    const uint32_t firstRecordPos = uint32_t(tag.size()) + LIBMP3_PRIV_OWNER_SIZE;
    tag.append(LIBMP3_PRIV_OWNER, LIBMP3_PRIV_OWNER_SIZE);
    tag.append(LIBMP3_SYNC_TABLE_SIZE, '\0');

    std::lock_guard lock(s.fileMutex);
    const uint32_t size = uint32_t(tag.size()) - LIBMP3_TAG_HEADER_SIZE;
    if (!writeAt(s.recordingFile, 0, tag.data(), LIBMP3_TAG_HEADER_SIZE) ||
        !writeAt(s.recordingFile, LIBMP3_TAG_HEADER_SIZE, tag.data() + LIBMP3_TAG_HEADER_SIZE, size))
        return -1;
    // The size goes in last, synchsafe: four 7-bit groups.
    const uint8_t synchsafe[4] = {uint8_t((size >> 21) & 0x7F), uint8_t((size >> 14) & 0x7F), uint8_t((size >> 7) & 0x7F),
                                  uint8_t(size & 0x7F)};
    // For example, a size of 48,200 is stored as 0, 2, 120, 72, since 2 * 16,384 + 120 * 128 + 72
    // = 48,200.
    if (!writeAt(s.recordingFile, 6, synchsafe, 4))
        return -1;
    s.tag.tagEnd = uint32_t(tag.size());
    s.tag.firstRecordPos = firstRecordPos;
    // Zero keeps marks from being written until a start record has found its place in the table.
    s.tag.nextRecordPos = 0;
    lseek(s.recordingFile, 0, SEEK_END);
    return 0;
}

int LIBMP3_readTag(int fd, tagLIBMP3_TAG& out)
{
    // Clearing first means that fields whose frames are absent stay empty or 0; in particular,
    // firstRecordPos stays 0 when the table is not found.
    std::memset(&out, 0, sizeof out);
    uint8_t header[LIBMP3_TAG_HEADER_SIZE];
    if (!readAt(fd, 0, header, sizeof header) || std::memcmp(header, "ID3", 3) != 0 || header[3] != 3)
        return 3;
    const uint32_t size = uint32_t(header[6] & 0x7F) << 21 | uint32_t(header[7] & 0x7F) << 14 |
                          uint32_t(header[8] & 0x7F) << 7 | uint32_t(header[9] & 0x7F);
    // Four 7-bit groups can claim up to 256 MiB, so the limit is checked before the memory is
    // requested.
    if (size >= LIBMP3_MAX_TAG_SIZE)
        return 3;
    std::vector<uint8_t> body;
    try {
        body.resize(size);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    if (size && !readAt(fd, LIBMP3_TAG_HEADER_SIZE, body.data(), size))
        return 2;
    out.tagEnd = LIBMP3_TAG_HEADER_SIZE + size;

    size_t pos = 0;
    // The condition guarantees a complete frame header before it is read, and also keeps the
    // subtraction in the size check below from wrapping round.
    for (uint32_t frames = 0; frames < kMaxFramesRead && pos + 10 <= size; ++frames) {
        const uint8_t* f = body.data() + pos;
        if (!((f[0] >= 'A' && f[0] <= 'Z') || (f[0] >= 'a' && f[0] <= 'z')))
            break; // padding
        const uint32_t frameSize = bigEndian32(f + 4);
        if (frameSize > size - pos - 10)
            break; // runs past the tag: nothing beyond the body is read
        const uint8_t* content = f + 10;
        const std::string id(reinterpret_cast<const char*>(f), 4);
        if (id == "TPE1")
            copyText(out.performer, frameText(content, frameSize));
        else if (id == "TIT2") {
            copyText(out.title, frameText(content, frameSize));
            repairTitle(out.title);
        } else if (id == "TALB")
            copyText(out.album, frameText(content, frameSize));
        else if (id == "TYER")
            out.year = int16_t(std::atoi(frameText(content, frameSize).c_str()));
        else if (id == "PRIV" && frameSize >= LIBMP3_PRIV_OWNER_SIZE &&
                 std::memcmp(content, LIBMP3_PRIV_OWNER, LIBMP3_PRIV_OWNER_SIZE) == 0)
            out.firstRecordPos = uint32_t(LIBMP3_TAG_HEADER_SIZE + pos + 10 + LIBMP3_PRIV_OWNER_SIZE);
        pos += 10 + frameSize;
    }
    // LIBMP3_readFrameInfo reads from the current position and relies on being left at the first
    // audio byte.
    lseek(fd, off_t(out.tagEnd), SEEK_SET);
    return 0;
}

bool LIBMP3_decodeFrameHeader(const uint8_t* h, tagLIBMP3_FRAME_INFO& out)
{
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return false;
    const int version = (h[1] >> 3) & 3, layerBits = (h[1] >> 1) & 3;
    const int bitRateIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3;
    if (version == 1 || layerBits == 0 || rateIndex == 3 || bitRateIndex == 15)
        return false;
    // Free-format frames (index 0) give no frame length to find the next header by.
    if (bitRateIndex == 0)
        return false;
    out = {};
    out.version = uint8_t(version);
    out.layer = uint8_t(3 - layerBits);
    out.bitRate = uint32_t(kBitRates[version == 3 ? 0 : 1][out.layer][bitRateIndex]) * 1000;
    out.sampleRate = uint32_t(kSampleRates[version][rateIndex]);
    out.padding = (h[2] >> 1) & 1;
    out.channelMode = h[3] >> 6;
    const uint32_t coefficient = out.layer == 0 ? 12 : (out.layer == 2 && version != 3) ? 72 : 144;
    const uint32_t slot = out.layer == 0 ? 4 : 1;
    out.frameLength = (coefficient * out.bitRate / out.sampleRate + out.padding) * slot;
    out.bytesPerSecond = out.bitRate / 8;
    return out.frameLength >= 4;
}

int LIBMP3_readFrameInfo(int fd, tagLIBMP3_FRAME_INFO& out)
{
    uint8_t bytes[kFrameScanBytes];
    const ssize_t n = read(fd, bytes, sizeof bytes);
    if (n <= 0)
        return 3;
    return findFramePair(bytes, size_t(n), nullptr, out) >= 0 ? 0 : 3;
}

int64_t LIBMP3_findFrameStart(int fd, int64_t from, const tagLIBMP3_FRAME_INFO& like)
{
    uint8_t bytes[kFrameScanBytes];
    // Unlike LIBMP3_readFrameInfo, this leaves the file position alone.
    const ssize_t n = pread(fd, bytes, sizeof bytes, off_t(from));
    if (n <= 0)
        return -1;
    tagLIBMP3_FRAME_INFO found{};
    int64_t at = findFramePair(bytes, size_t(n), &like, found);
    if (at < 0 && n >= 4) {
        // The last frame of the file has no successor: take a lone matching header.
        for (size_t i = 0; i + 4 <= size_t(n); ++i)
            if (looksLikeHeader(bytes + i) && LIBMP3_decodeFrameHeader(bytes + i, found) && sameStream(found, like) &&
                i + found.frameLength == size_t(n))
                return from + int64_t(i);
    }
    return at < 0 ? -1 : from + at;
}

// Writes one table record for the present moment under fileMutex. The start flag wins if both
// flags are given. The return value tells which kind was asked for, not whether a record reached
// the file.
int LIBMP3_writeTimeSync(tagLIBMP3_TAG& tag, int flags, int force)
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    std::lock_guard lock(s.fileMutex);
    const int64_t now = LIBMP3_now();
    const int64_t length = LIBMP3_fileLength(s.recordingFile);
    // Records hold offsets from the end of the tag, so the first start in a new file gets 0.
    const uint32_t offset = uint32_t(std::max<int64_t>(length - int64_t(tag.tagEnd), 0));
    if (flags & LIBMP3_SYNC_START) {
        tag.nextRecordPos = 0;
        // A continued file already has used records, so the start goes into the first free one and
        // later marks follow it. If no record is free or the write fails, nextRecordPos stays 0
        // and marks are skipped.
        for (uint32_t i = 0; i < LIBMP3_SYNC_RECORD_COUNT && tag.firstRecordPos; ++i) {
            const int64_t at = int64_t(tag.firstRecordPos) + int64_t(i) * LIBMP3_SYNC_RECORD_SIZE;
            tagLIBMP3_TIME_SYNC record{};
            if (!readAt(s.recordingFile, at, &record, sizeof record))
                break;
            if ((record.kind & 0xFF) != LIBMP3_SYNC_FREE)
                continue;
            const tagLIBMP3_TIME_SYNC start{now, offset, LIBMP3_SYNC_START};
            if (writeAt(s.recordingFile, at, &start, sizeof start))
                tag.nextRecordPos = uint32_t(at + LIBMP3_SYNC_RECORD_SIZE);
            // The period to the next mark counts from the start.
            s.lastMarkTime = now;
            break;
        }
        return 0;
    }
    if (now - s.lastMarkTime >= LIBMP3_MARK_PERIOD || force) {
        s.lastMarkTime = now;
        // One mark per request; the table's last record is left to a start.
        if (tag.nextRecordPos &&
            tag.nextRecordPos + LIBMP3_SYNC_RECORD_SIZE < tag.firstRecordPos + LIBMP3_SYNC_TABLE_SIZE) {
            const tagLIBMP3_TIME_SYNC mark{now, offset, LIBMP3_SYNC_MARK};
            if (writeAt(s.recordingFile, tag.nextRecordPos, &mark, sizeof mark))
                tag.nextRecordPos += LIBMP3_SYNC_RECORD_SIZE;
        }
    }
    return 1;
}

namespace {

// The names in the folder of the path; none when the folder cannot be listed (every name
// is then tried).
std::optional<std::set<std::string>> filesInFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // Keeping the slash makes the root folder come out as "/" and not as an empty name.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::set<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return std::nullopt;
    while (const dirent* entry = ::readdir(dir))
        names.insert(entry->d_name);
    ::closedir(dir);
    return names;
}

} // namespace

void LIBMP3_listTimeSyncs(const char* logFileName, LIBMP3_TIME_SYNC_LIST& list)
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    // File names first: the name rule reads the selection under the same lock.
    std::vector<std::string> names(LIBMP3_MAX_FILES);
    for (int number = 0; number < LIBMP3_MAX_FILES; ++number)
        LIBMP3_makeFileName(number, logFileName, names[size_t(number)]);
    // The folder is read once: a log has a few recordings, and trying all thousand
    // names would cost a thousand failed opens each time a log is opened.
    const std::optional<std::set<std::string>> present = filesInFolderOf(names[0]);

    std::lock_guard lock(s.listMutex);
    list.clear();
    for (int number = 0; number < LIBMP3_MAX_FILES; ++number) {
        const std::string& path = names[size_t(number)];
        // The set holds bare names, so the folder is cut off before the lookup.
        if (present && !present->count(path.substr(path.rfind('/') + 1)))
            continue;
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        tagLIBMP3_TAG tag{};
        tagLIBMP3_FRAME_INFO frame{};
        // The order matters: reading the tag positions the file at the audio for the frame search.
        // A frame found here also has a bit rate of at least 8,000, so the divisions by
        // bytesPerSecond below cannot be by zero.
        if (LIBMP3_readTag(fd, tag) != 0 || tag.firstRecordPos == 0 || LIBMP3_readFrameInfo(fd, frame) != 0) {
            close(fd);
            continue;
        }
        const int64_t fileSize = LIBMP3_fileLength(fd);
        // Marks where this file's entries begin, so that its first record does not set the length
        // of the previous file's last entry.
        const size_t first = list.size();
        for (uint32_t i = 0; i < LIBMP3_SYNC_RECORD_COUNT; ++i) {
            tagLIBMP3_TIME_SYNC record{};
            if (!readAt(fd, int64_t(tag.firstRecordPos) + int64_t(i) * LIBMP3_SYNC_RECORD_SIZE, &record, sizeof record))
                continue;
            const uint16_t kind = uint16_t(record.kind & 0xFF);
            // Records are filled from the front, so the first free one ends the used part.
            if (kind == LIBMP3_SYNC_FREE)
                break;
            if (list.size() > first) {
                tagLIBMP3_TIME_SYNC_EX& previous = list.back();
                // An entry's length is known only when the next record arrives. At 8,000 bytes per
                // second, a start at offset 0 and a mark at 2,400,000 make 2,400,000 bytes.
                const int64_t length = std::max<int64_t>(int64_t(record.offset) - int64_t(previous.offset), 0);
                previous.length = int32_t(length);
                // Up to a mark the recording ran on, so the clock gives the duration. Before a new
                // start there may have been a pause, so only the audio counts: 80,000 bytes at
                // 8,000 per second are 10 seconds, however long the pause was.
                if (kind & LIBMP3_SYNC_MARK)
                    previous.seconds = int32_t(record.time - previous.time);
                else
                    previous.seconds = length ? int32_t(length / frame.bytesPerSecond) : 0;
            }
            list.push_back({record.time, record.offset, kind, uint16_t(number), 0, 0});
        }
        // The last entry has no successor, so its audio runs to the end of the file, less the tag
        // that offsets leave out.
        if (list.size() > first) {
            tagLIBMP3_TIME_SYNC_EX& last = list.back();
            const int64_t length = std::max<int64_t>(fileSize - int64_t(last.offset) - int64_t(tag.tagEnd), 0);
            last.length = int32_t(length);
            last.seconds = int32_t(length / frame.bytesPerSecond);
        }
        close(fd);
    }
}

void LIBMP3_freeTimeSyncList(LIBMP3_TIME_SYNC_LIST& list)
{
    std::lock_guard lock(LIBMP3_state().listMutex);
    list.clear();
}

// Takes the entry before the first one that starts later, which relies on the list being in time
// order. With entries at 1000 and 1300, time 1100 gives the first. A time before all entries also
// gives the first and returns true, and a time in a pause gives the entry before the pause;
// callers that care must compare it with the entry's time and seconds.
bool LIBMP3_findTimeSync(int64_t time, tagLIBMP3_TIME_SYNC_EX& out)
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    std::lock_guard lock(s.listMutex);
    const LIBMP3_TIME_SYNC_LIST& list = s.timeSyncList;
    if (list.empty())
        return false;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].time > time) {
            out = list[i ? i - 1 : 0];
            return true;
        }
    out = list.back();
    // Audio after the last record (a recording that ended without its closing mark) still
    // covers the time; after a closing mark there is none.
    return time < out.time + out.seconds;
}
