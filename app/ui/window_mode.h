#pragma once
// Window mode of the program: everything that needs a display.
namespace tolvane {

// Runs the main window until it closes; returns the process exit code.
int runWindowMode(int argc, char** argv);

}  // namespace tolvane
