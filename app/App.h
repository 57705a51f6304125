#pragma once
// The executable's entry: parses the command line and runs the game in a
// window or headless. Returns the process exit code.

namespace gatehop {
int RunApp(int argc, char** argv);
}  // namespace gatehop
