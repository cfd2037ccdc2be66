#pragma once
// Window mode of the program: everything that needs a display.
namespace tolvane {

// Shows the main window (opening the design the arguments name) and runs
// it until it closes; returns the process exit code.
int runWindowMode(int argc, char** argv);

}  // namespace tolvane
