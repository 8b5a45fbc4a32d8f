// The run record's bytes: little-endian header fields, then runs of equal ticks as varints.
#include "persist/run_record.h"

#include <algorithm>
#include <cstring>

namespace trakvolt {
namespace {

// The eight bytes every record starts with; DecodeRunRecord compares them with memcmp before it
// reads any field.
constexpr std::uint8_t kMagic[8] = {'T', 'V', 'R', 'U', 'N', '\r', '\n', 0x1a};
// 8 signature bytes, format and rules version (2 + 2), random state and car (4 + 4), race data
// (8), then score, level, tick count and run count (4 each): 8 + 4 + 8 + 8 + 16 = 44.
constexpr std::size_t kHeaderBytes = 44;
// A tick word holds the 36 input states in bits 0 to 35, ctrl in bit 36 and the focus pause in bit
// 37. Any word at or above 2^38 sets a bit that no field owns, and decoding refuses it.
constexpr int kCtrlBit = 36, kFocusPauseBit = 37;
constexpr std::uint64_t kWordLimit = std::uint64_t{1} << 38;
constexpr std::uint64_t kStateMask = (std::uint64_t{1} << 36) - 1;

class Writer {
 public:
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  }
  void U16(std::uint16_t v) { Fixed(v, 2); }
  void U32(std::uint32_t v) { Fixed(v, 4); }
  void U64(std::uint64_t v) { Fixed(v, 8); }
  // Little-endian base 128: seven bits per byte, with the high bit set on every byte but the last.
  // 300 becomes 0xAC 0x02, and values below 128 take one byte.
  void Varint(std::uint64_t v) {
    while (v >= 0x80) {
      out.push_back(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
  }
  std::vector<std::uint8_t> out;

 private:
  // Low byte first, so U16 of 0x1234 appends 0x34, then 0x12.
  void Fixed(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint16_t U16() { return static_cast<std::uint16_t>(Fixed(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Fixed(4)); }
  std::uint64_t U64() { return Fixed(8); }
  // At most ten bytes, and nothing beyond 64 bits.
  std::uint64_t Varint(const char* what) {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (pos_ >= bytes_.size()) throw RunRecordError(std::string("cut short in ") + what);
      const std::uint8_t b = bytes_[pos_++];
      // At shift 63 only bit 63 is left, so the tenth byte may be 0 or 1. A larger byte, or one
      // with a continuation bit, ends the loop in the oversized error.
      if (shift == 63 && b > 1) break;
      v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) return v;
    }
    throw RunRecordError(std::string("an oversized number in ") + what);
  }
  bool AtEnd() const { return pos_ == bytes_.size(); }

 private:
  // No bounds check here; DecodeRunRecord reads header fields with it only after checking that all
  // 44 header bytes are present.
  std::uint64_t Fixed(int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(bytes_[pos_++]) << (8 * i);
    return v;
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// Packs the input fields of a tick into one varint word, while lag is written separately. State
// bits above bit 35 are masked off and not kept.
std::uint64_t TickWord(const RunTick& t) {
  return (t.states & kStateMask) | (std::uint64_t{t.ctrl} << kCtrlBit) |
         (std::uint64_t{t.focus_pause} << kFocusPauseBit);
}

}  // namespace

std::vector<std::uint8_t> EncodeRunRecord(const RunRecord& record) {
  // The runs first, so the header can count them.
  Writer runs;
  std::uint32_t run_count = 0;
  // Groups consecutive equal ticks, comparing all four fields: ticks A A A B give a run of 3 A,
  // then a run of 1 B. Each run is written as its length, its packed word and its lag.
  for (std::size_t i = 0; i < record.ticks.size();) {
    std::size_t j = i + 1;
    while (j < record.ticks.size() && record.ticks[j] == record.ticks[i]) ++j;
    runs.Varint(j - i);
    runs.Varint(TickWord(record.ticks[i]));
    runs.Varint(record.ticks[i].lag);
    ++run_count;
    i = j;
  }
  Writer w;
  w.Bytes(kMagic, sizeof kMagic);
  w.U16(kRunRecordFormat);
  w.U16(record.rules_version);
  w.U32(record.random_state);
  w.U32(static_cast<std::uint32_t>(record.car));
  w.U64(record.race_data);
  w.U32(static_cast<std::uint32_t>(record.score));
  w.U32(static_cast<std::uint32_t>(record.level));
  // The tick count is stored apart from the runs so the decoder can check that the run lengths add
  // up to it.
  w.U32(static_cast<std::uint32_t>(record.ticks.size()));
  w.U32(run_count);
  w.Bytes(runs.out.data(), runs.out.size());
  return std::move(w.out);
}

RunRecord DecodeRunRecord(std::span<const std::uint8_t> bytes) {
  // The size checks come first, so no field is read from a buffer too short for the header.
  if (bytes.size() > kMaxRunRecordBytes) throw RunRecordError("larger than a record can be");
  if (bytes.size() < kHeaderBytes) throw RunRecordError("cut short in the header");
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    throw RunRecordError("not a run record");
  // Reading starts after the signature; the fixed-width reads that follow stay within the 44
  // checked bytes.
  Reader r(bytes.subspan(sizeof kMagic));
  if (const std::uint16_t format = r.U16(); format != kRunRecordFormat)
    throw RunRecordError("an unknown layout " + std::to_string(format));
  RunRecord record;
  record.rules_version = r.U16();
  record.random_state = r.U32();
  record.car = static_cast<std::int32_t>(r.U32());
  if (record.car < 1 || record.car > 4) throw RunRecordError("no such car");
  record.race_data = r.U64();
  record.score = static_cast<std::int32_t>(r.U32());
  record.level = static_cast<std::int32_t>(r.U32());
  if (record.score < 0 || record.level < 1) throw RunRecordError("an impossible result");
  const std::uint32_t tick_count = r.U32();
  const std::uint32_t run_count = r.U32();
  if (tick_count == 0 || tick_count > kMaxRunTicks)
    throw RunRecordError("an impossible number of ticks");
  // Each run takes three bytes at least: a count that cannot be met is caught before any
  // memory is taken for it.
  if (run_count == 0 || run_count > tick_count || run_count > (bytes.size() - kHeaderBytes) / 3)
    throw RunRecordError("an impossible number of runs");
  // The reserve is bounded by kMaxRunTicks, which was checked above.
  record.ticks.reserve(tick_count);
  for (std::uint32_t i = 0; i < run_count; ++i) {
    const std::uint64_t length = r.Varint("a run's length");
    const std::uint64_t word = r.Varint("a tick's inputs");
    const std::uint64_t lag = r.Varint("a tick's lag");
    // This is checked before inserting, and written as a subtraction so no sum can overflow. With
    // 10 ticks declared and 7 already decoded, a run may be at most 3 long.
    if (length == 0 || length > tick_count - record.ticks.size())
      throw RunRecordError("runs that do not add up to the ticks");
    if (word >= kWordLimit) throw RunRecordError("unknown inputs");
    // Lag is kept between 1 and 0x7fffffff, so it stays positive when it is later cast to int.
    if (lag == 0 || lag > 0x7fffffff) throw RunRecordError("an impossible lag");
    RunTick tick;
    tick.states = word & kStateMask;
    tick.ctrl = (word >> kCtrlBit) & 1;
    tick.focus_pause = (word >> kFocusPauseBit) & 1;
    tick.lag = static_cast<std::uint32_t>(lag);
    record.ticks.insert(record.ticks.end(), length, tick);
  }
  // Runs that stop short of the declared count are caught only by this check.
  if (record.ticks.size() != tick_count)
    throw RunRecordError("runs that do not add up to the ticks");
  // A record ends exactly after its last run; any trailing byte makes it damaged.
  if (!r.AtEnd()) throw RunRecordError("bytes after the last tick");
  return record;
}

}  // namespace trakvolt
