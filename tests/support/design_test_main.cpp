// Entry of the test programs that open designs: the design's door is
// registered first, while the program has one thread, as the program's own
// entry registers it.
#include <gtest/gtest.h>

#include "app/model/design/design_file_door.h"

int main(int argc, char** argv) {
  tolvane::registerDesignFileDoor();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
