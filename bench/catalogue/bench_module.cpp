// A firmware register module of build 1100 with a Config list and no Event list.
#include <cstdint>

namespace {
const std::uint32_t kConfigList[2] = {0x10101100u, 0xFFFFFFFFu};
}

extern "C" __attribute__((visibility("default"))) const void* GetTavroAFM1100ConfigList() {
  return kConfigList;
}
extern "C" __attribute__((visibility("default"))) std::uint32_t GetTavroAFM1100ConfigListSize() {
  return 1;
}
