/*
 * Orders used starting addresses without regard to ASCII case, and fills deviceModelId from the
 * target text through the catalogue's GetModelID.
 */
#include "app/model/design/design_state.h"

#include <algorithm>

#include "catalogue/tavrox_registers.h"

namespace tolvane {

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const noexcept {
  const auto lower = [](char c) {
    // Only A-Z fold; the result is unsigned, so bytes above 127 sort after ASCII ones, and "Ab"
    // sorts before "aC".
    return static_cast<unsigned char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
  };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](char x, char y) { return lower(x) < lower(y); });
}

void DesignState::updateModelId() { deviceModelId = GetModelID(deviceModelName.c_str()); }

}  // namespace tolvane
