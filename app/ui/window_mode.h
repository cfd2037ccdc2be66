#pragma once
// Window mode of the program: everything that needs a display.
#include <string>
#include <vector>

namespace tolvane {

namespace ui {
class TMainForm;
}

// Shows the main window (opening the design the arguments name) and runs
// it until it closes; returns the process exit code.
int runWindowMode(int argc, char** argv);

// Opens the design the command-line arguments (the program's name left
// out) name by the join rule, when they name one; a name that leads
// nowhere opens nothing and says nothing.
void openCommandLineDesign(ui::TMainForm& window, const std::vector<std::string>& arguments);

}  // namespace tolvane
