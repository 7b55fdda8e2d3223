// MPEG layer III in and out: LAME encodes constant-bit-rate frames with nothing of its own
// around them (no tag, no Xing frame, no bit reservoir, so audio read from any frame on
// decodes by itself), and mpg123's feed decoder turns MP3 bytes into 16-bit PCM. Each is
// offered as one codec "driver" with the formats it handles; a test seam makes both look
// absent.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio {

struct Mp3Format {
    int channels = 0;
    int sampleRate = 0;
    int bitRate = 0; // bits per second
    std::string description;
};

// Empty names and lists while the codecs are made to look absent.
std::string mp3EncoderName();
std::string mp3DecoderName();
// The CBR layer III formats the encoder writes: MPEG-1, 2 and 2.5 rates, mono and stereo.
std::vector<Mp3Format> mp3EncoderFormats();
// True when the decoder turns MPEG audio of that rate and channel count into PCM.
bool mp3DecoderHandles(int channels, int sampleRate);
// Test seams: the codecs absent, or every encoding failing.
void setMp3CodecsAvailable(bool available);
void setMp3EncodeFailure(bool fail);

class Mp3Encoder {
public:
    Mp3Encoder() = default;
    ~Mp3Encoder();
    Mp3Encoder(const Mp3Encoder&) = delete;
    Mp3Encoder& operator=(const Mp3Encoder&) = delete;

    // 0, or a negative number (errorText tells it).
    int open(int channels, int sampleRate, int bitRate);
    void close();
    bool isOpen() const { return m_lame != nullptr; }
    // The most bytes encoding this much PCM can produce.
    size_t outputSizeFor(size_t pcmBytes) const;
    // Encodes interleaved 16-bit PCM; the bytes written to out, or a negative error.
    int encode(const int16_t* pcm, size_t frames, uint8_t* out, size_t outSize);
    // Writes out what the encoder still holds (the last frame padded).
    int flush(uint8_t* out, size_t outSize);
    static std::string errorText(int code);

private:
    void* m_lame = nullptr;
    int m_channels = 1;
};

class Mp3Decoder {
public:
    Mp3Decoder() = default;
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // Decodes to 16-bit PCM of this channel count and rate. 0 or mpg123's error number.
    int open(int channels, int sampleRate);
    void close();
    // Feeds MP3 bytes and appends all PCM they complete. 0 or mpg123's error number.
    int feed(const uint8_t* data, size_t bytes, std::vector<uint8_t>& pcm);
    static std::string errorText(int code);

private:
    void* m_handle = nullptr;
};

} // namespace platform::audio
