// A real run for the score server's tests: a short race played headless through the game
// (a few hundred ticks of scripted driving, then Escape and Yes), and its record.
#pragma once

#include <gtest/gtest.h>

#include "support/recorded_run.h"

namespace trakvolt::server::testing {

// Each seed drives another car its own way, so the records differ.
inline RunRecord PlayShortRun(std::uint32_t seed) {
  const testing_support::PlayedRun run =
      testing_support::PlayScriptedRun({seed, seed, 1 + static_cast<int>(seed % 4), 300});
  EXPECT_NE(run.state_after, state::Race) << "the run does not end";
  EXPECT_TRUE(run.record.has_value());
  return run.record.value_or(RunRecord{});
}

}  // namespace trakvolt::server::testing
