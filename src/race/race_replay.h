// Replaying a run record with the race alone: no window, no sound, nothing drawn, so a run is
// checked far faster than it was driven.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "archive/image_list.h"
#include "persist/run_record.h"
#include "race/race_host.h"

namespace trakvolt {

// What of the race pictures decides a run (each picture's name, size and pattern grid: the
// sprites' sizes, and so every collision), as one number. Colours do not count.
std::uint64_t RaceDataDigest(const TImageList& race_images);

struct ReplayOutcome {
  enum class Verdict {
    Verified,        // the replay gives the recorded result
    Damaged,         // the bytes are not a record
    OtherRules,      // made under another version of the race's rules: not checked
    OtherRaceData,   // driven on other race pictures: not checked
    DifferentResult  // replayed, and the result (or the run's length) is not the recorded one
  };
  Verdict verdict = Verdict::Damaged;
  std::int32_t score = 0;  // the replay's result (the record's, when it was not replayed)
  std::int32_t level = 0;
  int ticks = 0;       // ticks replayed
  std::string reason;  // why it is not verified, for people
  bool Verified() const { return verdict == Verdict::Verified; }
};

// One recorded tick through the race, in the order the game's own tick ran it: the pause the
// window's focus caused between ticks (when the race was driving), then the race frame with the
// tick's lag. The tick's input states and Ctrl must already be what the race reads.
void PlayRecordedTick(TRaceHost& host, const RunTick& tick);

// Plays the record's run through the race code and compares the result with the recorded one.
ReplayOutcome VerifyRun(const RunRecord& record, const TImageList& race_images);
// The same from a file's bytes, checked first.
ReplayOutcome VerifyRunBytes(std::span<const std::uint8_t> bytes, const TImageList& race_images);

// The line trakvolt-replay prints for an outcome: "verified: score N level L", or why not.
std::string OutcomeLine(const ReplayOutcome& outcome);

}  // namespace trakvolt
