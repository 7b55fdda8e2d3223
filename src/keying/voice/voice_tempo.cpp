/*
 * Cuts the ends off a recorded message and writes time-stretched copies of the result.
 * SOUNDTOUCH_makeFiles has tempoTrim shorten the recording in place, then reads the shortened file
 * once per tempo, feeding it as floats through a single SoundTouch object while tempoWrite stores
 * what comes out. Output goes to a temporary file that is closed and then renamed, so a failure
 * leaves the earlier target in place. The stored tempo and the offset are atomics, and
 * SOUNDTOUCH_variantFileName turns a tempo into a file name. g_workerLock guards the single worker
 * thread, which must be joined before the program ends.
 */
#include "keying/voice/voice_tempo.h"

#include "audio/recorder_state.h"
#include "keying/voice/voice_wav.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kTempoCutMs = 100;
constexpr int kTempoReadSamples = 32768;
// Counts samples over all channels, not frames; block, pcm and frames in SOUNDTOUCH_makeFiles all
// have this size.
constexpr int kTempoBlockSamples = 2048;

std::atomic<int> g_tempoOffset{0};
std::atomic<int> g_storedTempo{0};
std::mutex g_workerLock;
std::thread g_worker;

void tempoBox(const char* firstLine, const std::string& cause)
{
    // Boxes from the worker thread wait for the UI thread as the recorder's do.
    LIBMP3_reportError(std::string("[SOUNDTOUCH_makeFiles]\n") + firstLine + "\n" + cause, false);
}

// A temporary file beside the target, so the rename that puts it in place stays on one file system.
std::string tempoTempFile(const std::string& target)
{
    const size_t slash = target.find_last_of('/');
    std::string pattern = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "QX_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp fills in the X characters in place, hence the writable, zero-terminated copy. It
    // also creates the file, which keeps the name taken until WavOutFile opens it by name. An
    // empty result means failure, with the cause in errno.
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return {};
    ::close(fd);
    return name.data();
}

void tempoSetStored(tagLOG_HEADER* header, int value)
{
    // Header and copy change together here; a header changed or loaded elsewhere needs
    // SOUNDTOUCH_noteStoredTempo.
    header->nVoiceTempo = value;
    g_storedTempo.store(value);
}

// The first and the last 100 ms go: the key press and its release are heard there.
bool tempoTrim(const std::string& fileName)
{
    std::unique_ptr<WavInFile> in;
    try {
        in = std::make_unique<WavInFile>(fileName);
    } catch (const std::exception& e) {
        tempoBox("Problem opening WAV input file (trunctate), cause:", e.what());
        return false;
    }
    const int rate = in->getSampleRate(), bits = in->getNumBits(), channels = in->getNumChannels();
    const std::string temp = tempoTempFile(fileName);
    std::unique_ptr<WavOutFile> out;
    try {
        if (temp.empty())
            throw std::runtime_error(std::strerror(errno));
        out = std::make_unique<WavOutFile>(temp, rate, bits, channels);
    } catch (const std::exception& e) {
        if (!temp.empty())
            std::remove(temp.c_str());
        tempoBox("Problem opening WAV output file (truncate), cause:", e.what());
        return false;
    }
    const int bytesPerSample = std::max(1, bits / 8);
    // Bytes in 100 ms: 16-bit mono at 8000 Hz gives 2 * 1 * 8000 * 100 / 1000 = 1600, which is 800
    // samples.
    const long long cut = (long long)bytesPerSample * channels * rate * kTempoCutMs / 1000;
    // Only the tail is taken off here; the drop loop takes off the head as it reads. With 10000
    // data bytes and a cut of 1600, 8400 becomes 6800, the amount written. A recording of 200 ms
    // or less leaves nothing to write, and the result is a WAVE file without samples.
    long long remaining = (long long)in->getDataSizeInBytes() - cut;
    std::vector<int16_t> buffer(kTempoReadSamples);
    try {
        for (long long drop = cut / bytesPerSample; drop > 0 && !in->atEnd();) {
            const int n = in->read(buffer.data(), int(std::min<long long>(drop, kTempoReadSamples)));
            if (n <= 0)
                break;
            drop -= n;
            remaining -= (long long)n * bytesPerSample;
        }
        while (!in->atEnd() && remaining >= 1) {
            const int n = in->read(buffer.data(), kTempoReadSamples);
            if (n <= 0)
                break;
            const long long bytes = (long long)n * bytesPerSample;
            // The last block reaches into the tail, so just the part before it is written, rounded
            // down to whole samples.
            if (bytes > remaining) {
                out->write(buffer.data(), int(remaining / bytesPerSample));
                break;
            }
            out->write(buffer.data(), n);
            remaining -= bytes;
        }
        in->close();
        out->close();
    } catch (const std::exception& e) {
        std::remove(temp.c_str());
        tempoBox("Problem truncating file, cause:", fileName + "\n" + e.what());
        return false;
    }
    // Both files are closed by now, so the temporary one carries its final header lengths. Until
    // this rename succeeds the recording is unchanged.
    if (std::rename(temp.c_str(), fileName.c_str()) != 0) {
        const std::string cause = std::strerror(errno);
        std::remove(temp.c_str());
        tempoBox("Problem truncating file, cause:", fileName + "\n" + cause);
        return false;
    }
    return true;
}

void tempoWrite(WavOutFile& out, std::vector<float>& frames, std::vector<int16_t>& pcm, int channels,
                soundtouch::SoundTouch& st)
{
    // SoundTouch counts frames while the buffers count samples: with two channels, 1024 frames
    // fill 2048 entries.
    const unsigned maxFrames = unsigned(kTempoBlockSamples / channels);
    for (;;) {
        const unsigned got = st.receiveSamples(frames.data(), maxFrames);
        if (got == 0)
            return;
        const size_t samples = size_t(got) * size_t(channels);
        // Stretching can overshoot full scale, and 1.0 itself gives 32768, one more than int16_t
        // holds; without the clamp the conversion would be undefined.
        for (size_t i = 0; i < samples; ++i)
            pcm[i] = int16_t(std::clamp(frames[i] * 32768.0f, -32768.0f, 32767.0f));
        out.write(pcm.data(), int(samples));
    }
}

} // namespace

int SOUNDTOUCH_variantFileName(const std::string& fileName, std::string& out, int tempo, int addOffset)
{
    if (addOffset) {
        // The offset has no limits of its own, so the sum is held here: 60 stored plus an offset
        // of 30 gives 70.
        tempo += g_tempoOffset.load();
        if (tempo > SOUNDTOUCH_MAX_TEMPO - 1)
            tempo = SOUNDTOUCH_MAX_TEMPO;
        if (tempo < SOUNDTOUCH_MIN_TEMPO + 1)
            tempo = SOUNDTOUCH_MIN_TEMPO;
    }
    if (tempo == 0) {
        out = fileName;
        return 0;
    }
    // Shorter names have no four-character extension to replace.
    if (fileName.size() <= 3)
        return 1;
    char tail[16];
    // The sign is written separately from the magnitude, always two digits here, so the result
    // fits the buffer. "msg1.wav" at -20 loses its last four characters and becomes "msg1-20.wav".
    std::snprintf(tail, sizeof tail, "%c%02d.wav", tempo > 0 ? '+' : '-', std::abs(tempo) % 100);
    out = fileName.substr(0, fileName.size() >= 4 ? fileName.size() - 4 : 0) + tail;
    return 0;
}

void SOUNDTOUCH_tempoDown()
{
    tagLOG_HEADER* header = LOG_getHeader();
    // From -10 this steps to -20; at -20 nothing changes.
    if (header->nVoiceTempo >= SOUNDTOUCH_MIN_TEMPO + 1)
        tempoSetStored(header, header->nVoiceTempo - SOUNDTOUCH_TEMPO_STEP);
}

void SOUNDTOUCH_tempoUp()
{
    tagLOG_HEADER* header = LOG_getHeader();
    if (header->nVoiceTempo < SOUNDTOUCH_MAX_TEMPO)
        tempoSetStored(header, header->nVoiceTempo + SOUNDTOUCH_TEMPO_STEP);
}

int SOUNDTOUCH_getStoredTempo() { return g_storedTempo.load(); }
void SOUNDTOUCH_noteStoredTempo() { g_storedTempo.store(LOG_getHeader()->nVoiceTempo); }
void SOUNDTOUCH_offsetDown() { g_tempoOffset -= SOUNDTOUCH_TEMPO_STEP; }
void SOUNDTOUCH_offsetUp() { g_tempoOffset += SOUNDTOUCH_TEMPO_STEP; }
void SOUNDTOUCH_resetOffset() { g_tempoOffset.store(0); }
int SOUNDTOUCH_getOffset() { return g_tempoOffset.load(); }

void SOUNDTOUCH_makeFiles(const std::string& fileName)
{
    // Each call cuts another 100 ms from both ends, since the trimmed file replaces the recording.
    // Call it once per recording.
    if (!tempoTrim(fileName))
        return;
    std::unique_ptr<WavInFile> in;
    try {
        in = std::make_unique<WavInFile>(fileName);
    } catch (const std::exception& e) {
        tempoBox("Problem opening truncated WAV file, cause:", e.what());
        return;
    }
    const int rate = in->getSampleRate(), bits = in->getNumBits(), channels = std::max(1, in->getNumChannels());
    soundtouch::SoundTouch st;
    st.setSampleRate(unsigned(rate));
    st.setChannels(unsigned(channels));
    st.setPitchSemiTones(0);
    st.setRateChange(0);
    std::vector<int16_t> block(kTempoBlockSamples), pcm(kTempoBlockSamples);
    std::vector<float> frames(kTempoBlockSamples);
    for (int tempo = SOUNDTOUCH_MIN_TEMPO; tempo <= SOUNDTOUCH_MAX_TEMPO; tempo += SOUNDTOUCH_TEMPO_STEP) {
        if (tempo == 0)
            continue;
        std::string target;
        if (SOUNDTOUCH_variantFileName(fileName, target, tempo, 0) != 0)
            continue;
        const std::string temp = tempoTempFile(target);
        try {
            // Samples left inside SoundTouch by the previous tempo, or by one that failed midway,
            // would otherwise start this variant.
            st.clear();
            // The value is a change in percent: 20 plays 20 % faster, so the copy is shorter.
            st.setTempoChange(double(tempo));
            in->restart();
            if (temp.empty())
                throw std::runtime_error(std::strerror(errno));
            WavOutFile out(temp, rate, bits, channels);
            while (!in->atEnd()) {
                const int n = in->read(block.data(), kTempoBlockSamples);
                if (n <= 0)
                    break;
                for (int i = 0; i < n; ++i)
                    frames[size_t(i)] = float(block[size_t(i)]) / 32768.0f;
                // n counts samples over all channels, while putSamples wants frames. It takes a
                // copy of the data, so tempoWrite may reuse the same buffer for output.
                st.putSamples(frames.data(), unsigned(n / channels));
                tempoWrite(out, frames, pcm, channels, st);
            }
            // SoundTouch holds back samples while it works; without the flush and a second
            // tempoWrite the end of the message would be missing.
            st.flush();
            tempoWrite(out, frames, pcm, channels, st);
            // Closing writes the final lengths into the header, so it must come before the rename.
            out.close();
            if (std::rename(temp.c_str(), target.c_str()) != 0)
                throw std::runtime_error(std::strerror(errno));
        } catch (const std::exception& e) {
            // out has already been destroyed, and its file closed, when this handler runs. The
            // loop then goes on with the next tempo.
            if (!temp.empty())
                std::remove(temp.c_str());
            tempoBox("Problem opening target WAV file, cause:", target + "\n" + e.what());
        }
    }
    in->close();
}

void SOUNDTOUCH_makeFilesAsync(const std::string& fileName)
{
    std::lock_guard lock(g_workerLock);
    // Assigning to a thread that is still joinable ends the program, so even a finished worker is
    // joined first. The caller blocks until the earlier run is done.
    if (g_worker.joinable())
        g_worker.join();
    // The name is captured by value because the thread outlives this call.
    g_worker = std::thread([fileName] { SOUNDTOUCH_makeFiles(fileName); });
}

void SOUNDTOUCH_waitForFiles()
{
    std::lock_guard lock(g_workerLock);
    // A joined thread is no longer joinable, so repeated calls return at once.
    if (g_worker.joinable())
        g_worker.join();
}
