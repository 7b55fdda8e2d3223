// Reads a data file's bytes field by field, little-endian, never past their end: every
// read says whether the field was there, so a short or damaged file is noticed where it
// ends instead of being read beyond it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

class CBinaryReader {
public:
    explicit CBinaryReader(const std::string& bytes) : m_data(bytes) {}

    size_t Left() const { return m_data.size() - m_at; }
    size_t Position() const { return m_at; }
    bool Skip(size_t n)
    {
        if (n > Left())
            return false;
        m_at += n;
        return true;
    }
    bool Bytes(void* out, size_t n)
    {
        if (n > Left())
            return false;
        std::memcpy(out, m_data.data() + m_at, n);
        m_at += n;
        return true;
    }
    bool U32(uint32_t& out)
    {
        unsigned char b[4];
        if (!Bytes(b, 4))
            return false;
        out = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    bool I32(int32_t& out)
    {
        uint32_t v = 0;
        if (!U32(v))
            return false;
        out = int32_t(v);
        return true;
    }
    bool I16(int16_t& out)
    {
        unsigned char b[2];
        if (!Bytes(b, 2))
            return false;
        out = int16_t(uint16_t(b[0] | b[1] << 8));
        return true;
    }

private:
    const std::string& m_data;
    size_t m_at = 0;
};

// The whole file; false when it cannot be read.
inline bool REFDATA_readWholeFile(const std::string& path, std::string& out)
{
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0)
        out.append(block, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}
