// The race replayed headless: a race host that moves the sprites but draws, sounds and shows
// nothing, fed the recorded ticks in the order the game's own tick feeds them.
#include "race/race_replay.h"

#include <memory>

#include "race/race_run.h"
#include "screens/game_state.h"
#include "sprites/scroll_background.h"

namespace trakvolt {
namespace {

// The interval the replay's frame timer is given, in milliseconds.
constexpr int kTickMs = 30;

// A TRaceHost whose drawing, text, cursor, button and music calls do nothing. Only sprite moves,
// state changes and the recorded inputs reach the race.
class ReplayHost final : public TRaceHost {
 public:
  // world_ takes references to race_, sprites_, images, random_, inputs_ and timer_, and it is
  // declared after all of them, so they exist when it is built. The timer's clock always returns
  // 0, and both string callbacks are empty.
  ReplayHost(const TImageList& images, std::uint32_t random_state)
      : timer_([] { return std::uint32_t{0}; }),
        random_(random_state),
        world_{race_,
               sprites_,
               images,
               random_,
               inputs_,
               timer_,
               [](std::string_view) {},
               [](std::string_view) {}} {
    timer_.SetInterval(kTickMs);
    // The game's one background is the first sprite of its tree, as here.
    background_ = &sprites_.Add<TScrollBackground>(images, "GroundLeft", race_.RoadSpeed);
  }
  // The sprites go while the records they point into are still there.
  ~ReplayHost() override { sprites_.Clear(); }
  ReplayHost(const ReplayHost&) = delete;
  ReplayHost& operator=(const ReplayHost&) = delete;

  TRaceWorld& World() override { return world_; }
  int& State() override { return state_; }
  void ClearButtons() override {}
  TScrollBackground& Background() override { return *background_; }
  TFrameTimer& FrameTimer() override { return timer_; }
  bool CtrlHeld() override { return ctrl_; }
  void StartMusicForState() override {}
  void StopMusic() override {}
  void ShowMouseCursor() override {}
  void HideMouseCursor() override {}
  // Moving is all of a frame that decides anything.
  void BeginFrame(int move_count, bool move) override {
    if (move) sprites_.Move(move_count);
  }
  void EndFrame() override {}
  void SelectFont(int) override {}
  void DrawText(std::string_view, int, int) override {}
  void DrawRotated(std::string_view, int, int, int, int, int, double, double, int) override {}
  // Leaving the Race state is how VerifyRun sees the run end; here the state goes straight to
  // MainMenu.
  void OpenNameEntryOrMenu() override { state_ = state::MainMenu; }

  // Only the states and ctrl are held between calls. The focus pause and lag are used by
  // PlayRecordedTick instead.
  void SetTick(const RunTick& tick) {
    inputs_ = InputStates(tick.states);
    ctrl_ = tick.ctrl;
  }
  TRaceState& Race() { return race_; }

 private:
  TRaceState race_;
  TSpriteEngine sprites_;
  TFrameTimer timer_;
  TRandom random_;
  InputStates inputs_;
  bool ctrl_ = false;
  int state_ = state::CarSelection;
  TScrollBackground* background_ = nullptr;
  // This must stay the last member, because members are built in declaration order and world_
  // refers to the ones above it.
  TRaceWorld world_;
};

std::string ResultText(std::int32_t score, std::int32_t level) {
  return "score " + std::to_string(score) + " level " + std::to_string(level);
}

}  // namespace

std::uint64_t RaceDataDigest(const TImageList& race_images) {
  // FNV-1a over each picture's name and geometry, in archive order.
  std::uint64_t h = 0xcbf29ce484222325ULL;
  // Feeds the low `bytes` bytes of v into the hash, least significant first, so 0x0102 with bytes
  // 2 feeds 0x02, then 0x01.
  auto mix = [&h](std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      h ^= (v >> (8 * i)) & 0xff;
      h *= 0x100000001b3ULL;
    }
  };
  const TImageCollection& items = race_images.Items;
  // The picture count goes in first, so adding or removing a picture changes the digest.
  mix(static_cast<std::uint32_t>(items.Count()), 4);
  for (int i = 0; i < items.Count(); ++i) {
    const TImageCollectionItem& item = items[i];
    // Each name's length goes in before its characters, so the names "ab", "c" and "a", "bc" hash
    // differently.
    mix(item.Name().size(), 4);
    for (char c : item.Name()) mix(static_cast<unsigned char>(c), 1);
    // Geometry is hashed too, so a change of size or frame layout changes the digest, not only a
    // change of name.
    for (int v : {item.Picture().Width(), item.Picture().Height(), item.FrameWidth(),
                  item.FrameHeight(), item.FrameCount(), item.SkipWidth(), item.SkipHeight()})
      mix(static_cast<std::uint32_t>(v), 4);
  }
  return h;
}

// Plays one recorded tick the way the game's tick does: the pause first, then RaceFrame with the
// recorded lag count. A decoded record's lag fits an int because DecodeRunRecord caps it at
// 0x7fffffff.
void PlayRecordedTick(TRaceHost& host, const RunTick& tick) {
  // The game pauses a driving race when the window goes behind another, between ticks.
  if (tick.focus_pause && host.World().Race.RaceActive) PauseForFocusLoss(host);
  RaceFrame(host, static_cast<int>(tick.lag));
}

ReplayOutcome VerifyRun(const RunRecord& record, const TImageList& race_images) {
  ReplayOutcome out;
  out.score = record.score;
  out.level = record.level;
  // A rules or race-data mismatch returns before any replay, with the recorded score and level.
  if (record.rules_version != kRaceRulesVersion) {
    out.verdict = ReplayOutcome::Verdict::OtherRules;
    out.reason = "recorded under race rules " + std::to_string(record.rules_version) +
                 ", this game has rules " + std::to_string(kRaceRulesVersion);
    return out;
  }
  if (record.race_data != RaceDataDigest(race_images)) {
    out.verdict = ReplayOutcome::Verdict::OtherRaceData;
    out.reason = "driven on other race data than this game's";
    return out;
  }
  // Sprites point into the host's records: it lives on the heap so nothing moves.
  auto host = std::make_unique<ReplayHost>(race_images, record.random_state);
  TRaceState& race = host->Race();
  race.SelectedCar = record.car;
  // This verdict stands until every check below passes. An early end, a race still running, or an
  // exception all leave DifferentResult.
  out.verdict = ReplayOutcome::Verdict::DifferentResult;
  try {
    StartRace(*host);
    const std::size_t n = record.ticks.size();
    for (std::size_t i = 0; i < n; ++i) {
      // Checked before each tick, so a race that ends on its last tick leaves no reason. One that
      // ends during the fifth of 10 ticks reports "after 5 of its 10 ticks".
      if (host->State() != state::Race) {
        out.reason =
            "the run ends after " + std::to_string(i) + " of its " + std::to_string(n) + " ticks";
        break;
      }
      host->SetTick(record.ticks[i]);
      PlayRecordedTick(*host, record.ticks[i]);
      // The number of ticks actually played, which is kept when the loop stops early.
      out.ticks = static_cast<int>(i + 1);
    }
    if (out.reason.empty() && host->State() == state::Race)
      out.reason = "the run has not ended after its " + std::to_string(n) + " ticks";
  } catch (const std::exception& e) {
    out.reason = std::string("the race stopped: ") + e.what();
  }
  // The score and level are read from the race whatever happened, including after an exception.
  out.score = race.Score;
  out.level = race.Level;
  if (out.reason.empty()) {
    if (out.score == record.score && out.level == record.level) {
      out.verdict = ReplayOutcome::Verdict::Verified;
    } else {
      out.reason = "recorded " + ResultText(record.score, record.level) + ", replayed " +
                   ResultText(out.score, out.level);
    }
  }
  return out;
}

// Only RunRecordError is caught here, and the outcome keeps its default fields apart from the
// reason.
ReplayOutcome VerifyRunBytes(std::span<const std::uint8_t> bytes, const TImageList& race_images) {
  try {
    return VerifyRun(DecodeRunRecord(bytes), race_images);
  } catch (const RunRecordError& e) {
    ReplayOutcome out;
    out.reason = std::string("damaged: ") + e.what();
    return out;
  }
}

std::string OutcomeLine(const ReplayOutcome& outcome) {
  using V = ReplayOutcome::Verdict;
  switch (outcome.verdict) {
    case V::Verified:
      return "verified: " + ResultText(outcome.score, outcome.level);
    case V::Damaged:
      return "not verified: " + outcome.reason;
    case V::OtherRules:
      return "not verified: other rules version: " + outcome.reason;
    case V::OtherRaceData:
      return "not verified: other race data: " + outcome.reason;
    case V::DifferentResult:
      return "not verified: different result: " + outcome.reason;
  }
  // Reached only for a verdict value outside the listed cases.
  return {};
}

}  // namespace trakvolt
