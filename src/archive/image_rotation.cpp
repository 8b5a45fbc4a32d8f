// Drawing a pattern scaled and turned: the needle of the race's speedometer. Apart from the
// rest of the image list because only drawing needs it (the race checked on the score server
// links the list without it).
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <numbers>

#include "archive/image_list.h"

namespace trakvolt {
namespace {

// Nearest integer, halves to the even neighbour.
double RoundHalfEven(double v) {
  const double f = std::floor(v);
  const double d = v - f;
  if (d < 0.5) return f;
  if (d > 0.5) return f + 1;
  return std::fmod(f, 2.0) == 0.0 ? f : f + 1;
}

std::int64_t ToFixed(double v) { return static_cast<std::int64_t>(RoundHalfEven(v * 65536.0)); }

// A screen coordinate kept within a range where the arithmetic below cannot overflow.
std::int64_t ClampedPixel(double v) {
  return static_cast<std::int64_t>(std::clamp(RoundHalfEven(v), -1e9, 1e9));
}

const std::array<double, 256>& CosTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (std::size_t i = 0; i < t.size(); ++i)
      t[i] = std::cos(static_cast<double>(i) * 2.0 * std::numbers::pi / 256.0);
    return t;
  }();
  return table;
}

// Floor of a / b for b > 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The steps k in [first, end) of a row; Within keeps those with 0 <= start + k * step < limit.
struct StepRange {
  std::int64_t first, end;
  void Within(std::int64_t start, std::int64_t step, std::int64_t limit) {
    if (step > 0) {
      first = std::max(first, FloorDiv(-start + step - 1, step));  // ceil(-start / step)
      end = std::min(end, FloorDiv(limit - 1 - start, step) + 1);
    } else if (step < 0) {
      first = std::max(first, FloorDiv(start - limit, -step) + 1);
      end = std::min(end, FloorDiv(start, -step) + 1);
    } else if (start < 0 || start >= limit) {
      end = first;
    }
  }
};

}  // namespace

void TImageCollectionItem::DrawRotated(const SurfaceView& dst, int x, int y, int width, int height,
                                       int index, double center_x, double center_y,
                                       int angle) const {
  constexpr int kMaxSize = 32768;
  if (!has_surfaces_ || width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize ||
      !dst.Valid())
    return;
  const Rect src = PatternRect(index);
  if (src.Empty()) return;
  const std::array<double, 256>& cos_table = CosTable();
  const std::size_t a = static_cast<std::size_t>(angle & 255);
  const double c = cos_table[a];
  const double s = cos_table[(a + 192) & 255];
  if (!std::isfinite(center_x) || !std::isfinite(center_y)) return;
  const double ox = center_x * width, oy = center_y * height;

  // The turned rectangle's corners on the target, its bounding box clipped.
  std::int64_t min_x = INT64_MAX, max_x = INT64_MIN, min_y = INT64_MAX, max_y = INT64_MIN;
  for (const double du : {-ox, width - ox})
    for (const double dv : {-oy, height - oy}) {
      const std::int64_t tx = x + ClampedPixel(du * c - dv * s);
      const std::int64_t ty = y + ClampedPixel(du * s + dv * c);
      min_x = std::min(min_x, tx);
      max_x = std::max(max_x, tx);
      min_y = std::min(min_y, ty);
      max_y = std::max(max_y, ty);
    }
  const Rect clip = dst.clip.Intersect(Rect{0, 0, dst.width, dst.height});
  min_x = std::max<std::int64_t>(min_x, clip.left);
  max_x = std::min<std::int64_t>(max_x, clip.right);
  min_y = std::max<std::int64_t>(min_y, clip.top);
  max_y = std::min<std::int64_t>(max_y, clip.bottom);
  if (min_x >= max_x || min_y >= max_y) return;

  // Stepping back: per target pixel the source position moves by (ax, ay) along a row and by
  // (bx, by) down a column, in 16.16 fixed point of source pixels. Pixel centres are sampled.
  const int pw = src.Width(), ph = src.Height();
  const double kx = static_cast<double>(pw) / width, ky = static_cast<double>(ph) / height;
  const std::int64_t ax = ToFixed(c * kx), ay = ToFixed(-s * ky);
  const std::int64_t bx = ToFixed(s * kx), by = ToFixed(c * ky);
  const std::int64_t sx0 = ToFixed(ox * kx), sy0 = ToFixed(oy * ky);
  // Along a row the source position is linear in the step, so the steps that land on the
  // pattern form one range, solved per row before its pixels are drawn.
  const std::int64_t span_x = std::int64_t{pw} << 16, span_y = std::int64_t{ph} << 16;
  const int pitch = picture_.Width();
  const Pixel565* pattern =
      picture_.Pixels() + static_cast<std::ptrdiff_t>(src.top) * pitch + src.left;
  for (std::int64_t py = min_y; py < max_y; ++py) {
    const std::int64_t hx = 2 * (min_x - x) + 1, hy = 2 * (py - y) + 1;  // in half pixels
    const std::int64_t sx = sx0 + ((hx * ax + hy * bx) >> 1);
    const std::int64_t sy = sy0 + ((hx * ay + hy * by) >> 1);
    StepRange steps{0, max_x - min_x};
    steps.Within(sx, ax, span_x);
    steps.Within(sy, ay, span_y);
    if (steps.first >= steps.end) continue;
    std::int64_t u = sx + steps.first * ax, v = sy + steps.first * ay;
    Pixel565* out = &dst.At(static_cast<int>(min_x + steps.first), static_cast<int>(py));
    const std::int64_t n = steps.end - steps.first;
    if (transparent_) {
      for (std::int64_t k = 0; k < n; ++k, u += ax, v += ay) {
        const Pixel565 p = pattern[(v >> 16) * pitch + (u >> 16)];
        if (p != key_) out[k] = p;
      }
    } else {
      for (std::int64_t k = 0; k < n; ++k, u += ax, v += ay)
        out[k] = pattern[(v >> 16) * pitch + (u >> 16)];
    }
  }
}

}  // namespace trakvolt
