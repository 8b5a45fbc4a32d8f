// The attract mode: a minute without input on the main menu plays a record back under "ДЕМО";
// any key, click or pad button (or the run's own end) brings the menu back as it was, with the
// race record, the random source and the save folder untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "driven_run.h"
#include "folder_bytes.h"
#include "game_folder.h"
#include "persist/run_files.h"
#include "persist/save_file.h"
#include "shell/form.h"

using namespace trakvolt;
using testing_support::FolderBytes;
using testing_support::FormDriver;
using testing_support::GameFolder;

namespace {

constexpr int kMinuteOfTicks = 2000;  // 60 s of 30 ms ticks

// What a demo must leave as it found it.
struct MenuPicture {
  int game_state, phase, hovered, buttons;
  std::vector<double> button_x;
  std::int32_t car, score, level, lives;
  std::uint32_t random;
  bool operator==(const MenuPicture&) const = default;
};

// Data/Res as a folder of its own, linking the build's files but its demo run: `demo` bytes are
// the folder's Demo.run (none when empty).
void OwnDemoRun(const GameFolder& folder, const std::vector<std::uint8_t>& demo) {
  const auto res = folder.Path() / "Data" / "Res";
  if (std::filesystem::is_symlink(res)) {
    const std::filesystem::path built = std::filesystem::read_symlink(res);
    std::filesystem::remove(res);
    std::filesystem::create_directory(res);
    for (const auto& entry : std::filesystem::directory_iterator(built))
      if (entry.path().filename() != "Demo.run")
        std::filesystem::create_symlink(entry.path(), res / entry.path().filename());
  }
  std::filesystem::remove(res / "Demo.run");
  if (demo.empty()) return;
  std::ofstream out(res / "Demo.run", std::ios::binary);
  out.write(reinterpret_cast<const char*>(demo.data()), static_cast<std::streamsize>(demo.size()));
}

MenuPicture Picture(const TMForm& form) {
  MenuPicture p{form.GameState,
                form.Menus.MenuPhase,
                form.Menus.HoveredButton,
                form.Menus.ButtonCount,
                {},
                form.RaceState.SelectedCar,
                form.RaceState.Score,
                form.RaceState.Level,
                form.RaceState.Lives,
                form.Random.SeedValue()};
  for (int i = 1; i <= form.Menus.ButtonCount; ++i)
    p.button_x.push_back(form.Menus.Button(i) ? form.Menus.Button(i)->X : -1);
  return p;
}

class Attract : public ::testing::Test {
 protected:
  Attract() {
    // A run of the player's own, kept in the runs folder.
    platform::HeadlessPlatform first;
    FormSettings settings;
    settings.seed = 77;
    TMForm recorder(first, settings);
    FormDriver(first, recorder).DriveRun(2, 200);
    own_run = recorder.LastRunRecord.value_or(RunRecord{});
  }

  // The game on its main menu, the highlight moved to Help and a run's result still held.
  void StartGame() {
    form = std::make_unique<TMForm>(machine);
    driver = std::make_unique<FormDriver>(machine, *form);
    driver->TickUntilMenuAnswers();
    for (int i = 0; i < 3; ++i) {
      driver->Hold({vk::Down});
      driver->Tick();
      driver->Hold({});
      driver->Tick();
    }
    ASSERT_EQ(form->Menus.HoveredButton, button::Help);
    // The minute counts from the last input: this pointer move, off every button.
    driver->Send(platform::Event::Kind::MouseMove);
    form->RaceState.SelectedCar = 4;
    form->RaceState.Score = 1234;
    form->RaceState.Level = 3;
    before = Picture(*form);
    saves = FolderBytes(folder.Path() / "Data" / "Save");
  }

  void ExpectMenuAsBefore() {
    EXPECT_FALSE(form->DemoRunning());
    EXPECT_EQ(Picture(*form), before);
    EXPECT_EQ(FolderBytes(folder.Path() / "Data" / "Save"), saves);
    EXPECT_TRUE(machine.desktop.Boxes().empty());
  }

  GameFolder folder;
  RunRecord own_run;
  platform::HeadlessPlatform machine;
  std::unique_ptr<TMForm> form;
  std::unique_ptr<FormDriver> driver;
  MenuPicture before;
  std::map<std::string, std::string> saves;
};

TEST_F(Attract, StartsAfterAMinuteWithoutInputAndNotBefore) {
  ASSERT_FALSE(own_run.ticks.empty());
  StartGame();
  driver->Tick(kMinuteOfTicks - 1);
  EXPECT_FALSE(form->DemoRunning());
  // A pointer move starts the minute again.
  driver->Send(platform::Event::Kind::MouseMove);
  driver->Tick(kMinuteOfTicks - 1);
  EXPECT_FALSE(form->DemoRunning());
  EXPECT_EQ(Picture(*form), before);
  driver->Tick();
  EXPECT_TRUE(form->DemoRunning());
  driver->Tick(5);
  EXPECT_EQ(form->GameState, state::Race);
  EXPECT_EQ(form->RaceState.SelectedCar, own_run.car);
  EXPECT_TRUE(machine.desktop.Boxes().empty());
}

TEST_F(Attract, AKeyAClickOrAPadButtonEndsTheDemo) {
  ASSERT_FALSE(own_run.ticks.empty());
  enum class End { Key, Arrow, Click, Pad };
  for (End end : {End::Key, End::Arrow, End::Click, End::Pad}) {
    SCOPED_TRACE(static_cast<int>(end));
    StartGame();
    driver->Tick(kMinuteOfTicks + 100);
    ASSERT_TRUE(form->DemoRunning());
    ASSERT_EQ(form->GameState, state::Race);
    switch (end) {
      case End::Key:
        // Enter, held a while: neither its press nor its character reaches the menu.
        machine.input.SetKey(vk::Enter, true);
        driver->Send(platform::Event::Kind::KeyDown, vk::Enter);
        driver->Send(platform::Event::Kind::KeyPress, 0, key_char::Enter);
        driver->Tick(3);
        machine.input.SetKey(vk::Enter, false);
        driver->Send(platform::Event::Kind::KeyUp, vk::Enter);
        break;
      case End::Arrow:
        // Down, held a while: the highlight stays where it was.
        machine.input.SetKey(vk::Down, true);
        driver->Send(platform::Event::Kind::KeyDown, vk::Down);
        driver->Tick(3);
        machine.input.SetKey(vk::Down, false);
        driver->Send(platform::Event::Kind::KeyUp, vk::Down);
        break;
      case End::Click:
        driver->Send(platform::Event::Kind::Click);
        break;
      case End::Pad: {
        platform::JoystickReading pad;
        pad.present = true;
        pad.buttons = 1;  // the pad's fire button, held over a few ticks
        machine.input.SetJoystick(pad);
        driver->Tick(3);
        machine.input.SetJoystick({});
        break;
      }
    }
    driver->Tick(3);
    ExpectMenuAsBefore();
    form.reset();
  }
}

TEST_F(Attract, ADemoThatEndsByItselfBringsTheMenuBackAndTheMinuteStartsAgain) {
  ASSERT_FALSE(own_run.ticks.empty());
  StartGame();
  driver->Tick(kMinuteOfTicks);
  ASSERT_TRUE(form->DemoRunning());
  driver->Tick(static_cast<int>(own_run.ticks.size()));
  ASSERT_TRUE(form->LastPlayback.has_value());
  EXPECT_TRUE(form->LastPlayback->by_itself);
  EXPECT_EQ(form->LastPlayback->score, own_run.score);
  ExpectMenuAsBefore();
  driver->Tick(kMinuteOfTicks - 1);
  EXPECT_FALSE(form->DemoRunning());
  driver->Tick();
  EXPECT_TRUE(form->DemoRunning());
}

TEST_F(Attract, ARecordOfOtherRaceDataIsSkippedWithoutABox) {
  ASSERT_FALSE(own_run.ticks.empty());
  RunRecord foreign = own_run;
  foreign.race_data += 1;
  foreign.score = own_run.score + 1000;  // the best, were it of this game
  foreign.car = own_run.car == 1 ? 2 : 1;
  KeepRunRecord(kRunsFolder, foreign);
  StartGame();
  driver->Tick(kMinuteOfTicks + 5);
  ASSERT_TRUE(form->DemoRunning());
  EXPECT_EQ(form->RaceState.SelectedCar, own_run.car);
  EXPECT_TRUE(machine.desktop.Boxes().empty());
}

TEST_F(Attract, WithoutARecordOfItsOwnTheGamePlaysItsBuiltInDemoIfThatIsSound) {
  ASSERT_FALSE(own_run.ticks.empty());
  std::filesystem::remove_all(folder.Path() / "Data" / "Save" / "runs");
  std::vector<std::uint8_t> damaged = EncodeRunRecord(own_run);
  damaged.resize(damaged.size() / 2);
  struct {
    std::vector<std::uint8_t> demo;
    bool plays;
  } cases[] = {{EncodeRunRecord(own_run), true}, {damaged, false}, {{}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.demo.size());
    OwnDemoRun(folder, c.demo);
    StartGame();
    driver->Tick(kMinuteOfTicks + 5);
    EXPECT_EQ(form->DemoRunning(), c.plays);
    EXPECT_EQ(form->GameState, c.plays ? state::Race : state::MainMenu);
    EXPECT_TRUE(machine.desktop.Boxes().empty());
    form.reset();
  }
}

}  // namespace
