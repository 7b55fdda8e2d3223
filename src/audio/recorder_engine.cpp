/*
 * Records a sound input into a numbered set of MP3 files and answers questions about the running
 * recording and the codecs on offer. After LIBMP3_init, a start picks or continues a file, opens
 * the encoder and then the capture device, whose blocks onCapturedBlock encodes and appends until
 * the stop flushes the encoder and closes the file. Everything is kept in the one object from
 * LIBMP3_state, with fileMutex for the file, errorMutex for queued errors and listMutex for the
 * played names. Errors from the capture thread are queued and shown later by
 * LIBMP3_showPendingErrors.
 */
#include "audio/recorder_engine.h"
#include "audio/recorder_title.h"

#include "audio/recorder_state.h"
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_store.h"
#include "foundation/system_services.h"
#include "platform/hook_default.h"
#include "platform/message_box.h"

#include <cmath>
#include <numbers>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// With 16-bit samples a block is 64 mono frames or 32 stereo frames.
constexpr size_t kCaptureBlockBytes = 128;
constexpr int kCaptureRingSeconds = 4; // how long the encoder may fall behind before audio is lost

std::mutex clockMutex;
std::function<int64_t()> injectedClock = TOOLS_utcClock; // a test may install its own

// Any failure of stat counts as "not there", and a directory of that name counts as there.
bool fileExists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Takes fileMutex itself, so a caller must not hold it. The seek on each call puts the audio
// behind what is in the file, wherever earlier reads or writes left the offset. write may take
// only part of the data, so the loop goes on with the rest.
void appendToRecording(const uint8_t* data, size_t bytes)
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    std::lock_guard lock(s.fileMutex);
    lseek(s.recordingFile, 0, SEEK_END);
    while (bytes > 0) {
        const ssize_t n = write(s.recordingFile, data, bytes);
        if (n <= 0)
            return;
        data += n;
        bytes -= size_t(n);
    }
}

// One second of PCM holding the Morse break sign (long short short short long) that marks
// where a continued recording resumes.
std::vector<int16_t> breakSignMarker(int channels, int sampleRate)
{
    // The steps add up to 14 units of a sixteenth of a second, so they fit into the buffer at any
    // rate, and the last two sixteenths or slightly more stay at zero. At 44100 Hz, n is 2756 and
    // the sign fills 38584 of 44100 frames.
    std::vector<int16_t> pcm(size_t(channels) * size_t(sampleRate), 0);
    const int n = sampleRate / 16;
    static const int steps[][2] = {{0, 1}, {1, 3}, {0, 1}, {1, 1}, {0, 1}, {1, 1}, {0, 1},
                                   {1, 1}, {0, 1}, {1, 3}}; // {tone?, length in N}
    size_t frame = 0;
    for (const auto& step : steps)
        for (int i = 0; i < step[1] * n; ++i, ++frame) {
            // The tone is 1000 Hz at about half of full scale. i starts again at 0 in each step,
            // so each tone begins at a zero crossing.
            const int16_t value =
                step[0] ? int16_t(std::sin(2 * std::numbers::pi * 1000.0 * i / sampleRate) * 16383.5) : int16_t(1);
            for (int c = 0; c < channels; ++c)
                pcm[frame * size_t(channels) + size_t(c)] = value;
        }
    return pcm;
}

// The capture thread's work for each block: encode, append, levels, mark.
void onCapturedBlock(const uint8_t* block, size_t bytes)
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    if (!s.recording.load())
        return;
    // The encoder takes frames, not bytes: a 128-byte stereo block is 128 / 4 = 32 frames. A
    // result of 0 means that it gave out no data for this block; nothing is appended then, but the
    // level and the mark below still follow.
    const int n = s.encoder.encode(reinterpret_cast<const int16_t*>(block), bytes / size_t(2 * s.captureChannels),
                                   s.destBuffer.data(), s.destBuffer.size());
    if (n < 0) {
        // Reported once per run: every following block would fail the same way.
        if (!s.encodeFailed) {
            s.encodeFailed = true;
            // This runs on the capture thread, so the text is queued instead of opening a message
            // box here.
            LIBMP3_reportError("Exception in LIBMP3!\n\nException in LIBMP3: LIBMP3_waveInProc: acmStreamConvert: " +
                                   platform::audio::Mp3Encoder::errorText(n),
                               false);
        }
    } else if (n > 0) {
        appendToRecording(s.destBuffer.data(), size_t(n));
    }
    if (n >= 0) {
        s.recordCallback(3, int(platform::audio::peakLevels(block, bytes, s.mp3Format.channels, 16)), 0);
        LIBMP3_writeTimeSync(s.tag, LIBMP3_SYNC_MARK, 0);
    }
}

// Undoes a start from the file's opening on.
void abandonStart(bool existed)
{
    // The capture is closed first because its callback uses the encoder, the buffer and the file
    // that go after it. Some callers come here before the encoder or the device was opened, so
    // closing those must work then too. fileMutex is taken below, so the caller must not hold it.
    tagLIBMP3_STATE& s = LIBMP3_state();
    s.capture.close();
    s.encoder.close();
    s.destBuffer.clear();
    s.destBuffer.shrink_to_fit();
    {
        std::lock_guard lock(s.fileMutex);
        close(s.recordingFile);
        s.recordingFile = -1;
    }
    // A file that this start created is removed again, but one that was there before holds earlier
    // audio and is kept.
    if (!existed)
        unlink(s.recordingFileName.c_str());
    s.recordingFileName.clear();
    HOOK_install(s.recordCallback, {}, LIBMP3_ignoreEvent);
}

// The format must contain one %d and nothing else that takes an argument. Text beyond 159
// characters is cut off.
std::string formatStep(const char* format, int code)
{
    char text[160];
    std::snprintf(text, sizeof text, format, code);
    return text;
}

} // namespace

// Serves as recordCallback while no caller's callback is installed, so the engine can call the
// hook without testing it.
int LIBMP3_ignoreEvent(int, int, int) { return 0; }

tagLIBMP3_STATE& LIBMP3_state()
{
    static tagLIBMP3_STATE state;
    return state;
}

int64_t LIBMP3_now()
{
    // The clock is copied under the lock and called outside it, so a clock that itself calls
    // LIBMP3_setClock does not block on clockMutex.
    std::function<int64_t()> clock;
    {
        std::lock_guard lock(clockMutex);
        clock = injectedClock;
    }
    return clock();
}

void LIBMP3_setClock(std::function<int64_t()> clock)
{
    std::lock_guard lock(clockMutex);
    HOOK_install(injectedClock, std::move(clock), TOOLS_utcClock);
}

// A failed fstat also gives 0, so the result does not tell an unreadable descriptor from an empty
// file.
int64_t LIBMP3_fileLength(int fd)
{
    struct stat st {};
    return fstat(fd, &st) == 0 ? int64_t(st.st_size) : 0;
}

// On the UI thread the box opens at once and the call returns when it is dismissed. From another
// thread the text goes into pendingErrors, and the message is posted after the lock is released,
// so whoever handles it does not have to wait for errorMutex.
void LIBMP3_reportError(const std::string& text, bool onUiThread)
{
    if (onUiThread) {
        platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    tagLIBMP3_STATE& s = LIBMP3_state();
    {
        std::lock_guard lock(s.errorMutex);
        s.pendingErrors.push_back(text);
    }
    platform::postMessage(QXM_RECORDER_ERROR);
}

void LIBMP3_showError(const std::string& text) { LIBMP3_reportError("Exception in LIBMP3!\n\n" + text, true); }

void LIBMP3_showMmError(const std::string& step, const std::string& errorText)
{
    LIBMP3_showError("Exception in LIBMP3: " + step + ": " + errorText);
}

void LIBMP3_showPendingErrors()
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    // The list is swapped out under the lock and shown without it; otherwise an open box would
    // block a capture thread that wants to queue an error. Errors queued meanwhile wait for the
    // next call.
    std::vector<std::string> texts;
    {
        std::lock_guard lock(s.errorMutex);
        texts.swap(s.pendingErrors);
    }
    for (const std::string& text : texts)
        LIBMP3_reportError(text, true);
}

std::string LIBMP3_getTitle(int fileNumber)
{
    const tagLIBMP3_STATE& s = LIBMP3_state();
    return LIBMP3_makeTitle(s.titleKind, s.titleCategory, fileNumber);
}

// While already initialised it returns 0 and ignores the new arguments, so a change of log needs
// LIBMP3_shutdown first. Null texts are stored as empty ones.
int LIBMP3_init(const char* folder, const char* ownLogFileName, const char* performer, const char* titleKind,
                const char* titleCategory, const char* album, int year)
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    if (s.initialised)
        return 0;
    auto text = [](const char* t) { return std::string(t ? t : ""); };
    s.folder = text(folder);
    s.ownLogFileName = text(ownLogFileName);
    s.performer = text(performer);
    s.titleKind = text(titleKind);
    s.titleCategory = text(titleCategory);
    s.album = text(album);
    s.year = int16_t(year);
    s.recording.store(false);
    s.recordingFile = -1;
    s.recordingFileName.clear();
    s.mp3Format = {};
    s.tag = {};
    {
        std::lock_guard lock(s.listMutex);
        s.playedStation.clear();
        s.playedLogName.clear();
    }
    s.initialised = true;
    LIBMP3_listTimeSyncs(s.ownLogFileName.c_str(), s.timeSyncList);
    return 0;
}

void LIBMP3_shutdown()
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    if (!s.initialised)
        return;
    // The recording must be stopped while initialised is still true, because
    // LIBMP3_onStopRecording does nothing without it. The stop also refills timeSyncList, so the
    // list is freed after it.
    if (s.recording.load())
        LIBMP3_onStopRecording();
    LIBMP3_stopPlaying();
    LIBMP3_freeTimeSyncList(s.timeSyncList);
    s.initialised = false;
}

int LIBMP3_isRecording() { return LIBMP3_state().recording.load() ? 1 : 0; }

// Looks for the first unused number and returns the one before it, the last file of the unbroken
// run, so that a start can try to continue it. With files 0, 1 and 2 present the loop stops at 3
// and the result is 2; with none it is 0. If no number is unused the result is -1.
int LIBMP3_chooseFileNumber()
{
    const std::string& own = LIBMP3_state().ownLogFileName;
    int number = 0;
    for (; number < LIBMP3_MAX_FILES; ++number) {
        std::string path;
        LIBMP3_makeFileName(number, own.c_str(), path);
        if (!fileExists(path))
            break;
    }
    if (number == LIBMP3_MAX_FILES)
        return -1;
    return number > 0 ? number - 1 : 0;
}

// Tells a start what to do with a candidate file: 0 means continue it, 1 means it is empty and can
// be begun, and the start passes over other codes. Of those, 5 is a different audio format, 4 a
// tag that contradicts the wanted one, and 3 a missing frame or an incomplete tag.
int LIBMP3_checkReuse(int fd, const char* performer, const char* title, const char* album, int year, int channels,
                      int samplesPerSecond, int bitRate)
{
    if (LIBMP3_fileLength(fd) == 0)
        return 1;
    tagLIBMP3_TAG tag{};
    const int read = LIBMP3_readTag(fd, tag);
    if (read != 0)
        return read;
    tagLIBMP3_FRAME_INFO frame{};
    if (LIBMP3_readFrameInfo(fd, frame) != 0)
        return 3;
    if (frame.bitRate != uint32_t(bitRate) || frame.sampleRate != uint32_t(samplesPerSecond) ||
        (channels == 1 && frame.channelMode != 3))
        return 5;
    auto differs = [](const char* stored, const char* wanted) {
        // An empty stored field is no contradiction here, but the completeness test further down
        // still keeps such a file from being continued.
        return stored[0] && std::strcmp(stored, wanted ? wanted : "") != 0;
    };
    if (differs(tag.performer, performer) || differs(tag.title, title) || differs(tag.album, album) ||
        (tag.year != 0 && tag.year != int16_t(year)))
        return 4;
    if (tag.performer[0] && tag.title[0] && tag.album[0] && tag.year != 0)
        return tag.firstRecordPos ? 0 : 3;
    return 3;
}

// Sets things up in the order file, encoder, resume marker, device. Once a file is taken, each
// failure goes through abandonStart before its message is shown, so nothing stays open behind the
// box. A call during a recording ends that recording first.
int LIBMP3_onStartRecording(uint32_t driver, int channels, int samplesPerSecond, int bitRate, int rotateSize,
                            LIBMP3_CALLBACK callback)
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    if (!s.initialised)
        return LIBMP3_ERR_FILE_OPEN;
    if (s.recording.load())
        LIBMP3_onStopRecording();
    {
        std::lock_guard lock(s.fileMutex);
        s.lastMarkTime = 0;
    }
    std::string inputName;
    QxSettings().GetSettingString(SECTION_MP3, KEY_MP3_InDeviceName, "", inputName);
    const int device = TOOLS_findWaveInDevice(inputName.c_str());

    // The file: the last of the set when it can be continued, else the next number.
    int number = LIBMP3_chooseFileNumber();
    if (number < 0)
        return LIBMP3_ERR_NO_FILE_NUMBER;
    bool existed = false, continued = false;
    // Each refused file is closed and the next number tried. A number not used before is created
    // empty by the open, which LIBMP3_checkReuse answers with 1, so the search normally ends there
    // at the latest.
    for (;; ++number) {
        if (number >= LIBMP3_MAX_FILES)
            return LIBMP3_ERR_NO_FILE_NUMBER;
        std::string path;
        LIBMP3_makeFileName(number, s.ownLogFileName.c_str(), path);
        // Must be asked before the open, which creates a missing file; abandonStart later relies
        // on the answer to decide on deletion.
        existed = fileExists(path);
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return LIBMP3_ERR_FILE_OPEN;
        // A rotate size of 0 sets no limit: it would otherwise refuse every file.
        if (rotateSize > 0 && (LIBMP3_fileLength(fd) >> 20) >= rotateSize) {
            // The shift counts whole units of 1048576 bytes, so with a rotateSize of 100 a file is
            // passed over from 104857600 bytes on, while one byte less counts as 99 and may still
            // be continued.
            close(fd);
            continue;
        }
        // The title is made from the file number, so it has to be built anew for each candidate.
        const std::string title = LIBMP3_makeTitle(s.titleKind, s.titleCategory, number);
        const int reuse = LIBMP3_checkReuse(fd, s.performer.c_str(), title.c_str(), s.album.c_str(), s.year, channels,
                                            samplesPerSecond, bitRate);
        if (reuse != 0 && reuse != 1) {
            close(fd);
            continue;
        }
        {
            // The lock covers only these assignments, because abandonStart below takes the same
            // mutex.
            std::lock_guard lock(s.fileMutex);
            s.recordingFile = fd;
            s.recordingFileName = path;
            s.tag = {};
        }
        if (reuse == 1) {
            if (LIBMP3_writeTag(s.performer.c_str(), title.c_str(), s.album.c_str(), s.year) != 0) {
                abandonStart(existed);
                return LIBMP3_ERR_FILE_OPEN;
            }
        } else {
            // LIBMP3_checkReuse keeps the tag it reads to itself, so it is read again here for the
            // time marks that follow.
            tagLIBMP3_TAG tag{};
            LIBMP3_readTag(fd, tag);
            std::lock_guard lock(s.fileMutex);
            s.tag = tag;
            lseek(fd, 0, SEEK_END);
            continued = true;
        }
        break;
    }

    // The encoder.
    if (driver == 0)
        driver = LIBMP3_findMp3Encoder();
    if (driver == 0) {
        abandonStart(existed);
        LIBMP3_showError("LIBMP3_onStartRecording: No MP3 Codec found");
        return LIBMP3_ERR_NO_CODEC;
    }
    if (!LIBMP3_findMp3Format(driver, LIBMP3_WAVE_FORMAT_MPEGLAYER3, channels, samplesPerSecond, bitRate / 8,
                              s.mp3Format)) {
        abandonStart(existed);
        LIBMP3_showError("LIBMP3_onStartRecording: Could not create the requested MP3 format");
        return LIBMP3_ERR_NO_FORMAT;
    }
    // Any channel count other than 1 is captured as stereo.
    s.captureChannels = channels == 1 ? 1 : 2;
    const int opened = s.encoder.open(s.captureChannels, samplesPerSecond, bitRate);
    if (opened != 0) {
        abandonStart(existed);
        const bool noEncoder = opened == -2; // lame_init() itself failed
        LIBMP3_showMmError(noEncoder ? "LIBMP3_onStartRecording: acmDriverOpen" : "LIBMP3_onStartRecording: acmStreamOpen",
                           platform::audio::Mp3Encoder::errorText(opened));
        return noEncoder ? LIBMP3_ERR_DRIVER_OPEN : LIBMP3_ERR_STREAM_OPEN;
    }
    const size_t pcmBytesPerSecond = size_t(2 * s.captureChannels * samplesPerSecond);
    // Sized for a whole second of PCM, although a block is far smaller, because the marker is
    // encoded in a single call. At 44100 Hz stereo that second is 176400 bytes. The size is
    // settled before the device opens, since onCapturedBlock writes into this buffer from then on.
    s.destBuffer.assign(std::max(s.encoder.outputSizeFor(pcmBytesPerSecond / 2), s.encoder.outputSizeFor(pcmBytesPerSecond)),
                        0);
    s.encodeFailed = false;

    if (continued) {
        const std::vector<int16_t> marker = breakSignMarker(s.captureChannels, samplesPerSecond);
        const int n = s.encoder.encode(marker.data(), size_t(samplesPerSecond), s.destBuffer.data(), s.destBuffer.size());
        if (n < 0) {
            // Recording without its marker would hide where the gap is: the start fails.
            abandonStart(existed);
            LIBMP3_showMmError("LIBMP3_waveInProc: acmStreamConvert", platform::audio::Mp3Encoder::errorText(n));
            return LIBMP3_ERR_MARKER;
        }
        if (n > 0)
            appendToRecording(s.destBuffer.data(), size_t(n));
    }
    // Comes after the marker has been appended, because a mark records the audio length reached at
    // that moment.
    LIBMP3_writeTimeSync(s.tag, LIBMP3_SYNC_START, 0);

    // The device.
    HOOK_install(s.recordCallback, std::move(callback), LIBMP3_ignoreEvent);
    const platform::audio::PcmFormat format{s.captureChannels, samplesPerSecond, 16};
    platform::audio::AudioError error;
    // The ring holds four seconds: 705600 bytes at 44100 Hz stereo.
    if (!s.capture.open(device, format, kCaptureBlockBytes, pcmBytesPerSecond * kCaptureRingSeconds, onCapturedBlock,
                        error)) {
        abandonStart(existed);
        LIBMP3_showMmError("LIBMP3_onStartRecording: waveInOpen", error.text);
        return LIBMP3_ERR_DEVICE_OPEN;
    }
    // Recording is on before the device starts, so that its first blocks are kept.
    s.recordCallback(1, 0, 0);
    s.recording.store(true);
    if (!s.capture.start(error)) {
        // Switched off first, so that onCapturedBlock ignores a late block while the encoder and
        // the file are closed.
        s.recording.store(false);
        abandonStart(existed);
        LIBMP3_showMmError("LIBMP3_onStartRecording: waveInAddBuffer", error.text);
        return LIBMP3_ERR_DEVICE_START;
    }
    return LIBMP3_STARTED;
}

// Returns 1 when there is nothing to stop and 0 after a stop, even if the device reported an
// error: that is shown, and the closing steps still run. The callback gets event 2 twice, before
// the device stops and after the closing mark.
int LIBMP3_onStopRecording()
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    if (!s.initialised || !s.recording.load())
        return 1;
    s.recordCallback(2, 0, 0);
    // Recording ends after the stop, which hands on what the device captured until now: a
    // busy machine's encoder may be seconds behind it.
    platform::audio::AudioError error;
    const bool stopped = s.capture.stop(error);
    s.recording.store(false);
    if (!stopped)
        LIBMP3_showMmError(formatStep("waveInStop in LIBMP3_onStopRecording: %d\n", error.code), error.text);
    s.capture.close();

    // The device is closed: what the encoder still holds goes out before the closing mark,
    // so that the mark's offset is the final audio length.
    const int n = s.encoder.flush(s.destBuffer.data(), s.destBuffer.size());
    if (n > 0)
        appendToRecording(s.destBuffer.data(), size_t(n));
    LIBMP3_writeTimeSync(s.tag, LIBMP3_SYNC_MARK, 1);
    s.recordCallback(2, 0, 0);
    HOOK_install(s.recordCallback, {}, LIBMP3_ignoreEvent);
    s.encoder.close();
    {
        std::lock_guard lock(s.fileMutex);
        // Closed and set to -1 under the lock, so LIBMP3_getRecordingFileSize does not query a
        // descriptor that is being closed.
        close(s.recordingFile);
        s.recordingFile = -1;
    }
    s.destBuffer.clear();
    s.destBuffer.shrink_to_fit();
    {
        std::lock_guard lock(s.listMutex);
        s.playedStation = s.album;
        s.playedLogName = s.ownLogFileName;
    }
    // Read again once the file is closed, so that the list takes in the marks of the recording
    // just ended.
    LIBMP3_listTimeSyncs(s.ownLogFileName.c_str(), s.timeSyncList);
    return 0;
}

// out is left as it was when the result is false.
bool LIBMP3_getRecordingFileName(std::string& out)
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    if (!s.recording.load())
        return false;
    out = s.recordingFileName;
    return true;
}

uint64_t LIBMP3_getRecordingFileSize()
{
    tagLIBMP3_STATE& s = LIBMP3_state();
    if (!s.recording.load())
        return 0;
    // The recording may end between the test above and this lock; recordingFile is then -1, fstat
    // fails and the size is 0.
    std::lock_guard lock(s.fileMutex);
    return uint64_t(LIBMP3_fileLength(s.recordingFile));
}

// Codec lists.

void LIBMP3_enumMp3Codecs(LIBMP3_CODEC_LIST& list, int supportedTag, int offeredTag)
{
    // Appends one entry for the driver and then one for each accepted format, without clearing the
    // list first. A driver with an empty name adds nothing.
    auto addDriver = [&](uint32_t driver, const std::string& name) {
        if (name.empty())
            return;
        tagLIBMP3_DRIVER_FORMAT_DETAILS entry;
        entry.driver = driver;
        std::snprintf(entry.driverName, sizeof entry.driverName, "%s", name.c_str());
        list.push_back(entry);
        const std::vector<platform::audio::Mp3Format> formats = platform::audio::mp3EncoderFormats();
        for (size_t i = 0; i < formats.size(); ++i) {
            const platform::audio::Mp3Format& f = formats[i];
            const uint32_t bytesPerSecond = uint32_t(f.bitRate / 8);
            // Keeps constant rates whose byte rate is a multiple of 1000: 128000 bits give 16000
            // and stay, 20000 bits give 2500 and are skipped.
            if (bytesPerSecond % 1000 != 0 || f.description.find("VBR") != std::string::npos ||
                f.description.find("ABR") != std::string::npos)
                continue;
            tagLIBMP3_DRIVER_FORMAT_DETAILS format;
            // This is the position in the unfiltered list, so the indexes can have gaps where
            // formats were skipped.
            format.formatIndex = uint32_t(i);
            format.channels = uint16_t(f.channels);
            format.samplesPerSecond = uint32_t(f.sampleRate);
            format.bytesPerSecond = bytesPerSecond;
            std::snprintf(format.formatName, sizeof format.formatName, "%s", f.description.c_str());
            list.push_back(format);
        }
    };
    // PCM in and MP3 out selects the encoder, the reverse the decoder; any other pair leaves the
    // list unchanged.
    if (supportedTag == LIBMP3_WAVE_FORMAT_PCM && offeredTag == LIBMP3_WAVE_FORMAT_MPEGLAYER3)
        addDriver(LIBMP3_ENCODER_DRIVER, platform::audio::mp3EncoderName());
    else if (supportedTag == LIBMP3_WAVE_FORMAT_MPEGLAYER3 && offeredTag == LIBMP3_WAVE_FORMAT_PCM)
        addDriver(LIBMP3_DECODER_DRIVER, platform::audio::mp3DecoderName());
}

void LIBMP3_freeCodecList(LIBMP3_CODEC_LIST& list) { list.clear(); }

uint32_t LIBMP3_findMp3Encoder() { return platform::audio::mp3EncoderName().empty() ? 0u : uint32_t(LIBMP3_ENCODER_DRIVER); }

// A bytesPerSecond of 0 accepts any rate, and for MP3 the first format that fits is taken. Without
// a match the MP3 branch leaves out untouched.
bool LIBMP3_findMp3Format(uint32_t driver, int tag, int channels, int samplesPerSecond, int bytesPerSecond,
                          tagLIBMP3_WAVE_FORMAT& out)
{
    if (tag == LIBMP3_WAVE_FORMAT_MPEGLAYER3 && driver == LIBMP3_ENCODER_DRIVER) {
        for (const platform::audio::Mp3Format& f : platform::audio::mp3EncoderFormats())
            if (f.channels == channels && f.sampleRate == samplesPerSecond &&
                (bytesPerSecond == 0 || f.bitRate / 8 == bytesPerSecond)) {
                out = {LIBMP3_WAVE_FORMAT_MPEGLAYER3, uint16_t(channels), uint32_t(samplesPerSecond),
                       uint32_t(f.bitRate / 8), 1, 0, 12};
                return true;
            }
        return false;
    }
    if (tag == LIBMP3_WAVE_FORMAT_PCM && driver == LIBMP3_DECODER_DRIVER &&
        platform::audio::mp3DecoderHandles(channels, samplesPerSecond)) {
        const uint32_t rate = uint32_t(samplesPerSecond);
        // 44100 Hz stereo gives 44100 * 2 * 2 = 176400 bytes per second. out is filled before the
        // rate is compared, so it has changed even when the result is false.
        out = {LIBMP3_WAVE_FORMAT_PCM, uint16_t(channels), rate, rate * uint32_t(channels) * 2, uint16_t(channels * 2), 16, 0};
        return bytesPerSecond == 0 || out.avgBytesPerSec == uint32_t(bytesPerSecond);
    }
    return false;
}
