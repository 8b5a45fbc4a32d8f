// The autopilot that makes the built-in demo run: it drives a real headless game past a minute
// and through level 1, the run's record replays to its result, and nothing is written.
#include "shell/demo_driver.h"

#include <gtest/gtest.h>

#include "archive/image_list.h"
#include "folder_bytes.h"
#include "game_folder.h"
#include "race/race_replay.h"
#include "shell/form.h"

using namespace trakvolt;
using testing_support::FolderBytes;
using testing_support::GameFolder;

TEST(DemoDriver, DrivesPastAMinuteThroughLevelOneToARecordThatReplays) {
  GameFolder folder;
  const auto before = FolderBytes(folder.Path());
  const DemoDriveOutcome drive = DriveDemoRun(20251211, 1, 2100);
  ASSERT_TRUE(drive.record.has_value()) << drive.failure;
  EXPECT_TRUE(drive.level_done);
  EXPECT_GE(drive.record->ticks.size(), 2100u);
  EXPECT_GE(drive.record->level, 2);
  TImageList race_images;
  race_images.LoadArchive(platform::NativePath(files::kRaceImages));
  const ReplayOutcome replay = VerifyRun(*drive.record, race_images);
  EXPECT_TRUE(replay.Verified()) << OutcomeLine(replay);
  // The driving game only read its folder.
  EXPECT_EQ(FolderBytes(folder.Path()), before);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Data" / "Save"));
}
