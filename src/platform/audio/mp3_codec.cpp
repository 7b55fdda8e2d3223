/*
 * Encodes 16-bit PCM to MP3 with LAME and decodes MP3 to 16-bit PCM with mpg123, and lists the
 * formats on offer. Both codec classes keep the library handle as an untyped pointer that is set
 * only after a successful open and released by close(). After opening, the encoder takes encode()
 * calls and then flush() for what LAME still holds, while the decoder takes MP3 bytes in pieces of
 * any size through feed(). Two atomic switches, shared by the whole process, make the codecs
 * appear absent or encoding fail.
 */
#include "platform/audio/mp3_codec.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include <lame/lame.h>
#include <mpg123.h>

namespace platform::audio {
namespace {
std::atomic<bool> codecsAvailable{true};
std::atomic<bool> encodeFailure{false};

// The loop over bitRates stops at 0, so the 15 places hold at most 14 rates. Places left out of an
// initializer are 0 as well.
struct RateSet { int rates[3]; int bitRates[15]; };
// kbit/s per MPEG version, as the layer III tables give them (0 ends a row).
const RateSet kMpeg1 = {{32000, 44100, 48000}, {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}};
const RateSet kMpeg2 = {{16000, 22050, 24000}, {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
const RateSet kMpeg25 = {{8000, 11025, 12000}, {8, 16, 24, 32, 40, 48, 56, 64, 0}};

void ensureMpg123()
{
    static std::once_flag once;
    // Older mpg123 libraries need one global initialization before any handle is made, and it must
    // not run on two threads at once. From API version 46 the call is unnecessary.
    std::call_once(once, [] {
#if MPG123_API_VERSION < 46
        mpg123_init();
#endif
    });
}
} // namespace

void setMp3CodecsAvailable(bool available) { codecsAvailable.store(available); }
void setMp3EncodeFailure(bool fail) { encodeFailure.store(fail); }

std::string mp3EncoderName()
{
    if (!codecsAvailable.load())
        return {};
    return std::string("LAME MP3 encoder ") + get_lame_version();
}

std::string mp3DecoderName()
{
    if (!codecsAvailable.load())
        return {};
    return "mpg123 MPEG audio decoder";
}

std::vector<Mp3Format> mp3EncoderFormats()
{
    std::vector<Mp3Format> out;
    if (!codecsAvailable.load())
        return out;
    // The order is by table, sample rate, channels and then bit rate, starting with "32 kBit/s,
    // 32000 Hz, Mono". The first two tables give 3 * 2 * 14 = 84 entries each and the last 3 * 2 *
    // 8 = 48, 216 in all.
    for (const RateSet* set : {&kMpeg1, &kMpeg2, &kMpeg25})
        for (int rate : set->rates)
            for (int channels = 1; channels <= 2; ++channels)
                for (const int* k = set->bitRates; *k; ++k) {
                    char text[96];
                    std::snprintf(text, sizeof text, "%d kBit/s, %d Hz, %s", *k, rate, channels == 1 ? "Mono" : "Stereo");
                    out.push_back({channels, rate, *k * 1000, text});
                }
    return out;
}

bool mp3DecoderHandles(int channels, int sampleRate)
{
    if (!codecsAvailable.load() || channels < 1 || channels > 2)
        return false;
    for (const RateSet* set : {&kMpeg1, &kMpeg2, &kMpeg25})
        for (int rate : set->rates)
            if (rate == sampleRate)
                return true;
    return false;
}

// Encoder.

Mp3Encoder::~Mp3Encoder() { close(); }

int Mp3Encoder::open(int channels, int sampleRate, int bitRate)
{
    close();
    lame_global_flags* gf = lame_init();
    // The same number LAME uses for a failed allocation, so errorText() describes it correctly.
    if (!gf)
        return -2;
    m_channels = channels == 1 ? 1 : 2;
    lame_set_num_channels(gf, m_channels);
    lame_set_in_samplerate(gf, sampleRate);
    // Equal input and output rates keep LAME from choosing a lower output rate and resampling.
    lame_set_out_samplerate(gf, sampleRate);
    lame_set_mode(gf, m_channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(gf, vbr_off);
    // LAME takes kbit/s while the caller gives bit/s: 128000 becomes 128.
    lame_set_brate(gf, bitRate / 1000);
    // The file's own tag is the only one; every frame stands on its own.
    lame_set_bWriteVbrTag(gf, 0);
    lame_set_write_id3tag_automatic(gf, 0);
    lame_set_disable_reservoir(gf, 1);
    const int result = lame_init_params(gf);
    if (result < 0) {
        lame_close(gf);
        return result;
    }
    m_lame = gf;
    return 0;
}

void Mp3Encoder::close()
{
    if (m_lame)
        lame_close(static_cast<lame_global_flags*>(m_lame));
    m_lame = nullptr;
}

size_t Mp3Encoder::outputSizeFor(size_t pcmBytes) const
{
    // LAME's own worst case: 1.25 x samples per channel + 7,200.
    const size_t samples = pcmBytes / size_t(2 * m_channels);
    // 4608 bytes of stereo are 1152 samples per channel, which need 1152 + 288 + 7200 = 8640
    // bytes.
    return samples + samples / 4 + 7200;
}

// Returns the number of bytes written or a negative code for errorText(). Zero is no error: LAME
// holds samples back until it can complete a frame. Here frames means samples per channel.
int Mp3Encoder::encode(const int16_t* pcm, size_t frames, uint8_t* out, size_t outSize)
{
    if (!m_lame)
        return -3;
    if (encodeFailure.load())
        return -4;
    auto* gf = static_cast<lame_global_flags*>(m_lame);
    // The interleaved call expects two channels, so mono goes through the call with separate
    // channel buffers and no right one.
    if (m_channels == 1)
        return lame_encode_buffer(gf, pcm, nullptr, int(frames), out, int(outSize));
    return lame_encode_buffer_interleaved(gf, const_cast<short*>(pcm), int(frames), out, int(outSize));
}

int Mp3Encoder::flush(uint8_t* out, size_t outSize)
{
    if (!m_lame)
        return -3;
    return lame_encode_flush(static_cast<lame_global_flags*>(m_lame), out, int(outSize));
}

std::string Mp3Encoder::errorText(int code)
{
    switch (code) {
    case -1: return "mp3buf was too small";
    case -2: return "malloc() problem";
    case -3: return "lame_init_params() not called";
    case -4: return "psycho acoustic problems";
    default: return "LAME error " + std::to_string(code);
    }
}

// Decoder.

Mp3Decoder::~Mp3Decoder() { close(); }

int Mp3Decoder::open(int channels, int sampleRate)
{
    close();
    ensureMpg123();
    int error = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &error);
    if (!h)
        return error;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // A limit of -1 lets the decoder search the whole stream for the next valid frame instead of
    // giving up after a stretch of junk.
    mpg123_param(h, MPG123_RESYNC_LIMIT, -1, 0);
    // Clearing the accepted formats first leaves the one set next as the only output, so the
    // caller never gets PCM at another rate or sample size.
    mpg123_format_none(h);
    error = mpg123_format(h, sampleRate, channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (error == MPG123_OK)
        error = mpg123_open_feed(h);
    if (error != MPG123_OK) {
        mpg123_delete(h);
        return error;
    }
    m_handle = h;
    return 0;
}

void Mp3Decoder::close()
{
    if (m_handle)
        mpg123_delete(static_cast<mpg123_handle*>(m_handle));
    m_handle = nullptr;
}

int Mp3Decoder::feed(const uint8_t* data, size_t bytes, std::vector<uint8_t>& pcm)
{
    auto* h = static_cast<mpg123_handle*>(m_handle);
    if (!h)
        return MPG123_BAD_HANDLE;
    int result = mpg123_feed(h, data, bytes);
    if (result != MPG123_OK)
        return result;
    uint8_t chunk[16384];
    for (;;) {
        size_t done = 0;
        result = mpg123_read(h, chunk, sizeof chunk, &done);
        // Output is appended, and before the result is examined, because a read that ends by
        // asking for more input may still have delivered bytes.
        pcm.insert(pcm.end(), chunk, chunk + done);
        // A new format is only an announcement, so reading goes on. A successful read of no bytes
        // ends the loop below, which would otherwise spin.
        if (result == MPG123_NEW_FORMAT || (result == MPG123_OK && done > 0))
            continue;
        if (result == MPG123_NEED_MORE || result == MPG123_OK || result == MPG123_DONE)
            return 0;
        return result;
    }
}

std::string Mp3Decoder::errorText(int code) { return mpg123_plain_strerror(code); }

} // namespace platform::audio
