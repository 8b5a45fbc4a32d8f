// Making a plain 8-bit picture.
#include "base/rgb_image.h"

namespace trakvolt {

RgbImage MakeRgbImage(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                      bool has_alpha) {
  RgbImage img;
  // A zero or negative size becomes 0, leaving an empty pixel vector.
  img.width = width > 0 ? width : 0;
  img.height = height > 0 ? height : 0;
  img.has_alpha = has_alpha;
  img.rgba.resize(static_cast<std::size_t>(img.width) * img.height * 4);
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
    img.rgba[i] = r;
    img.rgba[i + 1] = g;
    img.rgba[i + 2] = b;
    // Alpha is 255 even when has_alpha is set, so the picture starts fully opaque.
    img.rgba[i + 3] = 255;
  }
  return img;
}

}  // namespace trakvolt
