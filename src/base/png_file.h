// PNG reading and writing of 8-bit pictures and RGB565 surfaces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/rgb_image.h"
#include "base/surface.h"

namespace trakvolt {

// Reads any PNG libpng understands, converted to 8-bit RGBA. Raises GameError when the file
// is missing, unreadable, not a PNG, or larger than 16384 pixels on a side.
RgbImage ReadPng(const std::string& path);
// Decodes a PNG held in memory; same rules as ReadPng.
RgbImage DecodePng(const std::vector<std::uint8_t>& bytes);

// Writes RGB565 pixels expanded to 8 bits by bit replication (so 0xFFFF becomes white and the
// picture reads back to the same RGB565 values). Raises GameError when the file can't be written.
void WritePng(const std::string& path, const Surface& surface);
// Writes RGB, or RGBA when `has_alpha` is set.
void WritePng(const std::string& path, const RgbImage& image);

// The picture in RGB565 (channels truncated); alpha is ignored.
Surface ToSurface565(const RgbImage& image);

// RGB565 expanded to 8-bit channels by bit replication.
constexpr std::uint8_t Expand5(unsigned v) {
  return static_cast<std::uint8_t>((v << 3) | (v >> 2));
}
constexpr std::uint8_t Expand6(unsigned v) {
  return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

}  // namespace trakvolt
