// The voice keyer's test material: a spoken phrase made at test time with espeak-ng and
// sox (22,050 Hz, 16 bits, mono, as the keyer records), tone files of a given length, and
// durations read back from WAVE headers.
#pragma once
#include "keying/voice/voice_wav.h"
#include "test_support.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace qxtest {

inline bool haveTool(const char* name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

// The phrase as a message file; false when espeak-ng or sox is missing.
inline bool makePhrase(const std::string& path, const std::string& text = "CQ contest, CQ contest, this is Oscar Kilo One")
{
    if (!haveTool("espeak-ng") || !haveTool("sox"))
        return false;
    const std::string raw = path + ".speech.wav";
    const std::string cmd = "espeak-ng -w '" + raw + "' '" + text + "' && sox '" + raw +
                            "' -r 22050 -b 16 -c 1 -e signed-integer '" + path + "' && rm -f '" + raw + "'";
    return std::system(cmd.c_str()) == 0;
}

// A tone of `seconds` at 22,050 Hz, 16 bits, mono.
inline void makeTone(const std::string& path, double seconds, double hertz = 700)
{
    const int n = int(seconds * 22050);
    std::vector<int16_t> pcm(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        pcm[size_t(i)] = int16_t(10000 * std::sin(2 * std::numbers::pi * hertz * i / 22050.0));
    WavOutFile out(path, 22050, 16, 1);
    out.write(pcm.data(), n);
    out.close();
}

inline double durationOf(const std::string& path)
{
    WavInFile in(path);
    return double(in.getDataSizeInBytes()) / (in.getSampleRate() * in.getNumChannels() * in.getNumBits() / 8);
}

} // namespace qxtest
