// A recorded run played back through the form: the same run to its end, with nothing of it
// kept, saved or entered; and watching a record, which writes nothing at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "driven_run.h"
#include "folder_bytes.h"
#include "game_folder.h"
#include "persist/run_files.h"
#include "persist/save_data.h"
#include "persist/save_file.h"
#include "shell/form.h"

using namespace trakvolt;
using testing_support::FolderBytes;
using testing_support::FormDriver;
using testing_support::GameFolder;

namespace {

// A table every run with points enters.
void SaveLowTable() {
  HighScoreTable table;
  for (int i = 1; i <= HighScoreTable::kShownSlots; ++i) table.Slot(i) = THighScore{"LOW", 0, 0, 0};
  SaveGameData(kSaveFolder, TGameOptions{}, table);
}

class Playback : public ::testing::Test {
 protected:
  // A run driven and recorded by a form of its own, which then closes.
  RunRecord RecordRun(int expected_state = state::NameEntry) {
    platform::HeadlessPlatform machine;
    FormSettings settings;
    settings.seed = 1234;
    TMForm form(machine, settings);
    FormDriver driver(machine, form);
    driver.DriveRun(2, 900);
    EXPECT_EQ(form.GameState, expected_state);
    EXPECT_TRUE(form.LastRunRecord.has_value());
    return form.LastRunRecord.value_or(RunRecord{});
  }

  GameFolder folder;
};

TEST_F(Playback, ARecordedRunPlaysBackToTheSameEnd) {
  SaveLowTable();
  const RunRecord record = RecordRun(state::NameEntry);  // its points enter the low table
  ASSERT_GT(record.score, 0);
  ASSERT_TRUE(std::any_of(record.ticks.begin(), record.ticks.end(),
                          [](const RunTick& t) { return t.focus_pause; }));
  ASSERT_TRUE(std::any_of(record.ticks.begin(), record.ticks.end(),
                          [](const RunTick& t) { return t.lag > 1; }));
  const auto saves = FolderBytes(folder.Path() / "Data" / "Save");

  platform::HeadlessPlatform machine;
  FormSettings settings;
  settings.seed = 99;  // another random source: the record's is the one that counts
  settings.read_only = true;
  TMForm form(machine, settings);
  const HighScoreTable table = form.HighScores;
  FormDriver driver(machine, form);
  form.StartPlayback(record, PlaybackKind::Watch);
  // This machine's ticks all come on time: the lags are the record's.
  for (int i = 0; i < 5000 && !form.Terminated(); ++i) driver.Tick();
  ASSERT_TRUE(form.LastPlayback.has_value());
  EXPECT_TRUE(form.LastPlayback->by_itself);
  EXPECT_EQ(form.LastPlayback->score, record.score);
  EXPECT_EQ(form.LastPlayback->level, record.level);
  EXPECT_EQ(form.LastPlayback->ticks, static_cast<int>(record.ticks.size()));
  // No name entry, no table change, no record kept.
  EXPECT_NE(form.GameState, state::NameEntry);
  EXPECT_FALSE(form.LastRunRecord.has_value());
  for (int i = 1; i <= HighScoreTable::kShownSlots; ++i)
    EXPECT_EQ(form.HighScores.Slot(i), table.Slot(i));
  EXPECT_TRUE(machine.desktop.Boxes().empty()) << machine.desktop.Boxes()[0].text;
  EXPECT_EQ(FolderBytes(folder.Path() / "Data" / "Save"), saves);
}

TEST_F(Playback, WatchingEndsOnEscapeAndWritesNothing) {
  const RunRecord record = RecordRun(state::MainMenu);
  const auto saves = FolderBytes(folder.Path() / "Data");
  {
    platform::HeadlessPlatform machine;
    FormSettings settings;
    settings.read_only = true;
    TMForm form(machine, settings);
    FormDriver driver(machine, form);
    form.StartPlayback(record, PlaybackKind::Watch);
    driver.Tick(100);
    EXPECT_EQ(form.GameState, state::Race);
    // Alt+Enter changes the options, which a watching game never writes.
    platform::Event alt_enter;
    alt_enter.kind = platform::Event::Kind::KeyDown;
    alt_enter.key = vk::Enter;
    alt_enter.shift.alt = true;
    machine.events.Push(alt_enter);
    driver.Send(platform::Event::Kind::KeyDown, vk::Escape);
    EXPECT_TRUE(form.Terminated());
    ASSERT_TRUE(form.LastPlayback.has_value());
    EXPECT_FALSE(form.LastPlayback->by_itself);
    EXPECT_EQ(form.LastPlayback->ticks, 100);
    EXPECT_TRUE(form.FormDestroy());
    EXPECT_TRUE(machine.desktop.Boxes().empty());
  }
  EXPECT_EQ(FolderBytes(folder.Path() / "Data"), saves);
}

}  // namespace
