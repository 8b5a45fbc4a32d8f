// Image items: pictures, the pattern grid, plain and keyed drawing; the image archive.
#include "archive/image_list.h"

#include <algorithm>

#include "archive/archive_file.h"
#include "archive/archive_object.h"
#include "archive/dib_decode.h"
#include "archive/dib_encode.h"
#include "base/game_error.h"

namespace trakvolt {

namespace {

// Reads the items of an image collection value.
class ImageSink : public CollectionSink {
 public:
  explicit ImageSink(TImageCollection& c) : c_(c) {}
  std::string_view ItemClassName() const override { return "TImageCollectionItem"; }
  void Clear() override { c_.Clear(); }
  void AddItem() override { c_.Add(); }
  void ReadItemProperty(const std::string& name, ByteReader& in) override {
    // Properties belong to the item AddItem added last, so at least one item must have been added
    // before any property is read.
    TImageCollectionItem& item = c_[c_.Count() - 1];
    if (name == "Name") {
      item.SetName(ReadStringValue(in));
    } else if (name == "PatternHeight") {
      item.SetPatternHeight(ReadIntegerValue(in));
    } else if (name == "PatternWidth") {
      item.SetPatternWidth(ReadIntegerValue(in));
    } else if (name == "SkipHeight") {
      item.SetSkipHeight(ReadIntegerValue(in));
    } else if (name == "SkipWidth") {
      item.SetSkipWidth(ReadIntegerValue(in));
    } else if (name == "SystemMemory") {
      item.SetSystemMemory(ReadBooleanValue(in));
    } else if (name == "Transparent") {
      item.SetTransparent(ReadBooleanValue(in));
    } else if (name == "TransparentColor") {
      item.SetTransparentColor(ReadColorValue(in));
    } else if (name == "Picture.Data") {
      const auto payload = ReadBinaryValue(in);
      // Decides whether the raw payload is kept for writing back or only decoded for drawing.
      if (c_.KeepPictureData())
        item.SetPictureData(std::vector<std::uint8_t>(payload.begin(), payload.end()));
      else
        item.LoadPicture(payload);
    } else {
      UnknownProperty(name);
    }
  }

 private:
  TImageCollection& c_;
};

// Tools asked for a payload that loading dropped: writing the item without it would lose it.
[[noreturn]] void PictureDataNotKept(const TImageCollectionItem& item) {
  throw GameError(Format("The data of image '%s' was not kept", item.Name().c_str()));
}

// The pattern grid of an item: either the whole picture or columns x rows cells.
struct Grid {
  bool whole = false;
  std::int64_t columns = 0, rows = 0, cell_w = 0, cell_h = 0;
  int pw = 0, ph = 0;
  std::int64_t Count() const { return whole ? 1 : columns * rows; }
};

Grid GridOf(const TImageCollectionItem& item) {
  Grid g;
  if (!item.HasPicture()) return g;
  const std::int64_t w = item.Picture().Width(), h = item.Picture().Height();
  g.pw = item.EffectivePatternWidth();
  g.ph = item.EffectivePatternHeight();
  // A pattern the size of the whole picture makes one pattern, with no cell arithmetic.
  if (g.pw == w && g.ph == h) {
    g.whole = true;
    return g;
  }
  g.cell_w = std::int64_t{g.pw} + item.SkipWidth();
  g.cell_h = std::int64_t{g.ph} + item.SkipHeight();
  // Negative skips that swallow the pattern leave no grid at all.
  if (g.cell_w <= 0 || g.cell_h <= 0) return g;
  // The skip is added to the width because the last pattern needs no gap after it: a width of 100
  // with patterns 30 wide and skip 5 gives cells of 35 and 105 / 35 = 3 columns, at x 0, 35 and
  // 70. Without a picture the grid stays empty and counts 0 patterns.
  g.columns = std::max<std::int64_t>(0, (w + item.SkipWidth()) / g.cell_w);
  g.rows = std::max<std::int64_t>(0, (h + item.SkipHeight()) / g.cell_h);
  return g;
}

}  // namespace

void TImageCollectionItem::SetTransparentColor(std::uint32_t c) {
  transparent_color_ = c;
  // The key is converted once here; Draw compares against it, and the spans are rebuilt when they
  // no longer fit the new key.
  key_ = ColorRefTo565(c);
}

void TImageCollectionItem::SetPictureData(std::vector<std::uint8_t> payload) {
  // LoadPicture runs first: if the decoder throws, no member has changed yet. LoadPicture then
  // marks the payload as dropped, and the two lines after it keep the payload and clear that mark.
  LoadPicture(payload);
  picture_data_ = std::move(payload);
  payload_dropped_ = false;
}

void TImageCollectionItem::LoadPicture(std::span<const std::uint8_t> payload) {
  std::optional<Surface> picture;
  // An empty payload means no picture. A payload the decoder gives no picture for (such as an
  // icon) still counts as dropped, because it was not empty.
  if (!payload.empty()) picture = DecodePicturePayload565(payload);
  picture_data_.clear();
  payload_dropped_ = !payload.empty();
  has_picture_ = picture.has_value();
  picture_ = picture ? std::move(*picture) : Surface();
  has_surfaces_ = false;
  // The collection is known only once it has added the item; the surface is prepared again only
  // while the device is initialised.
  if (collection_ && collection_->Initialized()) PrepareSurfaces();
}

void TImageCollectionItem::SetPicture(const RgbImage& image) {
  // The re-encoded 24-bit bitmap is kept as the payload, so DecodePicture later gives back the
  // same 8-bit values.
  SetPictureData(EncodePicturePayload(image));
}

// An empty payload leaves no picture while the payload still counts as kept, so SaveToBytes writes
// no Picture.Data for the item.
void TImageCollectionItem::ClearPicture() { SetPictureData({}); }

std::optional<RgbImage> TImageCollectionItem::DecodePicture() const {
  if (!has_picture_) return std::nullopt;
  if (!PictureDataKept()) PictureDataNotKept(*this);
  // Decodes the stored payload instead of using the RGB565 picture, which has lost low bits.
  return DecodePicturePayload(picture_data_);
}

void TImageCollectionItem::PrepareSurfaces() {
  has_surfaces_ = has_picture_;
  // Empty spans make the next keyed Draw find the opaque runs of the current picture again.
  spans_ = OpaqueSpans();
}

int TImageCollectionItem::EffectivePatternWidth() const {
  // Zero or a negative set size means the picture's own size.
  return pattern_width_ > 0 ? pattern_width_ : picture_.Width();
}

int TImageCollectionItem::EffectivePatternHeight() const {
  return pattern_height_ > 0 ? pattern_height_ : picture_.Height();
}

int TImageCollectionItem::CountPatterns() const { return static_cast<int>(GridOf(*this).Count()); }

Rect TImageCollectionItem::PatternRect(int index) const {
  const Grid g = GridOf(*this);
  if (index < 0 || index >= g.Count()) return Rect{};
  if (g.whole) return Rect{0, 0, picture_.Width(), picture_.Height()};
  // Patterns are counted row by row: with 3 columns, index 4 is column 1 of row 1. The division is
  // safe because a non-empty grid that is not whole has columns above 0.
  const std::int64_t col = index % g.columns, row = index / g.columns;
  return Bounds(static_cast<int>(col * g.cell_w), static_cast<int>(row * g.cell_h), g.pw, g.ph);
}

void TImageCollectionItem::Draw(const SurfaceView& dst, int x, int y, int index) const {
  if (!has_surfaces_) return;
  const Rect r = PatternRect(index);
  if (r.Empty()) return;
  const SurfaceView picture = picture_.ConstView();
  if (!transparent_) return Blit(dst, x, y, picture, r);
  // spans_ is mutable so that this const method can cache the runs; they are rebuilt only when
  // they do not match this picture and key.
  if (!spans_.Fits(picture, key_)) spans_ = OpaqueSpans(picture, key_);
  spans_.Blit(dst, x, y, picture, r);
}

void TImageCollection::LoadArchive(const std::string& file_name) {
  // The file is opened before anything is cleared, so a file that cannot be opened leaves the
  // items as they were.
  const ArchiveFileView file(file_name);
  Clear();
  LoadFromBytes(file.Bytes());
}

void TImageCollection::LoadFromBytes(std::span<const std::uint8_t> bytes) {
  Clear();
  ImageSink sink(*this);
  ReadArchiveStream(bytes, kImageRootClass, [&](const std::string& name, ByteReader& in) {
    if (name == "List") {
      ReadCollectionValue(in, sink);
    } else if (name == "List.ColorTable") {
      ByteReader table(ReadBinaryValue(in));
      // Takes the first 1024 bytes of the binary value, one for each byte of the table.
      const auto b = table.Bytes(ColorTable.size());
      std::copy(b.begin(), b.end(), ColorTable.begin());
    } else {
      UnknownProperty(name);
    }
  });
}

std::vector<std::uint8_t> TImageCollection::SaveToBytes() const {
  return WriteArchiveStream(kImageRootClass, [&](ByteWriter& out) {
    out.ShortString("List");
    WriteCollectionValue(out, Count(), [&](ByteWriter& w, int i) {
      const TImageCollectionItem& item = (*this)[i];
      w.ShortString("Name");
      w.StringValue(item.Name());
      w.ShortString("PatternHeight");
      w.IntegerValue(item.PatternHeight());
      w.ShortString("PatternWidth");
      w.IntegerValue(item.PatternWidth());
      // Raises before anything of a dropped payload is written, instead of saving the item without
      // its picture.
      if (!item.PictureDataKept()) PictureDataNotKept(item);
      if (!item.PictureData().empty()) {
        w.ShortString("Picture.Data");
        w.BinaryValue(item.PictureData());
      }
      // The properties go out under the same names ImageSink reads, in alphabetical order.
      w.ShortString("SkipHeight");
      w.IntegerValue(item.SkipHeight());
      w.ShortString("SkipWidth");
      w.IntegerValue(item.SkipWidth());
      w.ShortString("SystemMemory");
      w.BooleanValue(item.SystemMemory());
      w.ShortString("Transparent");
      w.BooleanValue(item.Transparent());
      w.ShortString("TransparentColor");
      // The 0x00BBGGRR value is written as a signed 32-bit integer value.
      w.IntegerValue(static_cast<std::int32_t>(item.TransparentColor()));
    });
    out.ShortString("List.ColorTable");
    out.BinaryValue(ColorTable);
  });
}

void TImageCollection::Initialize() {
  // The flag is set first, so pictures loaded later also prepare their surfaces through
  // LoadPicture.
  initialized_ = true;
  for (int i = 0; i < Count(); ++i) (*this)[i].PrepareSurfaces();
}

void TImageCollection::Finalize() {
  // Cleared first, so pictures loaded after finalising do not prepare surfaces again.
  initialized_ = false;
  for (int i = 0; i < Count(); ++i) (*this)[i].ReleaseSurfaces();
}

}  // namespace trakvolt
