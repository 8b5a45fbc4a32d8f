// The autopilot and the headless game it drives to make the built-in demo run.
#include "shell/demo_driver.h"

#include <limits>

#include "platform/headless/headless_platform.h"
#include "platform/virtual_keys.h"
#include "race/object_kinds.h"
#include "race/player_car.h"
#include "race/track_object.h"
#include "screens/car_selection.h"
#include "shell/form.h"

namespace trakvolt {
namespace {

constexpr int kFirstAsphaltLane = 2, kLastAsphaltLane = 4;
// How far up the road the autopilot looks, and how much clearer another lane must be before
// it changes (so it does not weave between two equally free lanes).
constexpr double kLookAhead = 420, kChangeMargin = 60;
// How close to the lane's middle counts as there.
constexpr double kSteerSlack = 5;
constexpr int kTickMs = 30;
// The menu's intro and the car selection take far fewer ticks than this.
constexpr int kMenuTicks = 400;
// A run that long has gone wrong: the driver stops there.
constexpr int kMaxRaceTicks = 30000;

bool InLane(double left, double right, int lane) {
  return right > LaneEdges[lane] && left < LaneEdges[lane + 1];
}

bool Harmful(const TWallSprite& object) {
  if (!object.Visible || object.Collected || object.ShotDown) return false;
  const ObjectGroup group = ObjectKind(object.Kind).Group;
  return group != ObjectGroup::Bonus && group != ObjectGroup::Scenery;
}

}  // namespace

std::vector<int> Autopilot::Keys(const TRaceState& race) {
  std::vector<int> keys{vk::Up};
  const TMyCarSprite* car = race.PlayerCar;
  if (car == nullptr) return keys;
  // Per lane: how far ahead the nearest harmful object is, and whether a bonus waits there.
  double clear[kLastAsphaltLane + 1];
  bool bonus[kLastAsphaltLane + 1] = {};
  for (int lane = kFirstAsphaltLane; lane <= kLastAsphaltLane; ++lane)
    clear[lane] = std::numeric_limits<double>::max();
  for (int i = 1; i <= kTrackSlotCount; ++i) {
    const TTrackSlot& slot = race.TrackSlots[i];
    if (!slot.InUse || slot.Object == nullptr) continue;
    const TWallSprite& o = *slot.Object;
    const double gap = car->Y - (o.Y + o.Height);
    if (o.Y > car->Y + car->Height || gap > kLookAhead) continue;  // behind, or far off
    for (int lane = kFirstAsphaltLane; lane <= kLastAsphaltLane; ++lane) {
      if (!InLane(o.X, o.X + o.Width, lane)) continue;
      if (Harmful(o)) {
        if (gap < clear[lane]) clear[lane] = gap;
      } else if (ObjectKind(o.Kind).Group == ObjectGroup::Bonus) {
        bonus[lane] = true;
      }
    }
  }
  auto worth = [&](int lane) { return clear[lane] + (bonus[lane] ? kChangeMargin * 2 : 0); };
  int best = lane_;
  for (int lane = kFirstAsphaltLane; lane <= kLastAsphaltLane; ++lane)
    if (worth(lane) > worth(best) + kChangeMargin) best = lane;
  lane_ = best;
  const double target = (LaneEdges[lane_] + LaneEdges[lane_ + 1]) / 2.0;
  const double middle = car->X + car->Width / 2.0;
  if (middle < target - kSteerSlack) keys.push_back(vk::Right);
  if (middle > target + kSteerSlack) keys.push_back(vk::Left);
  if (race.GunActive) keys.push_back(vk::Space);
  return keys;
}

DemoDriveOutcome DriveDemoRun(std::uint32_t seed, int car, int min_ticks) {
  DemoDriveOutcome out;
  platform::HeadlessPlatform machine;
  FormSettings settings;
  settings.seed = seed;
  settings.read_only = true;
  TMForm form(machine, settings);
  auto tick = [&] {
    machine.events.Advance(kTickMs);
    form.Pump();
  };
  for (int i = 0; i < kMenuTicks && form.Menus.MenuPhase != menu_phase::Interactive; ++i) tick();
  if (form.GameState != state::MainMenu || form.Menus.MenuPhase != menu_phase::Interactive) {
    out.failure = "the main menu did not come up";
    return out;
  }
  OpenCarSelection(form.Screens);
  tick();
  form.Menus.HoveredButton = 6 + car;
  platform::Event enter;
  enter.kind = platform::Event::Kind::KeyPress;
  enter.ch = key_char::Enter;
  machine.events.Push(enter);
  form.Pump();
  if (form.GameState != state::Race) {
    out.failure = "the race did not start";
    return out;
  }
  Autopilot pilot;
  std::vector<int> held;
  bool quit_pressed = false;
  while (form.GameState == state::Race && out.ticks < kMaxRaceTicks) {
    const TRaceState& race = form.RaceState;
    if (race.Level == 1 && race.LevelPhase == phase::LevelDone) out.level_done = true;
    std::vector<int> keys;
    if (race.QuitAsked) {
      keys = {vk::Letter('Y')};
    } else if (out.level_done && out.ticks >= min_ticks && race.RaceActive &&
               race.LevelPhase == phase::Driving && !quit_pressed) {
      keys = {vk::Escape};  // a press: released on the next tick
      quit_pressed = true;
    } else {
      keys = pilot.Keys(race);
      quit_pressed = false;
    }
    for (int key : held) machine.input.SetKey(key, false);
    for (int key : keys) machine.input.SetKey(key, true);
    held = keys;
    tick();
    ++out.ticks;
  }
  if (form.GameState == state::Race) {
    out.failure = "the run did not end in " + std::to_string(kMaxRaceTicks) + " ticks";
    return out;
  }
  out.record = form.LastRunRecord;
  if (!out.record) out.failure = "the run was not recorded";
  return out;
}

}  // namespace trakvolt
