// trakvolt-replay --make-demo: the built-in demo run made by the autopilot and written out.
#pragma once

namespace trakvolt_replay {

// Drives the demo run in the current folder (which holds Data/) and writes its record to
// argv[2]; returns the exit status.
int MakeDemo(int argc, char** argv);

}  // namespace trakvolt_replay
