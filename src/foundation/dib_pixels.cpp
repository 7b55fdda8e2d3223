/*
 * Mixes or recolours pixels in place, one after another, with the source or mask read in step with
 * the destination.
 */
#include "foundation/dib_pixels.h"

#include <algorithm>

void DIB_blendPixels(uint8_t* destination, const uint8_t* source, size_t pixels, int weight)
{
    // A weight outside 0..256 would wrap bytes round instead of mixing.
    const int w = std::clamp(weight, 0, 256);
    for (size_t i = 0; i < pixels; ++i, destination += 4, source += 4) {
        // 765 is 3 * 255, so only pure white is skipped.
        if (source[0] + source[1] + source[2] == 765)
            continue;
        for (int b = 0; b < 3; ++b) {
            const int d = destination[b];
            // With d = 100, source 200 and w = 128 this is (25600 + 12800) >> 8 = 150.
            destination[b] = uint8_t((d * 256 + w * (source[b] - d)) >> 8);
        }
    }
}

void DIB_paintWhereBlack(uint8_t* destination, const uint8_t* mask, size_t pixels, uint32_t colorref)
{
    // A COLORREF keeps red in its lowest byte, whereas the pixel starts with blue.
    const uint8_t red = uint8_t(colorref), green = uint8_t(colorref >> 8), blue = uint8_t(colorref >> 16);
    for (size_t i = 0; i < pixels; ++i, destination += 4, mask += 4) {
        if (mask[0] == 0 && mask[1] == 0 && mask[2] == 0) {
            destination[0] = blue;
            destination[1] = green;
            destination[2] = red;
        }
    }
}
