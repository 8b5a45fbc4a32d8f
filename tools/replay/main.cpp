// trakvolt-replay: plays a replay script through the game core with no window, or checks a
// run record by replaying it with the race alone.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "base/process_signals.h"
#include "make_demo.h"
#include "persist/run_files.h"
#include "platform/data_home.h"
#include "race/race_replay.h"
#include "shell/replay_script.h"
#include "watch.h"

namespace {

// Usage text, written to stderr with exit status 2 whenever the arguments fit none of the four
// forms.
constexpr const char* kUsage =
    "usage: trakvolt-replay SCRIPT\n"
    "         plays a replay script headless (run it in the folder that holds Data/)\n"
    "       trakvolt-replay --verify [--race-data Res3.dxg] FILE...\n"
    "         replays run records and checks their results\n"
    "       trakvolt-replay --watch FILE\n"
    "         plays a run record back in a window with sound; Esc ends it\n"
    "       trakvolt-replay --make-demo OUT\n"
    "         drives the built-in demo run with the autopilot and writes its record\n";

// The race pictures the game itself would race on: the working folder's, else the installed
// ones.
std::string DefaultRaceData() {
  // Searches for Data/Res/Res3.dxg using data-home inputs built from the two compile-time
  // settings, and returns the found path as text.
  return trakvolt::platform::FindGameDataFile(
             "Data/Res/Res3.dxg", trakvolt::platform::ReadDataHomeInputs(TRAKVOLT_DATA_FROM_BIN,
                                                                         TRAKVOLT_INSTALLED_DATA))
      .string();
}

// Reads the arguments after "--verify": "--race-data" followed by a value sets the archive, and
// every other argument is taken as a record file, including a final "--race-data" with nothing
// after it.
int Verify(int argc, char** argv) {
  std::string race_data;
  std::vector<std::string> files;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--race-data") == 0 && i + 1 < argc)
      race_data = argv[++i];
    else
      files.emplace_back(argv[i]);
  }
  if (files.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The default race data is searched for only when no --race-data was given.
  if (race_data.empty()) race_data = DefaultRaceData();
  trakvolt::TImageList images;
  try {
    images.LoadArchive(race_data);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trakvolt-replay: the race data: %s\n", e.what());
    return 2;
  }
  bool all = true;
  // Every file is checked even after one fails, so each file gets its own printed line.
  for (const std::string& file : files) {
    trakvolt::ReplayOutcome outcome;
    try {
      // A record that cannot be read becomes an outcome carrying only a "damaged" reason, printed
      // through OutcomeLine like any other.
      outcome = trakvolt::VerifyRun(trakvolt::ReadRunRecordFile(file), images);
    } catch (const std::exception& e) {
      // Not readable as a record: its bytes break the layout, or the file is no file to read.
      outcome.reason = std::string("damaged: ") + e.what();
    }
    const std::string line = trakvolt::OutcomeLine(outcome);
    // With several files, each line starts with its file name; a single file prints just the
    // outcome.
    std::printf("%s%s\n", files.size() > 1 ? (file + ": ").c_str() : "", line.c_str());
    all = all && outcome.Verified();
  }
  return all ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  trakvolt::IgnoreFileSizeSignal();
  if (argc >= 2 && std::strcmp(argv[1], "--verify") == 0) return Verify(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "--watch") == 0) return trakvolt_replay::Watch(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "--make-demo") == 0)
    return trakvolt_replay::MakeDemo(argc, argv);
  // Any other use needs exactly one argument not starting with '-', so an unknown flag prints the
  // usage instead of being opened as a script.
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::ifstream script(argv[1]);
  if (!script) {
    std::fprintf(stderr, "trakvolt-replay: cannot open %s\n", argv[1]);
    return 2;
  }
  const trakvolt::ReplayResult result = trakvolt::RunReplay(script);
  std::cout << result.Summary();
  // Exit codes are 0 for a passing script and 1 for a failing one, the same codes Verify gives.
  return result.ok ? 0 : 1;
}
