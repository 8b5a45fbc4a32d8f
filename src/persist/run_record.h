// A run record: everything that decides one race run (the random source at set-up, the car,
// the race data it was driven on, every tick's inputs) and the result the game gave it, in a
// small versioned binary file (docs/run-records.md).
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace trakvolt {

// The version of the race's rules. Anything that changes what a recorded run gives (a
// spawn chance, a speed, the order of a frame) raises it, and records made under another
// version are no longer checked against this game. The golden record in tests/race/ holds it
// to that.
inline constexpr std::uint16_t kRaceRulesVersion = 1;

// The version of the file layout itself.
inline constexpr std::uint16_t kRunRecordFormat = 1;

// Nothing longer is written or read (a ten-minute run takes a few kilobytes).
inline constexpr std::size_t kMaxRunRecordBytes = 1 << 20;
// Ten hours of ticks; a run beyond it is not recorded, and a record claiming more is damaged.
inline constexpr std::uint32_t kMaxRunTicks = 1'200'000;

// One tick of the race as the game ran it.
struct RunTick {
  // The 36 input states of the tick, state k in bit k.
  std::uint64_t states = 0;
  // Ctrl held (the second fire control, from key events).
  bool ctrl = false;
  // The window went behind another since the previous tick, and the race was paused for it.
  bool focus_pause = false;
  // The tick's lag count (at least 1).
  std::uint32_t lag = 1;

  friend bool operator==(const RunTick&, const RunTick&) = default;
};

struct RunRecord {
  std::uint16_t rules_version = kRaceRulesVersion;
  std::uint32_t random_state = 0;  // the random source just before the race was set up
  std::int32_t car = 1;            // 1..4
  std::uint64_t race_data = 0;     // RaceDataDigest of the race pictures
  std::int32_t score = 0;          // the result the game computed
  std::int32_t level = 1;
  std::vector<RunTick> ticks;

  friend bool operator==(const RunRecord&, const RunRecord&) = default;
};

// A record that is not one: its bytes break the layout somewhere (the message says where).
class RunRecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file's bytes: a fixed header, then the ticks as runs of equal ticks.
std::vector<std::uint8_t> EncodeRunRecord(const RunRecord& record);
// Reads a record back, checking every field and the size first; raises RunRecordError.
RunRecord DecodeRunRecord(std::span<const std::uint8_t> bytes);

}  // namespace trakvolt
