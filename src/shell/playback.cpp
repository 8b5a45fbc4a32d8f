// Playing a run record back in the form, and the attract mode that plays one on an idle menu.
#include <algorithm>
#include <vector>

#include "persist/run_files.h"
#include "platform/virtual_keys.h"
#include "race/race_replay.h"
#include "race/race_run.h"
#include "screens/main_menu.h"
#include "shell/form.h"

namespace trakvolt {
namespace {

constexpr int kTickMs = 30;
// "ДЕМО" in cp1251, in the small font at the top of the asphalt, clear of the panels.
constexpr const char* kDemoText = "\xC4\xC5\xCC\xCE";
constexpr int kDemoFont = 1, kDemoY = 6;
constexpr int kDemoCentreX = (LaneEdges[2] + LaneEdges[5]) / 2;

}  // namespace

void TMForm::StartPlayback(const RunRecord& record, PlaybackKind kind) {
  if (GameState == state::MainMenu) TearDownMainMenu(Screens);
  Recorder.Cancel();
  Random.Seed(record.random_state);
  RaceState.SelectedCar = record.car;
  playback_ = PlaybackRun{record, kind};
  try {
    trakvolt::StartRace(RaceHost);
  } catch (...) {
    playback_.reset();
    RaceTeardown(RaceHost);
    throw;
  }
}

void TMForm::PlaybackTick() {
  PlaybackRun& run = *playback_;
  // A pad button or key held on the real devices ends a demo.
  if (run.kind == PlaybackKind::Demo && MInput.DeviceStates().any()) {
    EndDemo();
    return;
  }
  if (GameState != state::Race || run.next >= run.record.ticks.size()) {
    // The record has run out with the race still going: it ends here.
    StopPlayback();
    return;
  }
  const RunTick& tick = run.record.ticks[run.next++];
  MInput.Override(InputStates(tick.states));
  run.ctrl = tick.ctrl;
  if (run.kind == PlaybackKind::Watch) {
    PlayRecordedTick(RaceHost, tick);
    return;
  }
  // A demo that fails is only a demo less: the menu comes back without an error box.
  try {
    PlayRecordedTick(RaceHost, tick);
  } catch (const std::exception&) {
    if (Attract.back) Attract.rejected.insert(Attract.back->source);
    EndDemo();
  }
}

void TMForm::FinishPlayback(bool by_itself) {
  if (!playback_) return;
  const PlaybackRun run = std::move(*playback_);
  playback_.reset();
  MInput.EndOverride();
  if (!by_itself && (GameState == state::Race || GameState == state::RaceSetup))
    RaceTeardown(RaceHost);
  LastPlayback =
      PlaybackEnd{RaceState.Score, RaceState.Level, static_cast<int>(run.next), by_itself};
  if (run.kind == PlaybackKind::Watch) terminated_ = true;
}

void TMForm::PlayedRunEnded() {
  const bool demo = playback_ && playback_->kind == PlaybackKind::Demo;
  FinishPlayback(true);
  if (demo) EndDemo();
}

void TMForm::StopPlayback() {
  if (DemoRunning())
    EndDemo();
  else
    FinishPlayback(false);
}

void TMForm::EndDemo() {
  FinishPlayback(false);
  if (!Attract.back) return;
  const AttractMode::Return back = std::move(*Attract.back);
  Attract.back.reset();
  // Everything the demo's race changed goes back to what the player left.
  RaceState = back.race;
  Random.Seed(back.random);
  RestoreMainMenu(Screens, back.hovered);
  Attract.idle_ms = 0;
  Attract.releasing = true;
  MInput.Override(InputStates{});
}

void TMForm::AttractTick(int lag_count) {
  if (Attract.releasing) {
    if (MInput.DeviceStates().any()) {
      Attract.idle_ms = 0;
      return;
    }
    Attract.releasing = false;
    MInput.EndOverride();
  }
  const bool idle_menu = GameState == state::MainMenu &&
                         Menus.MenuPhase == menu_phase::Interactive && MInput.DeviceStates().none();
  if (!idle_menu) {
    Attract.idle_ms = 0;
    return;
  }
  Attract.idle_ms += std::max(lag_count, 1) * kTickMs;
  if (Attract.idle_ms >= AttractMode::kIdleMs) StartDemo();
}

std::optional<RunRecord> TMForm::ChooseDemoRecord(std::string& source) {
  auto replays_here = [this](const RunRecord& record) {
    return VerifyRun(record, MImageList3).Verified();
  };
  std::vector<RunFile> runs;
  try {
    runs = ListRunRecords(kRunsFolder);
  } catch (const std::exception&) {
    // an unreadable folder holds no demo
  }
  SortBestFirst(runs);
  for (RunFile& run : runs) {
    if (Attract.rejected.contains(run.path)) continue;
    if (replays_here(run.record)) {
      source = run.path;
      return std::move(run.record);
    }
    Attract.rejected.insert(run.path);
  }
  const std::string built_in = platform::NativePath(files::kDemoRun);
  if (Attract.rejected.contains(built_in)) return std::nullopt;
  try {
    RunRecord record = ReadRunRecordFile(built_in);
    if (replays_here(record)) {
      source = built_in;
      return record;
    }
  } catch (const std::exception&) {
    // missing or damaged: no built-in demo
  }
  Attract.rejected.insert(built_in);
  return std::nullopt;
}

void TMForm::StartDemo() {
  Attract.idle_ms = 0;
  std::string source;
  std::optional<RunRecord> record = ChooseDemoRecord(source);
  if (!record) return;
  Attract.back = AttractMode::Return{RaceState, Random.SeedValue(), Menus.HoveredButton, source};
  try {
    StartPlayback(*record, PlaybackKind::Demo);
  } catch (const std::exception&) {
    Attract.rejected.insert(source);
    EndDemo();
  }
}

bool TMForm::PlaybackEvent(const platform::Event& e) {
  using K = platform::Event::Kind;
  if (playback_ && playback_->kind == PlaybackKind::Watch) {
    if (e.kind == K::KeyDown && e.key == vk::Escape) {
      StopPlayback();
      return true;
    }
    return false;
  }
  if (DemoRunning()) {
    switch (e.kind) {
      case K::KeyDown:
        Attract.ending_key = e.key;
        EndDemo();
        return true;
      case K::KeyPress:
      case K::Click:
      case K::DoubleClick:
        EndDemo();
        return true;
      case K::MouseMove:
        return true;  // the menu under the demo keeps its highlight
      case K::Quit:
        EndDemo();  // then the game closes as from the menu
        return false;
      default:
        return false;  // key releases, the window's activation
    }
  }
  if (Attract.ending_key != 0) {
    if (e.kind == K::KeyPress || (e.kind == K::KeyDown && e.key == Attract.ending_key)) return true;
    if (e.kind == K::KeyUp && e.key == Attract.ending_key) Attract.ending_key = 0;
  }
  switch (e.kind) {
    case K::KeyDown:
    case K::KeyUp:
    case K::KeyPress:
    case K::MouseMove:
    case K::Click:
    case K::DoubleClick:
      Attract.idle_ms = 0;
      break;
    default:
      break;
  }
  return false;
}

void TMForm::DrawDemoCaption() {
  const int font = Text.CurrentFontNumber();
  const int width = Text.TextEndX(MImageList, kDemoFont, kDemoText, 0);
  Text.SelectFont(kDemoFont);
  DrawText(kDemoText, kDemoCentreX - width / 2, kDemoY);
  if (font != 0) Text.SelectFont(font);
}

}  // namespace trakvolt
