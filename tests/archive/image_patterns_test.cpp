// Image items: the pattern grid, plain and keyed drawing, rotated drawing, and the name index.
#include <gtest/gtest.h>

#include "archive/image_list.h"
#include "base/cp1251.h"
#include "base/png_file.h"

using namespace trakvolt;

namespace {

// A picture whose RGB565 values are exactly `values` (row by row).
RgbImage PictureOf(int w, int h, const std::vector<Pixel565>& values) {
  // Precondition: values holds at least w * h entries, since it is indexed without a check.
  RgbImage img = MakeRgbImage(w, h);
  for (int i = 0; i < w * h; ++i) {
    // Each value is split into its top 5, middle 6 and low 5 bits, and Expand5/Expand6 write them
    // as the pixel's three bytes. The item turns them back into the same RGB565 value, so the
    // expectations can use small numbers like 5 or 7.
    const unsigned v = values[static_cast<std::size_t>(i)];
    // Index i walks row by row: x is i % w and y is i / w, so with w = 4, i = 5 lands on (1, 1).
    std::uint8_t* p = img.At(i % w, i / w);
    p[0] = Expand5(v >> 11);
    p[1] = Expand6((v >> 5) & 0x3F);
    p[2] = Expand5(v & 0x1F);
  }
  return img;
}

// Rows of a surface as numbers, for comparing with hand-drawn expectations.
std::vector<std::vector<int>> Rows(const Surface& s) {
  // One inner vector per row, filled left to right, so the result compares directly with a braced
  // grid of rows.
  std::vector<std::vector<int>> out(static_cast<std::size_t>(s.Height()));
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) out[static_cast<std::size_t>(y)].push_back(s.At(x, y));
  return out;
}

// A grid case: picture w × h, pattern pw × ph, skip sw × sh, the expected pattern count, and the
// rectangle of the last pattern as {left, top, right, bottom} with right and bottom exclusive.
struct PatternCase {
  int w, h, pw, ph, sw, sh;
  int count;
  Rect last;  // rectangle of the last pattern
};

class Patterns : public testing::TestWithParam<PatternCase> {};

}  // namespace

TEST_P(Patterns, CountAndRectangles) {
  const PatternCase& p = GetParam();
  TImageCollection c;
  TImageCollectionItem& item = c.Add();
  item.SetPatternWidth(p.pw);
  item.SetPatternHeight(p.ph);
  item.SetSkipWidth(p.sw);
  item.SetSkipHeight(p.sh);
  // With no picture there is nothing to cut, so the count is 0 whatever grid was set. The grid set
  // before SetPicture still applies once the picture arrives.
  EXPECT_EQ(item.CountPatterns(), 0);  // no picture yet
  item.SetPicture(MakeRgbImage(p.w, p.h));
  EXPECT_EQ(item.CountPatterns(), p.count);
  EXPECT_EQ(item.FrameCount(), p.count);
  // For the cases with no patterns, count - 1 is -1, so this also checks that a negative index
  // gives the empty Rect{}.
  EXPECT_EQ(item.PatternRect(p.count - 1), p.last);
  EXPECT_TRUE(item.PatternRect(p.count).Empty());
  EXPECT_TRUE(item.PatternRect(-1).Empty());
}

// Cells step by pattern size plus skip and must fit inside the picture. In the first case the
// stride is 35, so x runs 0, 35, 70, and 70 + 30 = 100 still fits. A zero or negative size takes
// the picture's own size. A skip of -4 on a 4-wide cell makes the stride 0 and yields no patterns.
INSTANTIATE_TEST_SUITE_P(
    Grid, Patterns,
    testing::Values(PatternCase{100, 40, 30, 40, 5, 0, 3, Rect{70, 0, 100, 40}},
                    PatternCase{100, 40, 32, 40, 0, 0, 3, Rect{64, 0, 96, 40}},
                    PatternCase{100, 40, 0, 0, 0, 0, 1, Rect{0, 0, 100, 40}},
                    PatternCase{100, 40, 100, -5, 7, 7, 1, Rect{0, 0, 100, 40}},  // whole picture
                    PatternCase{10, 10, 3, 4, 1, 1, 4, Rect{4, 5, 7, 9}},  // 2 x 2, row by row
                    PatternCase{10, 10, 0, 5, 0, 0, 2,
                                Rect{0, 5, 10, 10}},                // width from the picture
                    PatternCase{10, 10, 4, 4, -4, 0, 0, Rect{}},    // skip swallows the cell
                    PatternCase{10, 10, 11, 5, 0, 0, 0, Rect{}}));  // wider than the picture

// A 4 × 1 picture with pattern width 2 gives two patterns. The surface is 3 × 1 and starts filled
// with 1, so untouched pixels show as 1.
TEST(ImageDraw, PlainKeyedClippedAndOutOfRange) {
  TImageCollection c;
  c.Initialize();
  TImageCollectionItem& item = c.Add();
  item.SetPatternWidth(2);
  item.SetPicture(PictureOf(4, 1, {5, 0, 7, 9}));  // two patterns: [5 0] [7 9]
  Surface s(3, 1, 1);
  // Value 0 equals the default key, so only 5 is written and the other two pixels keep their 1.
  item.Draw(s.View(), 0, 0, 0);  // transparent by default, key 0
  EXPECT_EQ(Rows(s), (std::vector<std::vector<int>>{{5, 1, 1}}));
  item.SetTransparent(false);
  item.Draw(s.View(), 0, 0, 0);
  // With transparency off, the 0 is copied as well.
  EXPECT_EQ(Rows(s), (std::vector<std::vector<int>>{{5, 0, 1}}));
  item.SetTransparent(true);
  item.SetTransparentColor(0x000000FF);  // red in the low byte: re-keys to RGB565 red
  // KeyColor is the key in RGB565 form: 0xF800 is the five red bits all set, so the pattern's
  // values 7 and 9 no longer match the key.
  EXPECT_EQ(item.KeyColor(), 0xF800);
  // Pattern 1 is [7 9] placed at x = 2, so 7 lands in the last column and 9 falls outside the
  // surface.
  item.Draw(s.View(), 2, 0, 1);  // clipped at the right edge
  EXPECT_EQ(Rows(s), (std::vector<std::vector<int>>{{5, 0, 7}}));
  item.Draw(s.View(), 0, 0, 2);
  // Indices 2 and -1 are both past the two patterns, and neither changes the surface.
  item.Draw(s.View(), 0, 0, -1);
  EXPECT_EQ(Rows(s), (std::vector<std::vector<int>>{{5, 0, 7}}));
  c.Finalize();
  item.Draw(s.View(), 0, 0, 1);
  // After Finalize, drawing pattern 1 would have written 7 here, so the 5 shows that the draw left
  // the surface alone.
  EXPECT_EQ(s.At(0, 0), 5);
}

namespace {

// The target box is x, y, w, h. The pivot cx, cy is a fraction of the pattern size: 0.5, 0.5 on a
// 2 × 3 pattern is (1, 1.5). The angle runs 256 to a full turn, so 64 is a quarter turn and 128 a
// half.
struct RotatedCase {
  const char* what;
  int x, y, w, h;
  double cx, cy;
  int angle;
  std::vector<std::vector<int>> expected;  // 6 x 6 target, background 0
};

class Rotated : public testing::TestWithParam<RotatedCase> {};

// gtest prints a failing case through this, showing its name rather than the raw bytes of the
// struct.
void PrintTo(const RotatedCase& c, std::ostream* os) { *os << c.what; }

}  // namespace

// The pattern is 2 x 3:  1 2 / 3 4 / 5 6.
TEST_P(Rotated, MatchesHandComputedPixels) {
  const RotatedCase& r = GetParam();
  TImageCollection c;
  c.Initialize();
  TImageCollectionItem& item = c.Add();
  // No grid is set, and as the expected grids show, frame 0 covers the whole 2 × 3 picture. No
  // value is 0, so the default key 0 hides nothing.
  item.SetPicture(PictureOf(2, 3, {1, 2, 3, 4, 5, 6}));
  Surface s(6, 6);
  // Frame 0 is drawn into the box. In "scaled_twice" the 4 × 6 box doubles the 2 × 3 pattern, so
  // each source pixel fills a 2 × 2 block, and angle 256 draws as unrotated. A zero-width box
  // draws nothing.
  item.DrawRotated(s.View(), r.x, r.y, r.w, r.h, 0, r.cx, r.cy, r.angle);
  EXPECT_EQ(Rows(s), r.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, Rotated,
    testing::Values(RotatedCase{"angle_0",
                                1,
                                2,
                                2,
                                3,
                                0.0,
                                0.0,
                                0,
                                {{0, 0, 0, 0, 0, 0},
                                 {0, 0, 0, 0, 0, 0},
                                 {0, 1, 2, 0, 0, 0},
                                 {0, 3, 4, 0, 0, 0},
                                 {0, 5, 6, 0, 0, 0},
                                 {0, 0, 0, 0, 0, 0}}},
                    // A quarter turn clockwise about the top-left corner: the top row becomes the
                    // column left of x, reading downwards.
                    RotatedCase{"angle_64",
                                4,
                                1,
                                2,
                                3,
                                0.0,
                                0.0,
                                64,
                                {{0, 0, 0, 0, 0, 0},
                                 {0, 5, 3, 1, 0, 0},
                                 {0, 6, 4, 2, 0, 0},
                                 {0, 0, 0, 0, 0, 0},
                                 {0, 0, 0, 0, 0, 0},
                                 {0, 0, 0, 0, 0, 0}}},
                    // Half a turn about the centre (1, 1.5) placed on (4, 4); the corners round 2.5
                    // and 5.5 to even, the empty top row of the box samples outside the picture.
                    RotatedCase{"angle_128_about_centre",
                                4,
                                4,
                                2,
                                3,
                                0.5,
                                0.5,
                                128,
                                {{0, 0, 0, 0, 0, 0},
                                 {0, 0, 0, 0, 0, 0},
                                 {0, 0, 0, 0, 0, 0},
                                 {0, 0, 0, 6, 5, 0},
                                 {0, 0, 0, 4, 3, 0},
                                 {0, 0, 0, 2, 1, 0}}},
                    // A quarter turn back (angle -64 is 192): the top row becomes the column right
                    // of x, reading upwards.
                    RotatedCase{"angle_minus_64",
                                1,
                                4,
                                2,
                                3,
                                0.0,
                                0.0,
                                -64,
                                {{0, 0, 0, 0, 0, 0},
                                 {0, 0, 0, 0, 0, 0},
                                 {0, 2, 4, 6, 0, 0},
                                 {0, 1, 3, 5, 0, 0},
                                 {0, 0, 0, 0, 0, 0},
                                 {0, 0, 0, 0, 0, 0}}},
                    RotatedCase{"scaled_twice",
                                0,
                                0,
                                4,
                                6,
                                0.0,
                                0.0,
                                256,
                                {{1, 1, 2, 2, 0, 0},
                                 {1, 1, 2, 2, 0, 0},
                                 {3, 3, 4, 4, 0, 0},
                                 {3, 3, 4, 4, 0, 0},
                                 {5, 5, 6, 6, 0, 0},
                                 {5, 5, 6, 6, 0, 0}}},
                    RotatedCase{"zero_width",
                                1,
                                1,
                                0,
                                3,
                                0.0,
                                0.0,
                                0,
                                {{0, 0, 0, 0, 0, 0},
                                 {0, 0, 0, 0, 0, 0},
                                 {0, 0, 0, 0, 0, 0},
                                 {0, 0, 0, 0, 0, 0},
                                 {0, 0, 0, 0, 0, 0},
                                 {0, 0, 0, 0, 0, 0}}}),
    [](const auto& p) { return std::string(p.param.what); });

TEST(ImageDraw, RotatedSkipsTheKeyAndClips) {
  TImageCollection c;
  c.Initialize();
  TImageCollectionItem& item = c.Add();
  item.SetPicture(PictureOf(2, 3, {1, 2, 3, 4, 5, 6}));
  item.SetTransparentColor(0x00000000);
  const RgbImage keyed = PictureOf(1, 1, {4});
  // The bytes are packed first channel lowest, the same order as in ImageDraw above, so the key
  // re-keys to RGB565 value 4.
  item.SetTransparentColor(static_cast<std::uint32_t>(keyed.At(0, 0)[0] | (keyed.At(0, 0)[1] << 8) |
                                                      (keyed.At(0, 0)[2] << 16)));
  // The 3 × 2 surface starts filled with 9. The 2 × 3 picture's third row lies below the clip, and
  // the keyed 4 at (1, 1) is skipped, so 9 shows through there.
  Surface s(3, 2, 9);
  SurfaceView v = s.View();
  v.clip = Rect{0, 0, 3, 2};
  item.DrawRotated(v, 0, 0, 2, 3, 0, 0.0, 0.0, 0);
  EXPECT_EQ(Rows(s), (std::vector<std::vector<int>>{{1, 2, 9}, {3, 9, 9}}));
}

TEST(NameIndex, BucketHashAndCaseInsensitiveLookup) {
  // These expectations fit 16 × length plus the lowercased first and next-to-last bytes, mod 256.
  // "Car5" gives 64 + 'c' + 'r'. A one-byte name gets only its 16, and the empty name gets 0.
  EXPECT_EQ(NameBucket(""), 0);
  EXPECT_EQ(NameBucket("a"), 16);
  EXPECT_EQ(NameBucket("Car5"), (64 + 'r' + 'c') % 256);
  EXPECT_EQ(NameBucket("CAR5"), NameBucket("car5"));
  const std::string upper = Utf8ToCp1251("ЁЖ"), lower = Utf8ToCp1251("ёж");
  // LowerCp1251 lowercases bytes above ASCII too, so Cyrillic names hash and match without regard
  // to case.
  EXPECT_EQ(LowerCp1251(upper), lower);
  EXPECT_EQ(NameBucket(upper), (32 + 0xB8 + 0xB8) % 256);  // "ё" twice: first and next-to-last

  TImageCollection c;
  c.Add().SetName("Car5");
  c.Add().SetName("Car6");  // same bucket: same length, first and next-to-last characters
  c.Add().SetName(lower);
  ASSERT_EQ(NameBucket("Car5"), NameBucket("Car6"));
  // FindByName ignores case and reports the item's position in the collection through Index().
  EXPECT_EQ(c.FindByName("car5").Index(), 0);
  EXPECT_EQ(c.FindByName("CAR6").Index(), 1);
  EXPECT_EQ(c.FindByName(upper).Index(), 2);
  c.Add().SetName("car5");
  // A duplicate name does not replace the earlier item: the later one is the one found.
  EXPECT_EQ(c.FindByName("Car5").Index(), 3);  // the name set last wins
  // Find gives a pointer, and a name held by no item yields nullptr.
  EXPECT_EQ(c.Find("Car7"), nullptr);
}
