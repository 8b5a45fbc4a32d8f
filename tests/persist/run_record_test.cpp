// The run record's bytes: what goes in comes back, runs of equal ticks stay small, and every
// way a file can break is refused before anything is taken for it; the folder keeps the best
// and the latest runs.
#include "persist/run_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../shell/game_folder.h"
#include "base/random.h"
#include "persist/run_files.h"

namespace trakvolt {
namespace {

RunRecord Sample(std::int32_t score = 1234, std::size_t ticks = 300) {
  RunRecord r;
  r.random_state = 0xDEADBEEF;
  r.car = 3;
  r.race_data = 0x0123456789ABCDEFULL;
  r.score = score;
  r.level = 4;
  for (std::size_t i = 0; i < ticks; ++i) {
    RunTick t;
    t.states = (i / 7) % 5 == 0 ? 0 : (std::uint64_t{1} << ((i / 7) % 36)) | (i > 200 ? 1 : 0);
    t.ctrl = (i / 11) % 2 == 1;
    t.focus_pause = i == 150;
    t.lag = i == 40 ? 3 : 1;
    r.ticks.push_back(t);
  }
  if (ticks == 0) return r;
  r.ticks.back().states = (std::uint64_t{1} << 36) - 1;  // every state at once
  r.ticks.back().lag = 0x7fffffff;
  return r;
}

TEST(RunRecordBytes, WhatGoesInComesBack) {
  const RunRecord r = Sample();
  EXPECT_EQ(DecodeRunRecord(EncodeRunRecord(r)), r);
}

TEST(RunRecordBytes, TenMinutesOfDrivingStaySmall) {
  // 20000 ticks with the inputs changing every few ticks, as a busy player's do.
  RunRecord r = Sample(0, 0);
  TRandom random(5);
  RunTick t;
  for (int i = 0; i < 20000; ++i) {
    if (random.Next(6) == 0) t.states ^= std::uint64_t{1} << random.Next(12);
    r.ticks.push_back(t);
  }
  const std::size_t size = EncodeRunRecord(r).size();
  EXPECT_LT(size, 32u * 1024) << size;
}

TEST(RunRecordBytes, BrokenFilesAreRefused) {
  const std::vector<std::uint8_t> good = EncodeRunRecord(Sample());
  // Every cut is refused, none reads past its end.
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_THROW(DecodeRunRecord(std::span(good.data(), n)), RunRecordError) << n;

  auto with = [&good](std::size_t at, std::vector<std::uint8_t> bytes) {
    std::vector<std::uint8_t> b = good;
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
    return b;
  };
  std::vector<std::uint8_t> trailing = good;
  trailing.push_back(0);
  std::vector<std::uint8_t> oversized(kMaxRunRecordBytes + 1, 0);
  std::copy(good.begin(), good.end(), oversized.begin());
  std::vector<std::uint8_t> endless_number = good;
  endless_number.resize(40);
  endless_number.insert(endless_number.end(), {1, 0, 0, 0});  // one run
  endless_number.insert(endless_number.end(), 11, 0xff);
  endless_number.insert(endless_number.end(), {1, 1});
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"another file", with(0, {'P', 'K'}), "not a run record"},
      {"another layout", with(8, {2, 0}), "unknown layout"},
      {"no car", with(16, {0}), "no such car"},
      {"a fifth car", with(16, {5}), "no such car"},
      {"a negative score", with(28, {0, 0, 0, 0x80}), "impossible result"},
      {"level 0", with(32, {0, 0, 0, 0}), "impossible result"},
      {"no ticks", with(36, {0, 0, 0, 0}), "number of ticks"},
      {"too many ticks", with(36, {0xff, 0xff, 0xff, 0xff}), "number of ticks"},
      {"a tick more than its runs", with(36, {45, 1, 0, 0}), "do not add up"},
      {"more runs than bytes", with(40, {0xff, 0xff, 0, 0}), "number of runs"},
      {"an empty run", with(44, {0}), "do not add up"},
      {"bytes after the last tick", trailing, "bytes after"},
      {"an oversized file", oversized, "larger than a record"},
      {"a number beyond 64 bits", endless_number, "oversized number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      DecodeRunRecord(c.bytes);
      ADD_FAILURE() << "read";
    } catch (const RunRecordError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(RunFiles, TheFolderKeepsTheTenBestAndTheTenLatest) {
  testing_support::GameFolder folder(testing_support::GameFolder::Data::None);
  // Scores 100, 1, 99, 2, 98, 3, ...: the best come early, the latest are the poor ones.
  std::vector<std::int32_t> scores;
  for (int i = 0; i < 30; ++i) scores.push_back(i % 2 == 0 ? 100 - i / 2 : 1 + i / 2);
  for (std::int32_t s : scores) KeepRunRecord(kRunsFolder, Sample(s, 20));
  // Something that is not a record stays as it is, and is not counted.
  std::ofstream("Data/Save/runs/run-999999.run") << "not a record";
  std::ofstream("Data/Save/runs/notes.txt") << "mine";

  const std::vector<RunFile> kept = ListRunRecords(kRunsFolder);
  std::vector<std::int32_t> kept_scores;
  for (const RunFile& f : kept) kept_scores.push_back(f.record.score);
  // Best ten: 100..91 (runs 1, 3, ..., 19); latest ten: runs 21..30.
  std::vector<std::int32_t> expected;
  for (int i = 0; i < 30; ++i)
    if (i < 20 ? i % 2 == 0 : true) expected.push_back(scores[static_cast<std::size_t>(i)]);
  EXPECT_EQ(kept_scores, expected);
  EXPECT_EQ(kept.front().number, 1u);
  EXPECT_EQ(kept.back().number, 30u);
  EXPECT_EQ(std::filesystem::path(kept.back().path).filename(), "run-000030.run");
  EXPECT_EQ(BestRunRecord(kRunsFolder)->record.score, 100);

  // The next record is numbered past the stranger, and nothing but records went.
  KeepRunRecord(kRunsFolder, Sample(5, 20));
  EXPECT_EQ(ListRunRecords(kRunsFolder).back().path, "Data/Save/runs/run-1000000.run");
  EXPECT_TRUE(std::filesystem::exists("Data/Save/runs/run-999999.run"));
  EXPECT_TRUE(std::filesystem::exists("Data/Save/runs/notes.txt"));
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator("Data/Save/runs")) {
    ++files;
    EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
  }
  EXPECT_EQ(files, 20 + 2);
}

TEST(RunFiles, AFileThatIsNoRecordIsNeverRead) {
  testing_support::GameFolder folder(testing_support::GameFolder::Data::None);
  std::filesystem::create_directories("Data/Save/runs");
  EXPECT_THROW(ReadRunRecordFile("Data/Save/runs/missing.run"), std::exception);
  std::filesystem::create_directory("Data/Save/runs/run-000001.run");
  EXPECT_THROW(ReadRunRecordFile("Data/Save/runs/run-000001.run"), std::exception);
  EXPECT_TRUE(ListRunRecords(kRunsFolder).empty());
  EXPECT_FALSE(BestRunRecord(kRunsFolder).has_value());
}

}  // namespace
}  // namespace trakvolt
