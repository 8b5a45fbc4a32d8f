// An 8-bit RGB(A) picture in memory, as bitmaps decode to and PNG files hold.
#pragma once

#include <cstdint>
#include <vector>

namespace trakvolt {

// An 8-bit picture. Pixels are always stored as RGBA, 4 bytes each, row by row from the top;
// `has_alpha` says whether the file carried an alpha channel (otherwise alpha is 255).
struct RgbImage {
  int width = 0, height = 0;
  bool has_alpha = false;
  std::vector<std::uint8_t> rgba;

  std::uint8_t* At(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const std::uint8_t* At(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  }
};

// Makes a width x height picture filled with one opaque colour.
RgbImage MakeRgbImage(int width, int height, std::uint8_t r = 0, std::uint8_t g = 0,
                      std::uint8_t b = 0, bool has_alpha = false);

}  // namespace trakvolt
