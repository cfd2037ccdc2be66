// The self-checks of the catalogue's sets catch what they are there to
// catch: each case breaks one thing in a copy of the generated tables and
// expects the check to report it. The unbroken copy passes every check, so a
// finding comes from the break alone.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue/data/set_files.h"
#include "common/catalog_record.h"
#include "common/catalogue_entries.h"
#include "tests/support/temp_folder.h"
#include "tools/catalogue_checks/list_check_support.h"
#include "tools/catalogue_checks/modules/layout_rules.h"
#include "tools/catalogue_checks/modules/module_rules.h"
#include "tools/catalogue_checks/tables/record_rules.h"

namespace {

namespace fs = std::filesystem;
using namespace tavrox;
using namespace tavrox::check;
using Bytes = std::vector<unsigned char>;

enum class Check { BuiltinSets, FixedLists, ModuleSets };

// Runs one self-check on a sets folder; returns its findings.
std::vector<std::string> run(Check check, const fs::path& dir) {
  // The fixed lists and the event lists are checked into one Findings object, so a FixedLists case
  // passes when either check reports the break; the other two checks each write into a Report
  // instead.
  if (check == Check::FixedLists) {
    Findings f(true);
    checkFixedLists(dir, f);
    checkEventLists(dir, f);
    return f.messages();
  }
  Report rep(true);
  // Any value other than BuiltinSets falls through to the module-set check, so a new Check value
  // would silently run that check unless it is added here.
  if (check == Check::BuiltinSets) checkBuiltinSets(dir, rep);
  else checkModuleSets(dir, rep);
  return rep.messages();
}

// A copy of the generated sets folder whose files link to the originals;
// a file that a case breaks is copied first.
class SetsCopy {
 public:
  // Mirrors TAVROX_SETS_DIR one level deep: a real folder per set and a symbolic link per file in
  // it. A case then pays only for the single file it rewrites, and every other file is read from
  // the generated tables.
  SetsCopy() {
    for (const auto& set : fs::directory_iterator(TAVROX_SETS_DIR)) {
      fs::create_directory(dir_ / set.path().filename());
      for (const auto& file : fs::directory_iterator(set.path()))
        fs::create_symlink(file.path(), dir_ / set.path().filename() / file.path().filename());
    }
  }

  // Reads the table through its link, lets `change` edit the bytes in memory, then puts them back
  // as a real file at the same path.
  void breakTable(const std::string& set, ListKind kind, const std::function<void(Bytes&)>& change) {
    const fs::path file = data::setTableFile(dir_, set, kind);
    std::ifstream in(file, std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(in), {}};
    in.close();
    change(bytes);
    // Removing the link before writing keeps the break inside the copy. Opening the link for
    // writing would follow it and overwrite the generated original that every other case and test
    // reads.
    fs::remove(file);
    // The temporary stream is flushed and closed at the end of this statement, so the broken file
    // is complete before `run` reads it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  [[nodiscard]] const fs::path& path() const { return dir_; }

 private:
  // folder_ must stay declared before dir_: members are built in declaration order, and dir_ is a
  // reference to the path folder_ holds. remove_all removes links without following them, so the
  // originals outlive the copy.
  const tolvane::testing::TempFolder folder_{"tavrox-sets"};
  const fs::path& dir_ = folder_.path();
};

// memcpy reads the four bytes in host byte order, and `at` need not be aligned to a four-byte
// boundary.
std::uint32_t u32(const Bytes& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Tables are read as CatalogRecord images laid end to end from byte 0. For example, field(5,
// offsetof(CatalogRecord, ValueOffset)) is the ValueOffset field of the sixth record.
constexpr std::size_t kRecord = sizeof(CatalogRecord);
std::size_t field(std::size_t record, std::size_t offset) { return record * kRecord + offset; }
// The count word is taken to be the file's last four bytes. "CountWordOneTooHigh" adds one to it,
// and the check must then report that the count disagrees with the file size.
std::size_t countWordAt(const Bytes& b) { return b.size() - 4; }

// One break: the check to run, the set and kind of table to edit, the edit itself, and a substring
// that at least one finding must contain.
struct BreakCase {
  const char* name;
  Check check;
  const char* set;
  ListKind kind;
  std::function<void(Bytes&)> change;
  const char* finding;  // a part of the finding the check must report
};

// Lets gtest print a failing case by its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const BreakCase& c) { return out << c.name; }

// Most edits change one value at a fixed place in one table. BG2ConfigTheSameAsCG2 instead
// replaces a whole file.
const BreakCase kCases[] = {
    // framing of a table file
    {"CountWordOneTooHigh", Check::BuiltinSets, "firmware", ListKind::Config,
     [](Bytes& b) { put32(b, countWordAt(b), u32(b, countWordAt(b)) + 1); }, "file size"},
    {"EndEntryLost", Check::BuiltinSets, "target", ListKind::Ref,
     [](Bytes& b) { put32(b, field(19614, 0), 0x20100000); }, "end entry"},
    // register list rules
    {"RecordsOutOfOrder", Check::BuiltinSets, "target", ListKind::Ref,
     [](Bytes& b) { std::swap_ranges(b.begin() + field(100, 0), b.begin() + field(101, 0), b.begin() + field(101, 0)); },
     "not strictly after"},
    {"ValueOffsetOffTheLayout", Check::BuiltinSets, "firmware", ListKind::Config,
     [](Bytes& b) { put32(b, field(5, offsetof(CatalogRecord, ValueOffset)), 4); }, "laid out at"},
    {"TextNotPrintable", Check::BuiltinSets, "target", ListKind::Config,
     [](Bytes& b) { b[field(7, offsetof(CatalogRecord, Register))] = 0x07; }, "not printable ASCII"},
    {"CalibrationRecordUnlikeItsRefRecord", Check::BuiltinSets, "target", ListKind::Calibr,
     [](Bytes& b) { put32(b, field(3, offsetof(CatalogRecord, ModbusFlags)), 0x2); }, "differs from its Ref record"},
    {"LabelTextLosesItsGroupId", Check::BuiltinSets, "target", ListKind::Collection,
     [](Bytes& b) { put32(b, field(15, offsetof(CatalogRecord, GroupID)), 0x60600F00); }, "GroupID"},
    // the small lists of the built-in sets
    {"CommandListWithoutDummy", Check::FixedLists, "firmware", ListKind::Command,
     [](Bytes& b) { b[258 * 122 + 2 + 4] = 'x'; }, "last entry is not 0xFFFF"},
    {"OverrideNamesNoRegister", Check::FixedLists, "target", ListKind::Override,
     [](Bytes& b) { put32(b, 0, 0x201012FF); }, "Ref records, not exactly one"},
    {"EventFlagNameNotPrintable", Check::FixedLists, "firmware", ListKind::EventFlag,
     [](Bytes& b) { b[5 * 136 + 4] = 0x01; }, "unclean text"},
    // the module sets
    {"ModuleCountWord", Check::ModuleSets, "fr3106", ListKind::Config,
     [](Bytes& b) { put32(b, countWordAt(b), 18146); }, "file size"},
    {"ModuleGroupIdNotKept", Check::ModuleSets, "cg2_fr3541", ListKind::Config,
     [](Bytes& b) { put32(b, field(2, offsetof(CatalogRecord, GroupID)), 0x101011FE); }, "with another GroupID"},
    {"ModuleRegisterWithoutBase", Check::ModuleSets, "fr1013", ListKind::Ref,
     [](Bytes& b) { b[field(0, offsetof(CatalogRecord, TagID)) + 20] = 'Q'; }, "records added"},
    {"BG2RefUnlikeCG2", Check::ModuleSets, "bg2_fr3541", ListKind::Ref,
     [](Bytes& b) { put32(b, field(40, offsetof(CatalogRecord, AuxiliaryFlags)), 1); }, "is not byte for byte"},
    {"BG2ConfigTheSameAsCG2", Check::ModuleSets, "bg2_fr3541", ListKind::Config,
     [](Bytes& b) {
       // This reads from the generated folder, not the copy, so bg2's Config table becomes byte
       // for byte the original cg2 one, which the module check must report.
       std::ifstream in(data::setTableFile(TAVROX_SETS_DIR, "cg2_fr3541", ListKind::Config), std::ios::binary);
       b.assign(std::istreambuf_iterator<char>(in), {});
     },
     "the Config lists are the same"},
    {"ModuleEventListOfAnotherFamily", Check::ModuleSets, "cg2_fr3541", ListKind::Event,
     [](Bytes& b) { b[3 * 408 + 110] ^= 0x20; }, "EventList is not byte for byte"},
    {"ModuleCommandRenamed", Check::ModuleSets, "fr1013", ListKind::Command,
     [](Bytes& b) { b[10 * 122 + 3] ^= 0x20; }, "entries renamed"},
    {"ModuleOverrideOnAConfigRegister", Check::ModuleSets, "fr3106", ListKind::Override,
     [](Bytes& b) { put32(b, 0, 0x10101100); }, "names a Config record"},
    {"ModuleIdNamesNoClass", Check::ModuleSets, "fr3106", ListKind::NotLegalRelevantCollection,
     [](Bytes& b) { put32(b, 28 * 4, 0x60F00000); }, "names no records"},
    {"ModuleSelectionInstance", Check::ModuleSets, "fr3106", ListKind::TolvaneAddition,
     [](Bytes& b) { put32(b, field(1000, offsetof(CatalogRecord, Instance)), 61); }, "Instance or ModbusFlags"},
    {"ModuleFirstLabelTextMoved", Check::ModuleSets, "fr3106", ListKind::Collection,
     [](Bytes& b) { put32(b, field(0, offsetof(CatalogRecord, ValueOffset)), 0x13BF4); }, "first label text"},
};

class BrokenTable : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BrokenTable, IsCaught) {
  const BreakCase& c = GetParam();
  // Each case gets a fresh copy, so breaks never add up across cases.
  SetsCopy copy;
  copy.breakTable(c.set, c.kind, c.change);
  const std::vector<std::string> findings = run(c.check, copy.path());
  // This also guarantees that findings.front() below has an element to print.
  ASSERT_FALSE(findings.empty()) << "the break went unnoticed";
  bool named = false;
  // One matching finding is enough; the same break may cause further findings.
  for (const std::string& f : findings) named = named || f.find(c.finding) != std::string::npos;
  EXPECT_TRUE(named) << "no finding mentions \"" << c.finding << "\"; the first is: " << findings.front();
}

// The fourth argument names each instance after its case, so case names must be unique and valid
// as test names.
INSTANTIATE_TEST_SUITE_P(Breaks, BrokenTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Shows that the generated tables pass all three checks on their own, which is what lets each
// break case lay its finding on the break.
TEST(UnbrokenTables, PassEveryCheck) {
  SetsCopy copy;
  for (Check check : {Check::BuiltinSets, Check::FixedLists, Check::ModuleSets}) {
    const auto findings = run(check, copy.path());
    // gtest builds the streamed message only when the expectation fails, so front() is reached
    // only when findings is non-empty.
    EXPECT_TRUE(findings.empty()) << findings.front();
  }
}

// The default layout of a converter module, fed a Config list that lost its
// last register: the System blocks end four bytes early.
TEST(DefaultLayout, ALostRegisterShortensTheSystemBlocks) {
  const ModuleSetExpectation* fr3106 = nullptr;
  for (const auto& e : moduleSetExpectations())
    if (e.set == "fr3106") fr3106 = &e;
  ASSERT_NE(fr3106, nullptr);
  // One Report collects the findings of both layout runs below.
  Report quiet(true);
  // This reads the generated folder directly, since this test breaks nothing on disk: the register
  // is removed from the lists in memory.
  SetLists lists = readRecordLists(TAVROX_SETS_DIR, fr3106->shape, fr3106->counts, quiet);
  ASSERT_EQ(quiet.failures(), 0);
  checkDefaultLayout(lists, *fr3106->layout, quiet);
  // The layout is clean before the change, so any "System blocks end" finding below comes from the
  // removed register alone.
  ASSERT_EQ(quiet.failures(), 0) << quiet.messages().front();
  lists.config.pop_back();
  checkDefaultLayout(lists, *fr3106->layout, quiet);
  EXPECT_NE(std::find_if(quiet.messages().begin(), quiet.messages().end(),
                         [](const std::string& m) { return m.find("System blocks end") != std::string::npos; }),
            quiet.messages().end());
}

}  // namespace
