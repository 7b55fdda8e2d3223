/*
 * Reads and writes PCM WAVE files and converts between 8-bit data and the 16-bit samples callers
 * use. WavInFile parses the blocks up to the data block, then hands out samples while m_dataRead
 * counts bytes against the length the header gives. WavOutFile writes a provisional header first,
 * counts the bytes written in m_written, and rewrites the header with the final lengths in
 * close(). Failures are thrown as std::runtime_error. Call close() on an output file before using
 * it, because the destructor swallows errors.
 */
#include "keying/voice/voice_wav.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

constexpr uint16_t kWavPcm = 1;
constexpr uint32_t kWavCanonicalFormat = 16;

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

[[noreturn]] void corrupt(const std::string& name)
{
    throw std::runtime_error("File " + quoted(name) + " is corrupt or not a WAV file");
}

// A short read counts as failure, so a file that ends inside a header is reported as corrupt.
bool readExact(FILE* f, void* out, size_t bytes) { return std::fread(out, 1, bytes, f) == bytes; }

bool validLabel(const char label[4])
{
    // Accepts the characters from space to 'z'. Anything else means the reader is no longer at a
    // block boundary, and the length that follows would be meaningless.
    for (int i = 0; i < 4; ++i)
        if (static_cast<unsigned char>(label[i]) < 32 || static_cast<unsigned char>(label[i]) > 122)
            return false;
    return true;
}

} // namespace

WavInFile::WavInFile(const std::string& fileName) : m_name(fileName)
{
    m_file = std::fopen(fileName.c_str(), "rb");
    if (!m_file)
        throw std::runtime_error("Error : Unable to open file " + quoted(fileName) + " for reading.");
    try {
        readHeaders();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the file has to be closed
        // here.
        close();
        throw;
    }
    if (m_header.formatTag != kWavPcm) {
        close();
        throw std::runtime_error("File " + quoted(fileName) + " uses unsupported encoding.");
    }
}

WavInFile::~WavInFile() { close(); }

void WavInFile::close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

void WavInFile::readHeaders()
{
    // Clearing the labels matters: the check after the loop relies on them to tell which blocks
    // were found.
    m_header = tagWAV_HEADER{};
    m_dataRead = 0;
    if (!readExact(m_file, m_header.riff, 4) || !readExact(m_file, &m_header.packageLength, 4) ||
        !readExact(m_file, m_header.wave, 4) || std::memcmp(m_header.riff, "RIFF", 4) != 0 ||
        std::memcmp(m_header.wave, "WAVE", 4) != 0)
        corrupt(m_name);
    for (;;) {
        char label[4];
        uint32_t length = 0;
        if (!readExact(m_file, label, 4) || !validLabel(label) || !readExact(m_file, &length, 4))
            corrupt(m_name);
        if (std::memcmp(label, "fmt ", 4) == 0) {
            std::memcpy(m_header.fmt, label, 4);
            m_header.formatLength = length;
            // Reads straight into the consecutive fields from formatTag to bitsPerSample, 16 bytes
            // in all, so their order and sizes must match the file. An 18-byte block is read as 16
            // with 2 skipped; a shorter one leaves the remaining fields zero.
            const uint32_t take = length <= kWavCanonicalFormat ? length : kWavCanonicalFormat;
            if (!readExact(m_file, &m_header.formatTag, take))
                corrupt(m_name);
            if (length > take && std::fseek(m_file, long(length - take), SEEK_CUR) != 0)
                corrupt(m_name);
        } else if (std::memcmp(label, "data", 4) == 0) {
            std::memcpy(m_header.data, label, 4);
            m_header.dataLength = length;
            // Stops with the file positioned at the first sample, which readData depends on. A
            // format block placed after the data is therefore not found, and the file is rejected.
            break;
        } else {
            // A block of no interest (LIST, fact, ...): skipping past the end is a broken file.
            std::vector<char> skip(4096);
            // Reading is used because fseek would succeed even beyond the end of the file. A block
            // of 10000 bytes goes in steps of 4096, 4096 and 1808.
            for (uint32_t left = length; left > 0;) {
                const size_t n = left < skip.size() ? left : skip.size();
                if (!readExact(m_file, skip.data(), n))
                    corrupt(m_name);
                left -= uint32_t(n);
            }
        }
    }
    if (std::memcmp(m_header.fmt, "fmt ", 4) != 0 || std::memcmp(m_header.data, "data", 4) != 0)
        corrupt(m_name);
}

void WavInFile::restart()
{
    // Seeking also clears the end-of-file flag that atEnd() tests.
    if (!m_file || std::fseek(m_file, 0, SEEK_SET) != 0)
        corrupt(m_name);
    const tagWAV_HEADER before = m_header;
    readHeaders();
    // The header must be the same as on the first pass, since callers have already taken rate,
    // size and channels from it.
    if (std::memcmp(&before, &m_header, sizeof before) != 0)
        corrupt(m_name);
}

int WavInFile::readData(uint8_t* bytes, int count)
{
    if (!m_file || count <= 0)
        return 0;
    // Keeps reads inside the data block, so blocks that follow it are not taken for samples. With
    // 5000 data bytes, two requests for 4096 return 4096 and 904.
    const uint32_t left = m_header.dataLength - m_dataRead;
    const size_t want = uint32_t(count) < left ? size_t(count) : size_t(left);
    const size_t got = std::fread(bytes, 1, want, m_file);
    m_dataRead += uint32_t(got);
    return int(got);
}

int WavInFile::read(char* bytes, int count)
{
    if (m_header.bitsPerSample != 8)
        throw std::runtime_error("Error: WavInFile::read(char*, int) works only with 8bit samples.");
    return readData(reinterpret_cast<uint8_t*>(bytes), count);
}

int WavInFile::read(int16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    // Maps 0 to -32768, 128 to 0 and 255 to 32512. count and the result are samples over all
    // channels, not bytes or frames.
    if (m_header.bitsPerSample == 8) {
        std::vector<uint8_t> raw(static_cast<size_t>(count));
        const int n = readData(raw.data(), count);
        // 8-bit WAVE data is unsigned around 128.
        for (int i = 0; i < n; ++i)
            samples[i] = int16_t((int(raw[size_t(i)]) - 128) * 256);
        return n;
    }
    // 16-bit (the only other size the program writes): whole samples only.
    const int got = readData(reinterpret_cast<uint8_t*>(samples), count * 2);
    return got / 2;
}

// The end-of-file test ends read loops on a file that holds less data than its header claims.
bool WavInFile::atEnd() const { return !m_file || m_dataRead >= m_header.dataLength || std::feof(m_file); }

WavOutFile::WavOutFile(const std::string& fileName, int sampleRate, int bitsPerSample, int channels, int formatLength)
{
    m_file = std::fopen(fileName.c_str(), "wb");
    if (!m_file)
        throw std::runtime_error("Error : Unable to open file " + quoted(fileName) + " for writing.");
    std::memcpy(m_header.riff, "RIFF", 4);
    std::memcpy(m_header.wave, "WAVE", 4);
    std::memcpy(m_header.fmt, "fmt ", 4);
    std::memcpy(m_header.data, "data", 4);
    // Any request above 16 gives the 18-byte format block, whose two additional bytes writeHeader
    // adds as a zero size.
    m_header.formatLength = formatLength > int(kWavCanonicalFormat) ? 18 : kWavCanonicalFormat;
    m_header.formatTag = kWavPcm;
    m_header.channels = uint16_t(channels);
    m_header.sampleRate = uint32_t(sampleRate);
    // Bytes per frame: 16-bit mono gives 2, and at 8000 Hz that makes 16000 bytes per second.
    m_header.blockAlign = uint16_t(channels * bitsPerSample / 8);
    m_header.bytesPerSecond = uint32_t(sampleRate) * m_header.blockAlign;
    m_header.bitsPerSample = uint16_t(bitsPerSample);
    try {
        // Reserves the header's place so that samples land behind it; close() fills in the real
        // lengths.
        writeHeader();
    } catch (...) {
        std::fclose(m_file);
        m_file = nullptr;
        throw;
    }
}

WavOutFile::~WavOutFile()
{
    try {
        close();
    } catch (...) {
        // A destructor cannot report; close() is the place to learn of a failed header.
    }
}

void WavOutFile::writeRaw(const void* data, size_t bytes)
{
    if (!m_file || std::fwrite(data, 1, bytes, m_file) != bytes)
        throw std::runtime_error("Error while writing to a wav file.");
}

void WavOutFile::writeHeader()
{
    const bool extended = m_header.formatLength > kWavCanonicalFormat;
    m_header.dataLength = m_written;
    // The RIFF length leaves out its own label and length field, 8 bytes: 1600 data bytes give
    // 1636 in a file of 1644.
    m_header.packageLength = m_written + 36 + (extended ? 2 : 0);
    std::fseek(m_file, 0, SEEK_SET);
    // The first 36 bytes of the structure go out as they lie in memory, up to bitsPerSample,
    // followed by the data label and its length. Its fields must stay in file order without
    // padding.
    writeRaw(&m_header, 36);
    if (extended) {
        const uint16_t extraSize = 0;
        writeRaw(&extraSize, 2);
    }
    writeRaw(m_header.data, 8);
    std::fseek(m_file, 0, SEEK_END);
}

void WavOutFile::write(const char* bytes, int count)
{
    if (m_header.bitsPerSample != 8)
        throw std::runtime_error("Error: WavOutFile::write(const char*, int) accepts only 8bit samples.");
    if (count <= 0)
        return;
    writeRaw(bytes, size_t(count));
    // Counts bytes, not samples, and only after the write succeeded, because it becomes the data
    // length in the header.
    m_written += uint32_t(count);
}

void WavOutFile::write(const int16_t* samples, int count)
{
    if (count <= 0)
        return;
    if (m_header.bitsPerSample == 8) {
        std::vector<char> high(static_cast<size_t>(count));
        // The reverse of the conversion in read: -32768 becomes 0, 0 becomes 128 and 32767 becomes
        // 255. The low eight bits are lost.
        for (int i = 0; i < count; ++i)
            high[size_t(i)] = char((samples[i] >> 8) + 128);
        writeRaw(high.data(), high.size());
        m_written += uint32_t(count);
        return;
    }
    writeRaw(samples, size_t(count) * 2);
    m_written += uint32_t(count) * 2;
}

void WavOutFile::close()
{
    // Makes a second call harmless, such as the destructor's after an explicit close().
    if (!m_file)
        return;
    FILE* f = m_file;
    try {
        writeHeader();
    } catch (...) {
        std::fclose(f);
        m_file = nullptr;
        throw;
    }
    // Cleared before fclose, whose failure also releases the file, so the destructor does not
    // close it again. Buffered data may reach the disk only now, which is why the result is
    // checked.
    m_file = nullptr;
    if (std::fclose(f) != 0)
        throw std::runtime_error("Error while writing to a wav file.");
}
