// Run records against the race: a scripted run's record replays to its result, the golden
// record holds the race's rules to their version, and every kind of bad record is told apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "persist/run_files.h"
#include "race/race_replay.h"
#include "shell/demo_driver.h"
#include "support/recorded_run.h"

namespace trakvolt::testing_support {
namespace {

using V = ReplayOutcome::Verdict;

const std::string kGoldenPath = std::string(TRAKVOLT_FIXTURES) + "/golden.run";

// The golden run's script, and for each version of the race's rules the records it froze
// (FNV-1a of each file). A change in how the race plays fails GoldenRecord below; then the rules
// version goes up, the record is renewed (TRAKVOLT_RENEW_GOLDEN_RUN=1 writes it and prints its
// hash) and their lines are added here.
constexpr ScriptedRun kGoldenRun{20261211, 4, 2, 3000};
constexpr struct {
  std::uint16_t version;
  std::string_view name;
  std::uint64_t hash;
} kFrozenRecords[] = {{1, "golden.run", 0xc0f369aec47b2c30ULL},
                      {1, "golden_level.run", 0xcc35961b23bfa310ULL}};

std::uint64_t Fnv(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (std::uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ULL;
  return h;
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RunRecords : public ::testing::Test {
 protected:
  RunRecords() { images_.LoadArchive(BuiltData().string() + "/Res/Res3.dxg"); }
  ReplayOutcome Verify(const std::vector<std::uint8_t>& bytes) {
    return VerifyRunBytes(bytes, images_);
  }
  TImageList images_;
};

TEST_F(RunRecords, AScriptedRunsRecordReplaysToTheResultTheTableGot) {
  GameFolder folder;
  platform::HeadlessPlatform machine;
  TMForm form(machine, FormSettings{kGoldenRun.game_seed});
  form.HighScores = HighScoreTable{};  // an empty table: any points enter it
  const PlayedRun run = PlayScriptedRun(machine, form, kGoldenRun);
  ASSERT_TRUE(run.record.has_value());
  ASSERT_GT(run.score, 0);
  EXPECT_EQ(run.record->score, run.score);
  EXPECT_EQ(run.record->level, run.level);
  EXPECT_EQ(run.record->car, kGoldenRun.car);
  const ReplayOutcome outcome = VerifyRun(*run.record, images_);
  EXPECT_TRUE(outcome.Verified()) << OutcomeLine(outcome);
  EXPECT_EQ(OutcomeLine(outcome),
            "verified: score " + std::to_string(run.score) + " level " + std::to_string(run.level));
  // The table's new row holds that score, and the record was kept beside the saves.
  ASSERT_EQ(form.GameState, state::NameEntry);
  form.FormKeyPress(*std::make_unique<unsigned char>(13));
  bool in_table = false;
  for (int i = 1; i <= HighScoreTable::kShownSlots; ++i)
    in_table = in_table || form.HighScores.Slot(i).Score == run.score;
  EXPECT_TRUE(in_table);
  const std::vector<RunFile> kept = ListRunRecords(kRunsFolder);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].record, *run.record);
}

// The golden runs: the scripted run above (steering, fire, Ctrl, pauses, the window going
// behind another, late ticks, crashes, a time-over) and the autopilot's, which finishes level 1
// and drives on in level 2 (the finish, the time bonus, the next level's chances).
std::optional<RunRecord> PlayGolden(const std::string& name) {
  if (name == "golden.run") return PlayScriptedRun(kGoldenRun).record;
  GameFolder folder;
  return DriveDemoRun(20251211, 1, 2100).record;
}

TEST_F(RunRecords, GoldenRecord) {
  for (const std::string name : {"golden.run", "golden_level.run"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(TRAKVOLT_FIXTURES) + "/" + name;
    const std::optional<RunRecord> record = PlayGolden(name);
    ASSERT_TRUE(record.has_value());
    const std::vector<std::uint8_t> bytes = EncodeRunRecord(*record);
    if (std::getenv("TRAKVOLT_RENEW_GOLDEN_RUN") != nullptr) {
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
      std::printf("renewed %s: rules %u, hash 0x%016llx\n", path.c_str(), kRaceRulesVersion,
                  static_cast<unsigned long long>(Fnv(bytes)));
    }
    const std::vector<std::uint8_t> golden = ReadFile(path);
    // The game still plays the golden script into the very same record...
    EXPECT_EQ(bytes, golden) << "the race plays differently: raise kRaceRulesVersion and renew "
                                "the golden records";
    // ...which replays to its result...
    const ReplayOutcome outcome = Verify(golden);
    EXPECT_TRUE(outcome.Verified()) << OutcomeLine(outcome);
    // ...and is the one frozen for this version of the rules.
    bool frozen = false;
    for (const auto& f : kFrozenRecords)
      if (f.version == kRaceRulesVersion && f.name == name) frozen = f.hash == Fnv(golden);
    EXPECT_TRUE(frozen) << "the golden record of rules " << kRaceRulesVersion
                        << " is not the one frozen for it (hash 0x" << std::hex << Fnv(golden)
                        << "): a renewed record needs a new rules version";
  }
}

TEST_F(RunRecords, EachFaultIsToldApartWithoutACrash) {
  const std::vector<std::uint8_t> golden = ReadFile(kGoldenPath);
  ASSERT_TRUE(Verify(golden).Verified());
  const RunRecord good = DecodeRunRecord(golden);

  RunRecord other_input = good;
  // Steering held the other way from the middle of the run on.
  for (std::size_t i = good.ticks.size() / 3; i < good.ticks.size() / 2; ++i)
    other_input.ticks[i].states ^= 0b1100;
  RunRecord raised = good;
  raised.score += 1;
  RunRecord other_level = good;
  other_level.level += 1;
  RunRecord other_rules = good;
  other_rules.rules_version = kRaceRulesVersion + 1;
  RunRecord other_data = good;
  other_data.race_data ^= 1;
  RunRecord longer = good;
  longer.ticks.push_back(good.ticks.back());
  RunRecord shorter = good;
  shorter.ticks.pop_back();

  std::vector<std::uint8_t> truncated = golden;
  truncated.resize(golden.size() - 2);
  std::vector<std::uint8_t> oversized = golden;
  oversized.resize(kMaxRunRecordBytes + 1);

  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    V verdict;
    const char* says;
  } cases[] = {
      {"one changed input", EncodeRunRecord(other_input), V::DifferentResult, "different result"},
      {"a raised score", EncodeRunRecord(raised), V::DifferentResult, "different result"},
      {"another level", EncodeRunRecord(other_level), V::DifferentResult, "different result"},
      {"a tick more", EncodeRunRecord(longer), V::DifferentResult, "the run ends after"},
      {"a tick less", EncodeRunRecord(shorter), V::DifferentResult, "has not ended"},
      {"another rules version", EncodeRunRecord(other_rules), V::OtherRules, "other rules"},
      {"other race data", EncodeRunRecord(other_data), V::OtherRaceData, "other race data"},
      {"a truncated file", truncated, V::Damaged, "damaged"},
      {"an oversized file", oversized, V::Damaged, "damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReplayOutcome outcome = Verify(c.bytes);
    EXPECT_EQ(outcome.verdict, c.verdict);
    EXPECT_NE(OutcomeLine(outcome).find(c.says), std::string::npos) << OutcomeLine(outcome);
    EXPECT_TRUE(OutcomeLine(outcome).starts_with("not verified: ")) << OutcomeLine(outcome);
  }
  // One changed byte anywhere in the result's fields (score at 28, level at 32) is caught.
  for (std::size_t at = 28; at < 36; ++at) {
    std::vector<std::uint8_t> flipped = golden;
    flipped[at] ^= 0x01;
    EXPECT_FALSE(Verify(flipped).Verified()) << "byte " << at;
  }
}

// Records for the other build to check: scripts/test.sh verifies the runs each of its two
// builds (gcc, and clang for x86-64-v3 with contraction asked for) wrote here with the other
// build's trakvolt-replay.
TEST_F(RunRecords, RunsForTheOtherBuildToCheck) {
  const std::filesystem::path out = std::string(TRAKVOLT_BUILD_DIR) + "/cross-records";
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  for (const ScriptedRun& run : {ScriptedRun{7, 5, 1, 3000}, ScriptedRun{8, 6, 2, 2500},
                                 ScriptedRun{9, 7, 3, 3000}, ScriptedRun{10, 8, 4, 2000}}) {
    const PlayedRun played = PlayScriptedRun(run);
    ASSERT_TRUE(played.record.has_value());
    ASSERT_TRUE(VerifyRun(*played.record, images_).Verified());
    const std::vector<std::uint8_t> bytes = EncodeRunRecord(*played.record);
    std::ofstream(out / ("car" + std::to_string(run.car) + ".run"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  }
}

}  // namespace
}  // namespace trakvolt::testing_support
