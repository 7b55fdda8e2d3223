// The binary CAT drivers' tests (older Yaesus, Ten-Tec): byte strings written as hex text,
// on top of the text CAT harness's lock-step rig on a pseudo-terminal.
#pragma once
#include "text_cat_harness.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace qxtest {

// "00 25 40 01 0A" as bytes.
inline std::string bytesOf(const std::string& hex)
{
    std::string out;
    unsigned value = 0;
    int digits = 0;
    for (char c : hex) {
        int v = -1;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        if (v < 0)
            continue;
        value = value * 16 + unsigned(v);
        if (++digits == 2) {
            out += char(value);
            value = 0;
            digits = 0;
        }
    }
    return out;
}

// Bytes as "00 25 40 01 0A".
inline std::string hexOf(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        char text[4];
        std::snprintf(text, sizeof text, "%s%02X", out.empty() ? "" : " ", c);
        out += text;
    }
    return out;
}

} // namespace qxtest
