// The contest recorder's player: finds the file and byte of a UTC time, decodes from there
// on a thread of its own into the sound card, reports the second being heard, and goes on
// into the next file of the set.
#include "audio/recorder_engine.h"

#include "audio/recorder_state.h"
#include "audio/recorder_tools.h"
#include "foundation/settings_store.h"
#include "foundation/system_services.h"
#include "platform/hook_default.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t kReadBytes = 128;     // MP3 bytes decoded at a time
constexpr int kPlayBuffers = 20;       // output buffers kept queued
constexpr size_t kBufferSlack = 1280;  // output buffer room beyond 128 bytes' worth of PCM
constexpr int kEndOfSet = LIBMP3_MAX_FILES;

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace

// Fills changed before the early return, so both paths set it. A station already selected gives
// true even when its earlier search found no log, so LIBMP3_locateAudio tests the log name as
// well.
bool LIBMP3_selectStation(const std::string& station, bool* changed)
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    {
        std::lock_guard lock(s.listMutex);
        if (changed)
            *changed = station != s.playedStation;
        if (station == s.playedStation)
            return true;
        s.playedStation = station;
        // Cleared under the same lock as the station changes, so no reader that takes the lock
        // finds the new station with the old log.
        s.playedLogName.clear();
    }
    std::string logName;
    const bool found = LIBMP3_findLogOfStation(logName, s.folder.c_str(), s.titleKind.c_str(), s.titleCategory.c_str(),
                                               s.year, station.c_str(), s.performer.c_str());
    if (found) {
        {
            std::lock_guard lock(s.listMutex);
            s.playedLogName = logName;
        }
        LIBMP3_listTimeSyncs(logName.c_str(), s.timeSyncList);
    } else {
        LIBMP3_freeTimeSyncList(s.timeSyncList);
    }
    return found;
}

namespace {

// A ring: both vectors share an index, which goes to the device with each write and comes back in
// its callback.
struct PlayBuffers {
    std::vector<std::vector<uint8_t>> data;
    std::vector<size_t> fill;
};

// Body of the player's thread. Each pass of the outer loop plays one file: find the start byte,
// decode small pieces into the ring, queue full buffers, let them drain. Failures break out to the
// common ending, which sends event 2. The callback must not call LIBMP3_stopPlaying from this
// thread, which would then join itself.
void playThread(std::string label, int64_t time, int device)
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    auto report = [](const std::string& text) { LIBMP3_reportError("Exception in LIBMP3!\n\n" + text, false); };

    bool changed = false;
    if (!LIBMP3_selectStation(label, &changed) && changed)
        s.playCallback(6, 0, 0);

    tagLIBMP3_TIME_SYNC_EX entry{};
    int fileNumber = kEndOfSet;
    // Without an entry fileNumber stays at kEndOfSet, so the loop is skipped and the thread goes
    // straight to its ending.
    if (LIBMP3_findTimeSync(time, entry)) {
        fileNumber = entry.fileNumber;
    } else if (!LIBMP3_getPlayedLogName().empty()) {
        s.playCallback(5, 0, 0);
    }
    int64_t requested = time, entryTime = entry.time;
    uint32_t entryOffset = entry.offset;

    // Output buffers: the device copies each as it is written; the copy here is what the
    // level meter measures when the device reports it played.
    PlayBuffers buffers;
    // Declared after the buffers so that it is destroyed before them, as its callback reads them.
    platform::audio::PlaybackStream output;
    int64_t lastReported = -1;
    while (fileNumber < kEndOfSet && !s.stopRequest.load()) {
        std::string path;
        LIBMP3_makeFileName(fileNumber, nullptr, path);
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        // Also the normal way out after the last file: the next number has no file, and no error
        // is reported.
        if (fd < 0)
            break;
        tagLIBMP3_TAG tag{};
        tagLIBMP3_FRAME_INFO frame{};
        if (LIBMP3_readTag(fd, tag) != 0 || LIBMP3_readFrameInfo(fd, frame) != 0) {
            close(fd);
            break;
        }
        const int channels = frame.channelMode == 3 ? 1 : 2;
        const int64_t seconds = std::max<int64_t>(requested - entryTime, 0);
        // Entry offsets count from the end of the tag. For 10 seconds past the entry at 16000
        // bytes per second, offset 48000 and tag end 4096: 160000 + 48000 + 4096 = 212096.
        int64_t position = seconds * frame.bytesPerSecond + entryOffset + tag.tagEnd;
        {
            // The file may be being recorded: its end moves under the recorder's lock.
            std::lock_guard lock(s.fileMutex);
            const int64_t start = LIBMP3_findFrameStart(fd, position, frame);
            position = start >= 0 ? start : LIBMP3_fileLength(fd);
        }

        // The decoder: the first codec that turns this MPEG format into PCM.
        LIBMP3_CODEC_LIST codecs;
        LIBMP3_enumMp3Codecs(codecs, LIBMP3_WAVE_FORMAT_MPEGLAYER3, LIBMP3_WAVE_FORMAT_PCM);
        uint32_t decoder = 0;
        bool anyDriver = false;
        tagLIBMP3_WAVE_FORMAT pcm{};
        for (const tagLIBMP3_DRIVER_FORMAT_DETAILS& c : codecs)
            if (c.driver) {
                anyDriver = true;
                // The first match is kept, so pcm goes on describing it. It sets the buffer size
                // below; the decoding itself is done by mp3.
                if (!decoder && LIBMP3_findMp3Format(c.driver, LIBMP3_WAVE_FORMAT_PCM, channels, int(frame.sampleRate), 0, pcm))
                    decoder = c.driver;
            }
        if (!anyDriver) {
            report("LIBMP3_playingThreadProc: No MP3 Codec found for decoding.");
            close(fd);
            break;
        }
        if (!decoder) {
            report("LIBMP3_playingThreadProc: Could not find a Codec which does support the requested MP3 format.");
            close(fd);
            break;
        }
        platform::audio::Mp3Decoder mp3;
        if (const int e = mp3.open(channels, int(frame.sampleRate)); e != 0) {
            report("Exception in LIBMP3: LIBMP3_playingThreadProc: acmStreamOpen: " + platform::audio::Mp3Decoder::errorText(e));
            close(fd);
            break;
        }

        // Each buffer holds about the PCM of 128 bytes of MP3, whole frames of samples.
        const size_t frameBytes = size_t(pcm.blockAlign);
        // Rounded up twice: 176400 PCM bytes and 16000 MP3 bytes per second give 1411.2, so 1412,
        // already a multiple of a 4-byte sample frame; the slack makes it 2692.
        size_t size = (size_t(pcm.avgBytesPerSec) * kReadBytes + frame.bytesPerSecond - 1) / frame.bytesPerSecond;
        size = (size + frameBytes - 1) / frameBytes * frameBytes + kBufferSlack;
        buffers.data.assign(kPlayBuffers, std::vector<uint8_t>(size));
        buffers.fill.assign(kPlayBuffers, 0);
        {
            std::lock_guard lock(s.playBufferMutex);
            s.freeBuffers = kPlayBuffers;
        }
        platform::audio::AudioError error;
        const platform::audio::PcmFormat format{channels, int(frame.sampleRate), 16};
        // Called for a played buffer: gives it back to queue() through freeBuffers and sends its
        // peak levels as event 3.
        const bool opened = output.open(device, format, size * kPlayBuffers, [&](uintptr_t index, size_t bytes) {
            const std::vector<uint8_t>& b = buffers.data[index];
            const uint32_t levels = platform::audio::peakLevels(b.data(), std::min(bytes, b.size()), channels, 16);
            {
                std::lock_guard lock(s.playBufferMutex);
                ++s.freeBuffers;
            }
            if (s.playing.load())
                s.playCallback(3, int(levels), 0);
        }, error);
        if (!opened) {
            report("Error opening the Wave Output Device in LIBMP3_playingThreadProc");
            close(fd);
            break;
        }
        // Cleared before the channels are read, so a switch arriving in between raises it again
        // and queue() applies it; the other order could lose that switch.
        s.recopy.store(false);
        output.setChannels(platform::audio::PlaybackStream::Channels(s.playedChannels.load()));
        s.playingBytesPerSecond.store(frame.bytesPerSecond);

        size_t index = 0;
        std::vector<uint8_t> staging;
        // Hands buffer i to the device, then waits until a buffer is free, so the caller can fill
        // the next one in the ring. After 20 writes with none played, freeBuffers is 0 and it
        // waits for the first. False means a stop came while waiting.
        auto queue = [&](size_t i) {
            if (s.recopy.exchange(false))
                output.setChannels(platform::audio::PlaybackStream::Channels(s.playedChannels.load()));
            output.write(buffers.data[i].data(), buffers.fill[i], i);
            {
                std::lock_guard lock(s.playBufferMutex);
                --s.freeBuffers;
            }
            for (;;) {
                {
                    std::lock_guard lock(s.playBufferMutex);
                    if (s.freeBuffers > 0)
                        break;
                }
                if (s.stopRequest.load())
                    return false;
                // A channel switch reaches the audio already queued at once.
                if (s.recopy.exchange(false))
                    output.setChannels(platform::audio::PlaybackStream::Channels(s.playedChannels.load()));
                sleepMs(10);
            }
            return true;
        };
        bool stopped = false;
        uint8_t bytes[kReadBytes];
        for (;;) {
            const ssize_t n = pread(fd, bytes, sizeof bytes, off_t(position));
            if (n <= 0)
                break;
            position += n;
            staging.clear();
            mp3.feed(bytes, size_t(n), staging);
            // Spreads the PCM over the ring. With size 2692, 2000 bytes already filled and 4608
            // decoded, 692 complete the first buffer, 2692 fill the second and 1224 stay in the
            // third for the next piece.
            for (size_t used = 0; used < staging.size() && !stopped;) {
                const size_t take = std::min(staging.size() - used, size - buffers.fill[index]);
                std::memcpy(buffers.data[index].data() + buffers.fill[index], staging.data() + used, take);
                buffers.fill[index] += take;
                used += take;
                if (buffers.fill[index] == size) {
                    stopped = !queue(index);
                    index = (index + 1) % kPlayBuffers;
                    buffers.fill[index] = 0;
                }
            }
            const int64_t now = LIBMP3_now();
            if (now != lastReported) {
                lastReported = now;
                int64_t heard = position;
                {
                    std::lock_guard lock(s.playBufferMutex);
                    // Reading runs ahead of the sound, so each buffer still queued takes 128 bytes
                    // off: with 5 of 20 free, 640 - 2560 moves the position back by 1920.
                    heard += int64_t(s.freeBuffers) * int64_t(kReadBytes) - int64_t(kPlayBuffers * kReadBytes);
                }
                // Near the start of a file the estimate can fall inside the tag, where the
                // unsigned offset would wrap, so nothing is reported.
                if (heard >= int64_t(tag.tagEnd))
                    s.playCallback(4, int(LIBMP3_positionToTime(fileNumber, uint32_t(heard - tag.tagEnd))), 0);
            }
            if (stopped || s.stopRequest.load()) {
                stopped = true;
                break;
            }
        }
        close(fd);
        if (!stopped) {
            // The end of the file: what is decoded goes out, then the next file from its start.
            if (buffers.fill[index] > 0)
                queue(index);
            // The queued sound must finish first, because the output is closed after each file and
            // opened again in the next one's format.
            while (output.queuedBuffers() > 0 && !s.stopRequest.load())
                sleepMs(10);
        }
        output.close();
        if (stopped || s.stopRequest.load())
            break;
        ++fileNumber;
        // Equal times make seconds 0, so the next file is played from the end of its tag.
        requested = entryTime = 0;
        entryOffset = 0;
    }

    output.close();
    s.stopRequest.store(false);
    // Cleared before event 2, so a callback that asks LIBMP3_isPlaying gets 0.
    s.playing.store(false);
    s.playCallback(2, 0, 0);
}

} // namespace

// Ends any earlier play first: the callback must not be replaced under a running thread, and
// assigning to a std::thread that is still joinable terminates the program. A null label stands
// for the empty station name.
int LIBMP3_startPlaying(const char* label, int64_t time, LIBMP3_CALLBACK callback)
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    LIBMP3_stopPlaying();
    HOOK_install(s.playCallback, std::move(callback), LIBMP3_ignoreEvent);
    std::string outputName;
    QxSettings().GetSettingString(SECTION_MP3, KEY_MP3_OutDeviceName, "", outputName);
    const int device = TOOLS_findWaveOutDevice(outputName.c_str());
    std::string text = label ? label : "";
    if (text.size() > 1023)
        text.resize(1023);
    s.playCallback(1, 0, 0);
    s.stopRequest.store(false);
    // Set before the thread starts: a play that ends at once clears it, and setting it later would
    // leave it true with nothing playing.
    s.playing.store(true);
    s.playThread = std::thread(playThread, std::move(text), time, device);
    return 0;
}

// Returns once the thread has ended. The join is needed even when playing is already false, since
// a thread that finished by itself stays joinable.
void LIBMP3_stopPlaying()
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    if (s.playing.load())
        s.stopRequest.store(true);
    if (s.playThread.joinable())
        s.playThread.join();
    s.stopRequest.store(false);
}

int LIBMP3_isPlaying() { return LIBMP3_state().playing.load() ? 1 : 0; }

int LIBMP3_getPlayedChannels() { return LIBMP3_state().playedChannels.load(); }

// Takes 0 to 2 and ignores other values. The value is stored before recopy is raised, so the
// player's thread, on seeing the flag, reads the new one.
void LIBMP3_setPlayedChannels(int channels)
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    if (channels < 0 || channels > 2)
        return;
    if (s.playedChannels.exchange(channels) != channels)
        s.recopy.store(true);
}

std::string LIBMP3_getPlayedLogName()
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    std::lock_guard lock(s.listMutex);
    return s.playedLogName;
}

// Takes the last entry at or before the position and adds the bytes since it at the playing rate;
// 0 when there is none. With entries at offset 0, time 1000 and offset 160000, time 1010, offset
// 80000 at 16000 bytes per second gives 1005. The scan relies on the list being in file and offset
// order.
int64_t LIBMP3_positionToTime(int fileNumber, uint32_t audioOffset)
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    std::lock_guard lock(s.listMutex);
    const LIBMP3_TIME_SYNC_LIST& list = s.timeSyncList;
    auto& cache = s.positionCache;
    const uint32_t bytesPerSecond = std::max<uint32_t>(s.playingBytesPerSecond.load(), 1);
    // Tries the interval of the last lookup first. It is compared with the list again because
    // another station's list may have replaced the one it came from.
    if (cache.index > 0 && cache.index < list.size() && audioOffset > cache.lower && audioOffset < cache.upper &&
        list[cache.index - 1].offset == cache.lower && list[cache.index].offset == cache.upper &&
        list[cache.index - 1].fileNumber == fileNumber) {
        const tagLIBMP3_TIME_SYNC_EX& e = list[cache.index - 1];
        return e.time + int64_t(audioOffset - e.offset) / bytesPerSecond;
    }
    const tagLIBMP3_TIME_SYNC_EX* passed = nullptr;
    size_t i = 0;
    cache.lower = cache.upper = 0;
    for (; i < list.size(); ++i) {
        const tagLIBMP3_TIME_SYNC_EX& e = list[i];
        cache.upper = e.offset;
        if (e.fileNumber > fileNumber || (e.fileNumber == fileNumber && e.offset > audioOffset))
            break;
        passed = &e;
        cache.lower = e.offset;
    }
    // After a full scan this equals the list size, which the cache test rejects, so positions past
    // the last entry are scanned for again.
    cache.index = i;
    if (!passed)
        return 0;
    return passed->time + (int64_t(audioOffset) - int64_t(passed->offset)) / bytesPerSecond;
}

// Writes its outputs on success only, and makes the station the selection that the player shares.
// The position is calculated, not moved to a frame start; LIBMP3_extractQso does that itself.
bool LIBMP3_locateAudio(const char* station, int64_t time, std::string& path, int64_t& filePosition,
                        uint32_t& bytesPerSecond)
{
    if (!LIBMP3_selectStation(station ? station : ""))
        return false;
    tagLIBMP3_TIME_SYNC_EX entry{};
    if (LIBMP3_getPlayedLogName().empty() || !LIBMP3_findTimeSync(time, entry))
        return false;
    std::string file;
    LIBMP3_makeFileName(entry.fileNumber, nullptr, file);
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    tagLIBMP3_TAG tag{};
    tagLIBMP3_FRAME_INFO frame{};
    const bool read = LIBMP3_readTag(fd, tag) == 0 && LIBMP3_readFrameInfo(fd, frame) == 0;
    close(fd);
    const int64_t seconds = time - entry.time;
    if (!read || seconds < 0)
        return false;
    path = file;
    filePosition = seconds * frame.bytesPerSecond + entry.offset + tag.tagEnd;
    bytesPerSecond = frame.bytesPerSecond;
    return true;
}

// Returns the log name for the first recording, in name order, whose tag matches on album,
// performer, title and year. Null texts compare as empty.
bool LIBMP3_findLogOfStation(std::string& logFileName, const char* folder, const char* titleKind,
                             const char* titleCategory, int year, const char* album, const char* performer)
{
    std::string dir = folder ? folder : "";
    if (dir.empty())
        return false; // no log open: no folder to look in
    if (dir.back() != '/')
        dir += '/';
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            // Accepted names have more than 8 characters and end in a dash, three digits and .mp3,
            // which the substr calls below rely on.
            if (e->d_type != DT_DIR && LIBMP3_isRecordingFileName(name))
                names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const int fd = open((dir + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        tagLIBMP3_TAG tag{};
        const bool read = LIBMP3_readTag(fd, tag) == 0;
        close(fd);
        // Takes 002 from contest-002.mp3, so 2. The title is made from the file number, so it is
        // rebuilt for each file before comparing.
        const int number = std::atoi(name.substr(name.size() - 7, 3).c_str());
        if (read && std::strcmp(tag.album, album ? album : "") == 0 &&
            std::strcmp(tag.performer, performer ? performer : "") == 0 &&
            LIBMP3_makeTitle(titleKind ? titleKind : "", titleCategory ? titleCategory : "", number) == tag.title &&
            tag.year == int16_t(year)) {
            // Without its last 8 characters, contest-002.mp3 becomes contest.qx4.
            logFileName = name.substr(0, name.size() - 8) + ".qx4";
            return true;
        }
    }
    return false;
}
