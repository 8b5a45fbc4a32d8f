// A run record played back in the form, and the attract mode's records: the idle clock, what a
// demo puts back when it ends, and the records that did not play here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "persist/run_record.h"
#include "race/race_state.h"

namespace trakvolt {

// What a playback is for: the attract mode's demo (any input ends it and the menu comes back)
// or a record being watched (Esc ends it, and the game with it).
enum class PlaybackKind { Demo, Watch };

struct PlaybackRun {
  RunRecord record;
  PlaybackKind kind = PlaybackKind::Watch;
  std::size_t next = 0;  // the next tick to play
  bool ctrl = false;     // Ctrl as the tick being played had it
};

// How a playback ended: the race's result, the ticks played and whether the run ended by
// itself (rather than stopped by the player or by the record running out).
struct PlaybackEnd {
  std::int32_t score = 0;
  std::int32_t level = 0;
  int ticks = 0;
  bool by_itself = false;
};

struct AttractMode {
  // The menu waits this long without input before a demo plays.
  static constexpr int kIdleMs = 60000;
  int idle_ms = 0;
  // What a running demo puts back when it ends (none while no demo runs).
  struct Return {
    TRaceState race;
    std::uint32_t random = 0;
    int hovered = 0;
    std::string source;  // the record's file
  };
  std::optional<Return> back;
  // Record files that did not play here (damaged, of other rules or race data, not giving their
  // result): never chosen again in this run of the game.
  std::set<std::string> rejected;
  // The key that ended a demo: its repeats and typed characters are the demo's, until it goes up.
  int ending_key = 0;
  // After a demo the menu reads no input state until the devices' have all gone off, so the
  // press that ended it does not also move the highlight.
  bool releasing = false;
};

}  // namespace trakvolt
