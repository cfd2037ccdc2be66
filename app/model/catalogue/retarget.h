#pragma once
// Moving a design to another firmware or target: every register row is
// re-resolved by its tag against the catalogue of the new pair. Rows whose
// tag the catalogue lacks get the invalid mark 0xEEEEEEEE (RegisterStr
// "0xEEEEEEEE"); pseudo rows (RegisterID -1) are left alone.
//
// All or nothing: the rows are read, re-resolved and written in one
// transaction, the Settings rows with them, so that no other window's
// change can come in between; the design state and the catalogue change
// only after it committed. A design that needs no change is not written at
// all.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/design/design_database.h"
#include "app/model/support/progress.h"

namespace tolvane {

class CatalogueLibrary;
class CatalogueTable;
struct DesignState;

// What a retarget works on.
struct RetargetContext {
  DesignState& state;          // firmware, model and model id in use
  DesignDatabase& database;    // the open design
  CatalogueTable& catalogue;   // replaced by the new pair's catalogue
  const CatalogueLibrary& library;
  ProgressSink& progress;      // one step per register row visited
  int debugAccess = 0;         // [Debug] Access, for the catalogue's admission
};

struct RetargetOutcome {
  bool ran = false;            // false when nothing differed and no run was forced
  std::size_t rowsVisited = 0;
  std::size_t rowsWritten = 0;
  std::size_t rowsInvalid = 0;  // rows left with the invalid mark
  // After a run: every register row as the design now holds it, by BlockID,
  // ModbusID and rowid (DesignDatabase::allRegisters), so that a caller who
  // goes on to read them need not read them again.
  std::vector<RegisterRow> rows;
};

// Re-resolves the open design against firmware and model. Without force it
// does nothing when both equal the ones in state (exact comparison); the
// window forces a run after every open, the batch mode for every job.
// A move to another pair (Change Target) takes the design's write lock
// before it reads; a forced run takes it only once it writes, so that a
// read-only design that needs no change still opens. Unforced, it first
// checks that the design's Settings still name the pair in state: when
// another window moved the design meanwhile, nothing is written (not even
// when the pair asked for is the one in state) and DesignChangedElsewhere
// says so. Errors of the database propagate; the design, state and
// catalogue are then as they were. alsoRead runs last inside a run's
// transaction, so that what the caller reads there (what its window
// shows) is the design the run left.
RetargetOutcome retargetDesign(RetargetContext& context, const std::string& firmware, const std::string& model,
                               bool force, const std::function<void()>& alsoRead = {});

// The run after every interactive open (and the batch mode's): re-resolves
// the design against its own firmware and target, always.
inline RetargetOutcome retargetAfterOpen(RetargetContext& context, const std::string& firmware,
                                         const std::string& model) {
  return retargetDesign(context, firmware, model, true);
}

// The hexadecimal id of a RegisterStr ("0x" or "$" and up to eight digits);
// no value for anything else.
[[nodiscard]] std::optional<std::uint32_t> parseRegisterStr(std::string_view text) noexcept;

// "0x" and the id in eight upper-case hexadecimal digits.
[[nodiscard]] std::string formatRegisterStr(std::uint32_t registerId);

}  // namespace tolvane
