// trakvolt-replay --watch: a run record played back in the game's real window.
#pragma once

namespace trakvolt_replay {

// Plays the record argv[2] in a window with sound, at normal speed, until its run ends or the
// player presses Esc or closes the window; writes no save file. Returns the exit status.
int Watch(int argc, char** argv);

}  // namespace trakvolt_replay
