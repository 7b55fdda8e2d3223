// PCM RIFF/WAVE files read and written sample by sample: the voice messages' tempo maker
// and the voice sound layer use them. WavInFile checks the headers (other blocks between
// them are skipped) and hands out the data; WavOutFile writes a 44-byte header, the
// samples, and patches the header's lengths when closed (also when destroyed unclosed). Failures throw
// std::runtime_error with a text that names the file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

struct tagWAV_HEADER {
    char riff[4];
    uint32_t packageLength;
    char wave[4];
    char fmt[4];
    uint32_t formatLength;
    uint16_t formatTag;
    uint16_t channels;
    uint32_t sampleRate;
    uint32_t bytesPerSecond;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    char data[4];
    uint32_t dataLength;
};
static_assert(sizeof(tagWAV_HEADER) == 44);

class WavInFile {
public:
    explicit WavInFile(const std::string& fileName);
    ~WavInFile();
    WavInFile(const WavInFile&) = delete;
    WavInFile& operator=(const WavInFile&) = delete;

    // 8-bit files only: at most count data bytes; returns how many were read.
    int read(char* bytes, int count);
    // 16-bit: at most count samples; 8-bit: count bytes, each widened to 16 bits.
    int read(int16_t* samples, int count);
    // Raw data bytes whatever the sample size (the sound card takes them as they are).
    int readData(uint8_t* bytes, int count);
    bool atEnd() const;
    void restart();
    void close();

    int getSampleRate() const { return int(m_header.sampleRate); }
    int getNumChannels() const { return m_header.channels; }
    int getNumBits() const { return m_header.bitsPerSample; }
    uint32_t getDataSizeInBytes() const { return m_header.dataLength; }
    const tagWAV_HEADER& header() const { return m_header; }

private:
    void readHeaders();

    std::string m_name;
    FILE* m_file = nullptr;
    uint32_t m_dataRead = 0;
    tagWAV_HEADER m_header{};
};

class WavOutFile {
public:
    // formatLength 18 writes the extended format block (its extra size 0), as the sound
    // card's recordings carry it; 16 is the canonical header.
    WavOutFile(const std::string& fileName, int sampleRate, int bitsPerSample, int channels, int formatLength = 16);
    ~WavOutFile();
    WavOutFile(const WavOutFile&) = delete;
    WavOutFile& operator=(const WavOutFile&) = delete;

    void write(const char* bytes, int count);
    void write(const int16_t* samples, int count);
    void close();

private:
    void writeHeader();
    void writeRaw(const void* data, size_t bytes);

    FILE* m_file = nullptr;
    uint32_t m_written = 0;
    tagWAV_HEADER m_header{};
};
