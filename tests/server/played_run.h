// A real run for the score server's tests: a short race played headless through the game
// (straight into a race, a few hundred ticks of driving, then Escape and Yes), and its record.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "../shell/game_folder.h"
#include "persist/run_record.h"
#include "platform/headless/headless_platform.h"
#include "race/race_state.h"
#include "shell/form.h"

namespace trakvolt::server::testing {

// Each seed drives another car its own way, so the records differ.
inline RunRecord PlayShortRun(std::uint32_t seed) {
  testing_support::GameFolder folder;
  platform::HeadlessPlatform machine;
  TMForm form(machine, FormSettings{seed});
  constexpr int kTickMs = 30;
  const auto tick = [&] {
    machine.events.Advance(kTickMs);
    form.Pump();
  };
  for (int i = 0; i < 300 && form.Menus.MenuPhase != menu_phase::Interactive; ++i) tick();
  form.MDisplayMouseMove(600, 140);  // over the start button, then Enter
  platform::Event enter;
  enter.kind = platform::Event::Kind::KeyPress;
  enter.ch = 13;
  machine.events.Push(enter);
  tick();
  EXPECT_EQ(form.GameState, state::CarSelection);
  form.Menus.HoveredButton = 7 + static_cast<int>(seed % 4);
  form.MDisplayClick();
  EXPECT_EQ(form.GameState, state::Race);
  for (int t = 0; form.GameState == state::Race && t < 2000; ++t) {
    if (t < 300) {
      machine.input.SetKey(vk::Up, true);
      machine.input.SetKey(t / 40 % 2 == 0 ? vk::Left : vk::Right, seed % 2 == 0);
    } else {
      // Give up: Escape, then Yes.
      machine.input.SetKey(vk::Up, false);
      machine.input.SetKey(vk::Left, false);
      machine.input.SetKey(vk::Right, false);
      machine.input.SetKey(vk::Escape, t % 2 == 1);
      machine.input.SetKey('Y', t % 2 == 0);
    }
    tick();
  }
  EXPECT_NE(form.GameState, state::Race) << "the run does not end";
  EXPECT_TRUE(form.LastRunRecord.has_value());
  return form.LastRunRecord.value_or(RunRecord{});
}

}  // namespace trakvolt::server::testing
