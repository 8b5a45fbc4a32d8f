// A race driven through the form as a player would: the menu's intro, a car chosen, the
// autopilot's keys with late ticks (lag 2) and one focus loss with its pause key, then straight
// toward the nearest wall or car until the run is over (crashes, whose explosions step by the
// lag, and so decide when it ends). The form records it like any run.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless_platform.h"
#include "race/object_kinds.h"
#include "race/player_car.h"
#include "race/track_object.h"
#include "screens/car_selection.h"
#include "shell/demo_driver.h"
#include "shell/form.h"

namespace trakvolt::testing_support {

// Up, and Left or Right toward the nearest harmful object ahead: a driver looking for crashes.
inline std::vector<int> CrashKeys(const TRaceState& race) {
  std::vector<int> keys{vk::Up};
  const TMyCarSprite* car = race.PlayerCar;
  const TWallSprite* nearest = nullptr;
  for (int i = 1; car != nullptr && i <= kTrackSlotCount; ++i) {
    const TWallSprite* o = race.TrackSlots[i].InUse ? race.TrackSlots[i].Object : nullptr;
    if (o == nullptr || !o->Visible || o->Y > car->Y) continue;
    const ObjectGroup group = ObjectKind(o->Kind).Group;
    if (group == ObjectGroup::Bonus || group == ObjectGroup::Scenery) continue;
    if (nearest == nullptr || o->Y > nearest->Y) nearest = o;
  }
  if (nearest != nullptr) {
    const double aim = nearest->X + nearest->Width / 2.0, middle = car->X + car->Width / 2.0;
    if (middle < aim - 4) keys.push_back(vk::Right);
    if (middle > aim + 4) keys.push_back(vk::Left);
  }
  return keys;
}

class FormDriver {
 public:
  FormDriver(platform::HeadlessPlatform& machine, TMForm& form) : machine_(machine), form_(form) {}

  void Tick(int n = 1, std::uint32_t ms = 30) {
    for (int i = 0; i < n; ++i) {
      machine_.events.Advance(ms);
      form_.Pump();
    }
  }
  void Send(platform::Event::Kind kind, int key = 0, unsigned char ch = 0) {
    platform::Event e;
    e.kind = kind;
    e.key = key;
    e.ch = ch;
    machine_.events.Push(e);
    form_.Pump();
  }
  void TickUntilMenuAnswers() {
    for (int i = 0; i < 400 && form_.Menus.MenuPhase != menu_phase::Interactive; ++i) Tick();
    ASSERT_EQ(form_.GameState, state::MainMenu);
    ASSERT_EQ(form_.Menus.MenuPhase, menu_phase::Interactive);
  }
  // Holds exactly these keys from now on.
  void Hold(const std::vector<int>& keys) {
    for (int key : held_) machine_.input.SetKey(key, false);
    for (int key : keys) machine_.input.SetKey(key, true);
    held_ = keys;
  }

  // Drives a run of car `car`: `pilot_ticks` with the autopilot, then on to the end.
  void DriveRun(int car, int pilot_ticks) {
    TickUntilMenuAnswers();
    OpenCarSelection(form_.Screens);
    Tick();
    form_.Menus.HoveredButton = 6 + car;
    Send(platform::Event::Kind::KeyPress, 0, key_char::Enter);
    ASSERT_EQ(form_.GameState, state::Race);
    Autopilot pilot;
    const std::vector<int> pause{vk::Letter('P')};
    for (int i = 0; form_.GameState == state::Race && i < 20000; ++i) {
      const TRaceState& race = form_.RaceState;
      if (i == pilot_ticks / 2) {
        // Another window in front for a while: the race pauses, and P drives on.
        machine_.window.SetForeground(false);
        Send(platform::Event::Kind::Deactivate);
        Tick(3);
        machine_.window.SetForeground(true);
        Send(platform::Event::Kind::Activate);
      }
      if (race.Paused)
        Hold(held_ == pause ? std::vector<int>{} : pause);
      else if (i < pilot_ticks)
        Hold(pilot.Keys(race));
      else
        Hold(CrashKeys(race));
      Tick(1, i % 3 == 1 ? 60 : 30);  // now and then a late tick
    }
    Hold({});
    ASSERT_NE(form_.GameState, state::Race);
  }

 private:
  platform::HeadlessPlatform& machine_;
  TMForm& form_;
  std::vector<int> held_;
};

}  // namespace trakvolt::testing_support
