// Fuzzes the run record reader: any bytes either are refused with RunRecordError or read into a
// record that writes and reads back to itself. A record that reads is then replayed (made to
// match this game's rules and race data, and kept short) where the race data is at hand
// (TRAKVOLT_FUZZ_RACE_DATA, default build/Data/Res/Res3.dxg): the race must take any inputs.
#include "persist/run_record.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "race/race_replay.h"

namespace {

const trakvolt::TImageList* RaceImages() {
  static const std::unique_ptr<trakvolt::TImageList> images = [] {
    const char* path = std::getenv("TRAKVOLT_FUZZ_RACE_DATA");
    const std::string file = path != nullptr ? path : "build/Data/Res/Res3.dxg";
    auto list = std::make_unique<trakvolt::TImageList>();
    if (!std::filesystem::exists(file)) return std::unique_ptr<trakvolt::TImageList>();
    list->LoadArchive(file);
    return list;
  }();
  return images.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  trakvolt::RunRecord record;
  try {
    record = trakvolt::DecodeRunRecord(std::span(data, size));
  } catch (const trakvolt::RunRecordError&) {
    return 0;
  }
  if (trakvolt::DecodeRunRecord(trakvolt::EncodeRunRecord(record)) != record) std::abort();
  if (const trakvolt::TImageList* images = RaceImages()) {
    constexpr std::size_t kMaxReplayedTicks = 3000;
    if (record.ticks.size() > kMaxReplayedTicks) record.ticks.resize(kMaxReplayedTicks);
    record.rules_version = trakvolt::kRaceRulesVersion;
    record.race_data = trakvolt::RaceDataDigest(*images);
    const trakvolt::ReplayOutcome outcome = trakvolt::VerifyRun(record, *images);
    if (outcome.verdict == trakvolt::ReplayOutcome::Verdict::Damaged) std::abort();
  }
  return 0;
}
