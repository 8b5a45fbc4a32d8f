// The window losing and regaining the foreground: silence, and a running race paused.
#include "race/race_run.h"
#include "shell/form.h"

namespace trakvolt {

void TMForm::FormDeactivate() {
  // The frame timer has stopped; without this the music and the engine loop would go on over
  // a frozen picture.
  MSound.SetSuspended(true);
  // A run played back takes its pauses from the record; it only waits for the window.
  if (GameState == state::Race && RaceState.RaceActive && !PlayingBack()) {
    PauseForFocusLoss(RaceHost);
    Recorder.FocusPause();
  }
}

void TMForm::FormActivate() { MSound.SetSuspended(false); }

}  // namespace trakvolt
