// The scripted driver of the built-in demo run: an autopilot that reads the road and keeps to
// the lane whose way ahead is clear, driving the real game headless to make a run record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "persist/run_record.h"
#include "race/race_state.h"

namespace trakvolt {

// The keys (virtual-key codes) the autopilot holds for the coming tick, from the race as it
// stands: Up always, Left or Right toward the lane it has chosen, Space while the gun is on.
// It keeps its chosen lane between calls.
class Autopilot {
 public:
  std::vector<int> Keys(const TRaceState& race);
  int Lane() const { return lane_; }

 private:
  int lane_ = 3;
};

struct DemoDriveOutcome {
  std::optional<RunRecord> record;  // none when the run did not end or was not recorded
  bool level_done = false;          // level 1's level-done phase was reached
  int ticks = 0;                    // race ticks driven
  std::string failure;              // why no record came, for people
};

// Runs the game headless in the current folder (which holds Data/), with `seed` and `car`, and
// lets the autopilot drive: it plays on until the run is at least `min_ticks` long and level 1
// is done, then gives up (Esc, then Y) while driving, or until the run ends by itself. Nothing
// is written.
DemoDriveOutcome DriveDemoRun(std::uint32_t seed, int car, int min_ticks);

}  // namespace trakvolt
