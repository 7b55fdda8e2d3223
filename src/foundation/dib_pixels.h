// The pixel loops of the 32-bit device-independent bitmaps: 4 bytes a pixel (blue, green,
// red, then a fourth byte the format reserves and these loops leave alone).
#pragma once
#include <cstddef>
#include <cstdint>

// Mixes the source into the destination with a weight of 0 (destination) to 256 (source),
// rounding down; pure white source pixels leave the destination as it is.
void DIB_blendPixels(uint8_t* destination, const uint8_t* source, size_t pixels, int weight);

// Sets red, green and blue of every destination pixel whose mask pixel is black (its fourth
// byte not counted) to the COLORREF colour.
void DIB_paintWhereBlack(uint8_t* destination, const uint8_t* mask, size_t pixels, uint32_t colorref);
