/*
 * Builds the program's two fixed catalogue tables, command registers and Enron archive registers,
 * as arrays of CatalogRecord whose last entry is the end record. makeRecord turns flat texts and
 * numbers into one record, and EnronTableBuilder appends records in order into a caller's array.
 * For archives that serve daily and interval records, the builder adds a request register followed
 * by two counters at fixed id offsets. Each accessor builds its table once, into a function-local
 * static, and returns a pointer to the first record that stays valid for the program's life.
 */
#include "app/model/catalogue/static_registers.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace tolvane {
namespace {

using tavrox::CatalogRecord;

struct RecordTexts {
  std::uint32_t registerId;
  std::uint32_t groupId;
  std::string_view tag;
  std::string_view manager;
  std::string_view className;
  std::uint32_t instance;
  std::string_view map;
  std::string_view name;
  std::uint32_t attributes;
  std::uint32_t modbusFlags;
};

CatalogRecord makeRecord(const RecordTexts& t) {
  // Fields not set below keep the zeroes of value-initialisation.
  CatalogRecord r{};  // value offset, slave word, floats and last word stay zero
  r.setRegisterId(t.registerId);
  r.setGroupId(t.groupId);
  r.setTagId(t.tag);
  r.setManager(t.manager);
  r.setClassName(t.className);
  r.setInstance(t.instance);
  r.setMap(t.map);
  r.setRegisterName(t.name);
  r.setAttributes(t.attributes);
  r.setModbusFlags(t.modbusFlags);
  return r;
}

CatalogRecord endRecord() {
  CatalogRecord r{};
  r.setRegisterId(tavrox::kEndOfListId);
  return r;
}

constexpr std::string_view kCommandManager = "Command Manager";
constexpr std::uint32_t kCommandFlags = 0x2u;

// All six commands share the manager, class "Commands", map, instance 0 and attributes 0. Their
// ids run consecutively from 0xE0101000 and their group ids from 2 to 7.
std::array<CatalogRecord, kCommandRegisterCount + 1> buildCommandRegisters() {
  struct Command {
    std::uint32_t id;
    std::uint32_t groupId;
    std::string_view tag;
    std::string_view name;
  };
  static constexpr std::array<Command, kCommandRegisterCount> commands{{
      {0xE0101000u, 2, "PMIh_CommandRegister", "Command Register"},
      {0xE0101001u, 3, "PMIh_CommandArgument1", "Argument #1"},
      {0xE0101002u, 4, "PMIh_CommandArgument2", "Argument #2"},
      {0xE0101003u, 5, "PMIh_CommandArgument3", "Argument #3"},
      {0xE0101004u, 6, "PMIh_CommandArgument4", "Argument #4"},
      {0xE0101005u, 7, "PMIh_ResponseCode", "Response Code"},
  }};
  std::array<CatalogRecord, kCommandRegisterCount + 1> table{};
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const Command& c = commands[i];
    table[i] = makeRecord({c.id, c.groupId, c.tag, kCommandManager, "Commands", 0, "Command Register", c.name,
                           0, kCommandFlags});
  }
  // The slot after the six commands takes the end record.
  table.back() = endRecord();
  return table;
}

constexpr std::string_view kEnronManager = "Enron Manager";
constexpr std::uint32_t kEnronFlags = 0x80000002u;
constexpr std::string_view kRequestMap = "Access (16-bit Map Only)";
constexpr std::string_view kCounterMap = "Counters";
constexpr std::uint32_t kCounterAttributes = 0x100u;  // floating point, no units
// Counter ids are the request id plus these offsets. For example, flow archive 1 has request
// 0xF0201000, daily counter 0xF0201100 and interval counter 0xF0201101.
constexpr std::uint32_t kDailyCounterOffset = 0x100u;
constexpr std::uint32_t kIntervalCounterOffset = 0x101u;

class EnronTableBuilder {
 public:
  explicit EnronTableBuilder(std::array<CatalogRecord, kEnronArchiveRegisterCount + 1>& table) : table_(table) {}

  void add(std::uint32_t id, std::uint32_t groupId, std::string_view tag, std::string_view className,
           std::uint32_t instance, std::string_view map, std::string_view name, std::uint32_t attributes) {
    // next_ only grows. The records added must number at most kEnronArchiveRegisterCount, so the
    // last slot stays free for the end record.
    table_[next_++] =
        makeRecord({id, groupId, tag, kEnronManager, className, instance, map, name, attributes, kEnronFlags});
  }

  // An archive instance whose request serves daily and interval records:
  // the request, then the Daily and the Interval counter.
  void addDailyIntervalArchive(std::uint32_t requestId, std::uint32_t groupId, std::string_view requestTag,
                               std::string_view className, std::string_view counterTagStem,
                               std::uint32_t instance) {
    add(requestId, groupId, requestTag, className, instance, kRequestMap, "Daily/Interval Requests", 0);
    // The counters get group 0 and a tag built from stem and instance. For example,
    // "m32_AM_FlowArchive" and 1 give
    // "m32_AM_FlowArchive_1_Status_RecordIndex_Daily_EnronCounter".
    add(requestId + kDailyCounterOffset, 0,
        fmt::format("{}_{}_Status_RecordIndex_Daily_EnronCounter", counterTagStem, instance), className, instance,
        kCounterMap, "Record Index Daily Enron Counter", kCounterAttributes);
    add(requestId + kIntervalCounterOffset, 0,
        fmt::format("{}_{}_Status_RecordIndex_Interval_EnronCounter", counterTagStem, instance), className,
        instance, kCounterMap, "Record Index Interval Enron Counter", kCounterAttributes);
  }

  [[nodiscard]] std::size_t count() const noexcept { return next_; }

 private:
  std::array<CatalogRecord, kEnronArchiveRegisterCount + 1>& table_;
  std::size_t next_ = 0;
};

std::array<CatalogRecord, kEnronArchiveRegisterCount + 1> buildEnronArchive() {
  std::array<CatalogRecord, kEnronArchiveRegisterCount + 1> table{};
  EnronTableBuilder b(table);

  b.add(0xF0101000u, 0x1B8u, "PMIh_EventArchive_Pointer", "Event Archive", 1, kRequestMap, "Event Request", 0);
  b.add(0xF0101100u, 0x1B9u, "PMIh_EventArchive_Counter", "Event Archive", 1, kCounterMap,
        "Record Index Enron Counter", kCounterAttributes);

  for (std::uint32_t n = 1; n <= 2; ++n) {
    // Shifting n by 12 puts the instance in the id's fourth hex digit. For n = 2 this gives
    // 0xF0202000, group 0x1BF and tag "PMIh_FA02_Pointers", since {:02} pads the number to two
    // digits.
    b.addDailyIntervalArchive(0xF0200000u + (n << 12), 0x1BEu + (n - 1), fmt::format("PMIh_FA{:02}_Pointers", n),
                              "Flow Archive", "m32_AM_FlowArchive", n);
  }

  b.add(0xF0401000u, 0x1D2u, "PMIh_TR01_Pointers", "Triggered Archive", 1, kRequestMap,
        "Triggered Record Requests", 0);
  b.add(0xF0401100u, 0, "m32_AM_TriggeredArchive_1_Status_RecordIndex_EnronCounter", "Triggered Archive", 1,
        kCounterMap, "Record Index Triggered Enron Counter", kCounterAttributes);

  // Slave archives 1 to 20 get request ids 0xF0301000 to 0xF0314000 and groups 0x1DE to 0x1F1.
  for (std::uint32_t n = 1; n <= 20; ++n) {
    b.addDailyIntervalArchive(0xF0300000u + (n << 12), 0x1DEu + (n - 1), fmt::format("PMIh_SA{:02}_Pointers", n),
                              "Slave Archive", "m32_AM_SlaveArchive", n);
  }

  // The 2 event, 6 flow, 2 triggered and 60 slave records make 70, filling every slot before this
  // one.
  table.back() = endRecord();
  return table;
}

}  // namespace

const tavrox::CatalogRecord* commandRegisters() {
  // The static is initialised on the first call only, and C++ makes that initialisation happen
  // once even with concurrent callers.
  static const auto table = buildCommandRegisters();
  return table.data();
}

const tavrox::CatalogRecord* enronArchiveRegisters() {
  static const auto table = buildEnronArchive();
  return table.data();
}

}  // namespace tolvane
