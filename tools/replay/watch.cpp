// Watching a record: the SDL machine as the game builds it, the working folder the game would
// use, and a form that only reads its saves, playing the record back until it ends.
#include "watch.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "persist/run_files.h"
#include "platform/data_home.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/form.h"

namespace trakvolt_replay {

int Watch(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: trakvolt-replay --watch FILE\n", stderr);
    return 2;
  }
  // Read before the working folder may change, so a relative name means what it says.
  trakvolt::RunRecord record;
  try {
    record = trakvolt::ReadRunRecordFile(std::filesystem::absolute(argv[2]).string());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trakvolt-replay: %s: damaged: %s\n", argv[2], e.what());
    return 1;
  }
  if (record.rules_version != trakvolt::kRaceRulesVersion) {
    std::fprintf(stderr, "trakvolt-replay: %s was recorded under race rules %u, this game has %u\n",
                 argv[2], unsigned{record.rules_version}, unsigned{trakvolt::kRaceRulesVersion});
    return 1;
  }
  std::unique_ptr<trakvolt::platform::SdlPlatform> machine;
  try {
    machine = std::make_unique<trakvolt::platform::SdlPlatform>();
    trakvolt::platform::EnterDataHome(
        trakvolt::platform::ReadDataHomeInputs(TRAKVOLT_DATA_FROM_BIN, TRAKVOLT_INSTALLED_DATA));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trakvolt-replay: %s\n", e.what());
    return 1;
  }
  trakvolt::FormSettings settings;
  settings.read_only = true;
  trakvolt::TMForm form(*machine, settings);
  if (form.GameState == trakvolt::state::None) return 1;  // start-up failed and said why
  if (record.race_data != form.RaceData) {
    std::fprintf(stderr, "trakvolt-replay: %s was driven on other race data than this game's\n",
                 argv[2]);
    return 1;
  }
  try {
    form.StartPlayback(record, trakvolt::PlaybackKind::Watch);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trakvolt-replay: the race: %s\n", e.what());
    return 1;
  }
  form.Run();
  // A closed window ends the loop with the run still going: it stops where it was.
  form.StopPlayback();
  if (form.LastPlayback && form.LastPlayback->by_itself)
    std::printf("watched: score %d level %d, %d ticks\n", form.LastPlayback->score,
                form.LastPlayback->level, form.LastPlayback->ticks);
  else
    std::printf("stopped after %d of %zu ticks\n", form.LastPlayback ? form.LastPlayback->ticks : 0,
                record.ticks.size());
  return 0;
}

}  // namespace trakvolt_replay
