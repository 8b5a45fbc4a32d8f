// Recording the race run as it is driven: the set-up, then each race tick's inputs, until the
// run ends and its record is made.
#pragma once

#include <cstdint>
#include <optional>

#include "input/input_device.h"
#include "persist/run_record.h"

namespace trakvolt {

class RunRecorder {
 public:
  // A race is being set up with the random source as it stands now.
  void Begin(std::uint32_t random_state, std::int32_t car, std::uint64_t race_data) {
    record_ = RunRecord{};
    record_->random_state = random_state;
    record_->car = car;
    record_->race_data = race_data;
    focus_pause_ = false;
  }
  bool Recording() const { return record_.has_value(); }
  // The race was paused because the window went behind another (noted on the next tick).
  void FocusPause() { focus_pause_ = true; }
  // A race tick is about to run with these inputs.
  void Tick(const InputStates& states, bool ctrl, int lag) {
    if (!record_) return;
    if (record_->ticks.size() >= kMaxRunTicks) {
      record_.reset();  // too long to keep
      return;
    }
    RunTick t;
    t.states = states.to_ullong();
    t.ctrl = ctrl;
    t.focus_pause = focus_pause_;
    t.lag = lag < 1 ? 1u : static_cast<std::uint32_t>(lag);
    record_->ticks.push_back(t);
    focus_pause_ = false;
  }
  // The run has ended with this result: its record, and recording stops. None when nothing
  // was recorded (a run too long, or no tick at all).
  std::optional<RunRecord> Finish(std::int32_t score, std::int32_t level) {
    std::optional<RunRecord> done = std::move(record_);
    record_.reset();
    if (!done || done->ticks.empty()) return std::nullopt;
    done->score = score;
    done->level = level;
    return done;
  }
  void Cancel() { record_.reset(); }

 private:
  std::optional<RunRecord> record_;
  bool focus_pause_ = false;
};

}  // namespace trakvolt
