// A whole race run played through the real game on the headless machine, with input that a
// small random source scripts (steering, throttle, fire with Space and Ctrl, pause, a window
// losing the foreground, late ticks), ended by giving up: the game's own record of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "../shell/game_folder.h"
#include "platform/headless/headless_platform.h"
#include "shell/form.h"

namespace trakvolt::testing_support {

struct ScriptedRun {
  std::uint32_t game_seed = 1;    // the game's random source
  std::uint32_t script_seed = 1;  // the input's
  int car = 1;
  int driving_ticks = 1500;  // ticks of scripted input before the player gives up
};

struct PlayedRun {
  std::optional<RunRecord> record;
  std::int32_t score = 0, level = 0;
  int state_after = 0;  // GameState once the run has ended
};

// Plays the run in `form` (a game on `machine`, on its interactive main menu or about to be).
inline PlayedRun PlayScriptedRun(platform::HeadlessPlatform& machine, TMForm& form,
                                 const ScriptedRun& run) {
  TRandom script(run.script_seed);
  auto tick = [&](int ms = 30) {
    machine.events.Advance(ms);
    form.Pump();
  };
  auto focus = [&](bool back) {
    machine.window.SetForeground(back);
    platform::Event e;
    e.kind = back ? platform::Event::Kind::Activate : platform::Event::Kind::Deactivate;
    machine.events.Push(e);
  };
  auto key_event = [&](int key, bool down) {
    platform::Event e;
    e.kind = down ? platform::Event::Kind::KeyDown : platform::Event::Kind::KeyUp;
    e.key = key;
    machine.events.Push(e);
  };
  for (int i = 0; i < 300 && form.Menus.MenuPhase != menu_phase::Interactive; ++i) tick();
  form.MDisplayMouseMove(600, 140);  // over the start button, then Enter
  platform::Event enter;
  enter.kind = platform::Event::Kind::KeyPress;
  enter.ch = 13;
  machine.events.Push(enter);
  tick();
  EXPECT_EQ(form.GameState, state::CarSelection);
  form.Menus.HoveredButton = button::FirstSub + run.car - 1;
  form.MDisplayClick();
  EXPECT_EQ(form.GameState, state::Race);

  constexpr int kKeys[] = {vk::Up, vk::Left, vk::Right, vk::Down, vk::Space};
  // Chances per thousand, per tick, that a key goes down while up and up while down: the
  // throttle is held most of the time, the brake seldom.
  constexpr int kPress[] = {200, 40, 40, 5, 30}, kRelease[] = {10, 60, 60, 200, 80};
  bool ctrl = false;
  for (int t = 0; form.GameState == state::Race && t < run.driving_ticks + 3000; ++t) {
    if (t < run.driving_ticks) {
      for (int k = 0; k < 5; ++k) {
        const bool down = machine.input.KeyTable()[static_cast<std::size_t>(kKeys[k])];
        if (script.Next(1000) < (down ? kRelease[k] : kPress[k]))
          machine.input.SetKey(kKeys[k], !down);
      }
      if (script.Next(1000) < 20) {
        ctrl = !ctrl;
        key_event(vk::Ctrl, ctrl);
      }
      // Pauses and trips behind another window are short: the run is mostly driven.
      const bool away = !machine.window.IsForeground();
      machine.input.SetKey('P', script.Next(1000) < (form.RaceState.Paused ? 60 : 1));
      if (script.Next(1000) < (away ? 60 : 1)) focus(away);
      tick(script.Next(1000) < 10 ? 30 * (2 + script.Next(3)) : 30);
      continue;
    }
    // Giving up: the window back, out of pause, Esc, then Y.
    for (int key : kKeys) machine.input.SetKey(key, false);
    if (ctrl) key_event(vk::Ctrl, ctrl = false);
    if (!machine.window.IsForeground()) focus(true);
    const bool odd = t % 2 == 1;
    machine.input.SetKey('P', odd && form.RaceState.Paused);
    machine.input.SetKey(vk::Escape, odd && !form.RaceState.Paused);
    machine.input.SetKey('Y', !odd);
    tick();
  }
  for (int key : {int{'P'}, vk::Escape, int{'Y'}}) machine.input.SetKey(key, false);
  PlayedRun played;
  played.record = form.LastRunRecord;
  played.score = form.RaceState.Score;
  played.level = form.RaceState.Level;
  played.state_after = form.GameState;
  return played;
}

// The same in a game of its own, in a throw-away folder.
inline PlayedRun PlayScriptedRun(const ScriptedRun& run) {
  GameFolder folder;
  platform::HeadlessPlatform machine;
  TMForm form(machine, FormSettings{run.game_seed});
  return PlayScriptedRun(machine, form, run);
}

}  // namespace trakvolt::testing_support
