// The demo run: the autopilot drives the real game headless with fixed seeds until a run is
// long enough and has finished level 1; that run's record is written once it replays.
#include "make_demo.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "archive/image_list.h"
#include "platform/platform.h"
#include "race/race_replay.h"
#include "shell/demo_driver.h"
#include "shell/form.h"

namespace trakvolt_replay {
namespace {

// A minute of race ticks and a little more.
constexpr int kMinDemoTicks = 2100;
// The runs tried, in order: the first that does it is the demo.
constexpr std::uint32_t kSeeds[] = {20251211, 7, 42, 1999, 31337};

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  return !ec;
}

}  // namespace

int MakeDemo(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: trakvolt-replay --make-demo OUT\n", stderr);
    return 2;
  }
  const std::string out_path = argv[2];
  trakvolt::TImageList race_images;
  try {
    race_images.LoadArchive(trakvolt::platform::NativePath(trakvolt::files::kRaceImages));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trakvolt-replay: the race data: %s\n", e.what());
    return 2;
  }
  for (std::uint32_t seed : kSeeds) {
    for (int car = 1; car <= 4; ++car) {
      const trakvolt::DemoDriveOutcome drive = trakvolt::DriveDemoRun(seed, car, kMinDemoTicks);
      if (!drive.record) {
        std::fprintf(stderr, "seed %u car %d: %s\n", seed, car, drive.failure.c_str());
        continue;
      }
      const trakvolt::RunRecord& record = *drive.record;
      if (!drive.level_done || record.ticks.size() < kMinDemoTicks) {
        std::fprintf(stderr, "seed %u car %d: %zu ticks, level 1 %s\n", seed, car,
                     record.ticks.size(), drive.level_done ? "done" : "not done");
        continue;
      }
      const trakvolt::ReplayOutcome check = trakvolt::VerifyRun(record, race_images);
      if (!check.Verified()) {
        std::fprintf(stderr, "seed %u car %d: %s\n", seed, car,
                     trakvolt::OutcomeLine(check).c_str());
        continue;
      }
      if (!WriteBytes(out_path, trakvolt::EncodeRunRecord(record))) {
        std::fprintf(stderr, "trakvolt-replay: cannot write %s\n", out_path.c_str());
        return 1;
      }
      std::printf("demo: seed %u car %d, %zu ticks, score %d level %d\n", seed, car,
                  record.ticks.size(), record.score, record.level);
      return 0;
    }
  }
  std::fputs("trakvolt-replay: no run of the autopilot made a demo\n", stderr);
  return 1;
}

}  // namespace trakvolt_replay
