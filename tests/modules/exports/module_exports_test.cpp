// The firmware register modules as their callers bind them: each loaded on
// its own with dlopen, its exports looked up by name. Lists, counts, end
// entries, count words, the telling rows, the boot-loader codes and the
// converter that always refuses.
#include <dlfcn.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/catalog_record.h"
#include "common/catalogue_entries.h"
#include "common/tag_index.h"
#include "platform/loaded_notes.h"
#include "tests/modules/exports/module_files.h"

namespace {

using namespace tavrox;
using tavrox::module_files::ModuleFile;
using tavrox::module_files::kModuleFiles;

// Owns one dlopen handle. RTLD_NOW resolves every symbol at load, so a module with an unresolved
// dependency fails to load rather than failing later. RTLD_LOCAL keeps its symbols out of the
// global scope, so two modules loaded together cannot bind to each other's data. Copying is
// deleted so the handle is closed exactly once.
class LoadedModule {
 public:
  explicit LoadedModule(const ModuleFile& m) : handle_(dlopen(module_files::moduleFilePath(m).c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~LoadedModule() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  [[nodiscard]] bool loaded() const { return handle_ != nullptr; }
  // Yields null when the module did not load, so each later lookup fails as a missing export
  // rather than calling dlsym on a null handle.
  [[nodiscard]] void* find(const std::string& name) const { return handle_ == nullptr ? nullptr : dlsym(handle_, name.c_str()); }

  // Casts the looked-up symbol to a pointer to a function taking A... and returning R; the result
  // is null when the export is absent.
  template <typename R, typename... A>
  [[nodiscard]] auto function(const std::string& name) const {
    return reinterpret_cast<R (*)(A...)>(find(name));
  }
  // Calls the list getter export and hands back its bytes; null when the getter is missing.
  [[nodiscard]] const unsigned char* list(const ModuleFile& m, ListKind kind) const {
    const auto getter = function<const void*>(module_files::listExportName(m, kind));
    return getter == nullptr ? nullptr : static_cast<const unsigned char*>(getter());
  }
  // Widened to 64 bits so a missing size export can answer -1, the same value the module table
  // uses for a list kind the module lacks, without colliding with any 32-bit count.
  [[nodiscard]] std::int64_t size(const ModuleFile& m, ListKind kind) const {
    const auto getter = function<std::uint32_t>(module_files::sizeExportName(m, kind));
    return getter == nullptr ? std::int64_t{-1} : std::int64_t{getter()};
  }

 private:
  void* handle_;
};

// memcpy reads four bytes at any alignment in host byte order.
std::uint32_t u32At(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

class ModuleExports : public ::testing::TestWithParam<ModuleFile> {};

TEST_P(ModuleExports, LoadsOnItsOwn) {
  const LoadedModule module(GetParam());
  EXPECT_TRUE(module.loaded()) << dlerror();
}

// The dynamic symbol table holds the module's exports and nothing else.
TEST_P(ModuleExports, ExportsExactlyItsGettersConverterAndCode) {
  // The converter is expected in every module, the boot-loader code only where withConverter is
  // set, and a list export and a size export for each kind whose count is not negative.
  const ModuleFile& m = GetParam();
  std::set<std::string> expected{m.converter};
  if (m.withConverter) expected.insert(std::string(m.getters) + "BootLoaderFlagsVersionCode");
  for (const ListKindInfo& info : kListKinds)
    if (m.counts[static_cast<std::size_t>(info.kind)] >= 0) {
      expected.insert(module_files::listExportName(m, info.kind));
      expected.insert(module_files::sizeExportName(m, info.kind));
    }
  // nm prints one defined dynamic symbol per line with the name last; trailing newline and spaces
  // are stripped and the text after the last space is kept, so "0000000000001234 T Foo" yields
  // "Foo".
  const std::string command = "nm -D --defined-only '" + module_files::moduleFilePath(m).string() + "'";
  // The deleter runs pclose on every way out of the test, including an early return from a failed
  // assertion.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> exported;
  char line[512];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    exported.insert(text.substr(text.rfind(' ') + 1));
  }
  EXPECT_EQ(exported, expected);
}

// A list is laid out as its entries, then the end entry when the kind has one (first word
// 0xFFFFFFFF, the rest zero), then zero padding to a 4-byte boundary, then the count word. With
// count 3 and 10-byte entries and no end entry, bytes 30 and 31 are padding and the count word
// sits at 32; with an end entry it spans 30..39 and the count word sits at 40.
TEST_P(ModuleExports, EveryListHoldsItsCountEndEntryAndCountWord) {
  const ModuleFile& m = GetParam();
  const LoadedModule module(m);
  ASSERT_TRUE(module.loaded());
  for (const ListKindInfo& info : kListKinds) {
    SCOPED_TRACE(std::string(info.listText));
    const std::int64_t expected = m.counts[static_cast<std::size_t>(info.kind)];
    const unsigned char* list = module.list(m, info.kind);
    EXPECT_EQ(module.size(m, info.kind), expected);
    if (expected < 0) {
      EXPECT_EQ(list, nullptr) << "a kind the module does not have is exported";
      continue;
    }
    ASSERT_NE(list, nullptr);
    // The getter must hand out the same address on each call.
    EXPECT_EQ(module.list(m, info.kind), list) << "two calls, two addresses";
    std::size_t at = static_cast<std::size_t>(expected) * info.entryBytes;
    if (info.hasEndEntry) {
      EXPECT_EQ(u32At(list + at), 0xFFFFFFFFu);
      for (std::size_t i = 4; i < info.entryBytes; ++i) ASSERT_EQ(list[at + i], 0) << "end entry byte " << i;
      at += info.entryBytes;
    }
    for (; at % 4 != 0; ++at) EXPECT_EQ(list[at], 0) << "padding";
    EXPECT_EQ(u32At(list + at), static_cast<std::uint32_t>(expected)) << "count word";
  }
}

// The lists that tags are looked up in come with their tag indexes, named
// in the module's note, each describing its list exactly; the others have none.
TEST_P(ModuleExports, TagLookupListsCarryTheirTagIndexes) {
  const ModuleFile& m = GetParam();
  const LoadedModule module(m);
  ASSERT_TRUE(module.loaded());
  for (const ListKindInfo& info : kListKinds) {
    SCOPED_TRACE(std::string(info.listText));
    const std::int64_t count = m.counts[static_cast<std::size_t>(info.kind)];
    const unsigned char* list = module.list(m, info.kind);
    if (count < 0) continue;
    // Each present list carries a note, found from its address, naming its tag index; only the
    // Config, Collection, Ref and TolvaneAddition kinds must open to an index.
    const auto note = tolvane::platform::loadedNote(list, kTagIndexNoteName, kTagIndexNoteType);
    ASSERT_FALSE(note.empty());
    const auto index = TagIndex::open(tagIndexForTable(note, list));
    const bool looked = info.kind == ListKind::Config || info.kind == ListKind::Collection ||
                        info.kind == ListKind::Ref || info.kind == ListKind::TolvaneAddition;
    ASSERT_EQ(index.has_value(), looked);
    if (!looked) continue;
    const auto* records = reinterpret_cast<const CatalogRecord*>(list);
    // The index is checked against the first count records only, not the end entry or count word.
    EXPECT_FALSE(index->mismatch({records, static_cast<std::size_t>(count)}));
  }
}

TEST_P(ModuleExports, CommandListRunsFromAllCommandsToDummy) {
  const ModuleFile& m = GetParam();
  const LoadedModule module(m);
  const auto* commands = reinterpret_cast<const CommandEntry*>(module.list(m, ListKind::Command));
  ASSERT_NE(commands, nullptr);
  // The count comes from the size export, so the last command is at count - 1.
  const auto count = static_cast<std::size_t>(module.size(m, ListKind::Command));
  EXPECT_EQ(commands[0].code(), 0);
  EXPECT_EQ(commands[0].name(), "All Commands");
  EXPECT_EQ(commands[count - 1].code(), 0xFFFF);
  EXPECT_EQ(commands[count - 1].name(), "Dummy");
}

TEST_P(ModuleExports, BootLoaderCodeOnlyInConverterModules) {
  const ModuleFile& m = GetParam();
  const LoadedModule module(m);
  // The code export exists exactly in converter modules; it must not be 0xFFFFFFFF and must give
  // the same value on repeated calls. The converter itself is exported by every module.
  const auto code = module.function<std::uint32_t>(std::string(m.getters) + "BootLoaderFlagsVersionCode");
  EXPECT_EQ(code != nullptr, m.withConverter);
  if (code != nullptr) {
    EXPECT_NE(code(), 0xFFFFFFFFu) << "0xFFFFFFFF means no code to the library";
    EXPECT_EQ(code(), code());
  }
  EXPECT_NE(module.find(m.converter), nullptr);
}

// moduleLabel gives each instance its module's label as its test name.
INSTANTIATE_TEST_SUITE_P(Modules, ModuleExports, ::testing::ValuesIn(kModuleFiles), module_files::moduleLabel);

// Throws when no module carries the label, which fails the calling test.
const ModuleFile& moduleNamed(std::string_view label) {
  for (const ModuleFile& m : kModuleFiles)
    if (label == m.label) return m;
  throw std::logic_error("no module " + std::string(label));
}

// Checks the first entry of several lists of one module against fixed values from its data.
TEST(Tavrox_FR3106, TellingRows) {
  const ModuleFile& m = moduleNamed("Tavrox_FR3106");
  const LoadedModule module(m);
  const auto* config = reinterpret_cast<const CatalogRecord*>(module.list(m, ListKind::Config));
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->registerId(), 0x10101100u);
  EXPECT_EQ(config->groupId(), 0x10101100u);
  EXPECT_EQ(config->tagId(), "m32_MM_MC_CategoryConfig_UnitsSelection");
  EXPECT_EQ(config->manager(), "Mail Manager");
  EXPECT_EQ(config->className(), "Manager Class");
  EXPECT_EQ(config->instance(), 0u);
  EXPECT_EQ(config->map(), "Category Config");
  EXPECT_EQ(config->registerName(), "Units Selection");
  EXPECT_EQ(config->attributes(), 0u);
  EXPECT_EQ(config->valueOffset(), 0x50u);

  const auto* collection = reinterpret_cast<const CatalogRecord*>(module.list(m, ListKind::Collection));
  ASSERT_NE(collection, nullptr);
  EXPECT_EQ(collection->registerId(), 0x60600000u);
  EXPECT_EQ(collection->tagId(), "m32_AM_FClabels_Device");
  EXPECT_EQ(collection->manager(), "Archive Manager");
  EXPECT_EQ(collection->attributes(), 0x410u);
  EXPECT_EQ(collection->valueOffset(), 0x13BF0u);

  const auto* slave = reinterpret_cast<const SlaveStructureEntry*>(module.list(m, ListKind::SlaveStructure));
  ASSERT_NE(slave, nullptr);
  EXPECT_EQ(slave->code(), 0xAE00);
  EXPECT_EQ(slave->name(), "Data Request");
  EXPECT_EQ(slave->structureClass(), "Slave_MAINTdata");

  const auto* overrides = reinterpret_cast<const OverrideEntry*>(module.list(m, ListKind::Override));
  ASSERT_NE(overrides, nullptr);
  EXPECT_EQ(overrides->name(), "Inst Digital Inputs");
}

// Both 3541 modules in one process: each answers its own data, and the two
// differ in their Config lists alone.
TEST(TavroG2_FR3541, ListsAreTheSameButTheConfigList) {
  const ModuleFile& cg2 = moduleNamed("TavroCG2_FR3541");
  const ModuleFile& bg2 = moduleNamed("TavroBG2_FR3541");
  const LoadedModule a(cg2), b(bg2);
  // Both modules stay loaded together, so each list address must differ and only the Config bytes
  // may differ; memcmp covers the count entries only, not the end entry or count word.
  ASSERT_TRUE(a.loaded() && b.loaded());
  for (const ListKindInfo& info : kListKinds) {
    SCOPED_TRACE(std::string(info.listText));
    const std::int64_t count = a.size(cg2, info.kind);
    ASSERT_EQ(count, b.size(bg2, info.kind));
    const unsigned char* x = a.list(cg2, info.kind);
    const unsigned char* y = b.list(bg2, info.kind);
    ASSERT_NE(x, y) << "one module reads the other's data";
    const bool same = std::memcmp(x, y, static_cast<std::size_t>(count) * info.entryBytes) == 0;
    EXPECT_EQ(same, info.kind != ListKind::Config);
  }
  // the Config lists differ in values only: the same registers at the same offsets
  const auto* x = static_cast<const CatalogRecord*>(static_cast<const void*>(a.list(cg2, ListKind::Config)));
  const auto* y = static_cast<const CatalogRecord*>(static_cast<const void*>(b.list(bg2, ListKind::Config)));
  for (std::int64_t i = 0; i < a.size(cg2, ListKind::Config); ++i) {
    ASSERT_EQ(x[i].registerId(), y[i].registerId()) << i;
    ASSERT_EQ(x[i].groupId(), y[i].groupId()) << i;
    ASSERT_EQ(x[i].tagId(), y[i].tagId()) << i;
    ASSERT_EQ(x[i].valueOffset(), y[i].valueOffset()) << i;
  }
}

TEST(ConverterModules, Tavrox_FR3106SharesItsBootLoaderCodeWithTavroBG2AndNotWithTavroCG2) {
  std::vector<std::uint32_t> codes;
  // The codes are gathered in label order, so index 0 is Tavrox_FR3106, 1 is TavroBG2 and 2 is
  // TavroCG2.
  for (const char* label : {"Tavrox_FR3106", "TavroBG2_FR3541", "TavroCG2_FR3541"}) {
    const ModuleFile& m = moduleNamed(label);
    const LoadedModule module(m);
    const auto code = module.function<std::uint32_t>(std::string(m.getters) + "BootLoaderFlagsVersionCode");
    ASSERT_NE(code, nullptr) << label;
    codes.push_back(code());
  }
  EXPECT_EQ(codes[0], codes[1]);
  EXPECT_NE(codes[0], codes[2]);
}

// Being a void helper, a failed assertion here returns only from the helper; the calling test goes
// on.
void writeFile(const std::string& path, const char* text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs(text, f);
  std::fclose(f);
}

// Which of the two files exist before the converter is called.
struct RefusalCase {
  const char* name;
  bool inputExists;
  bool outputExists;
};

class Tavrox_FR1013Converter : public ::testing::TestWithParam<RefusalCase> {};

// Whatever it is given, the converter refuses with its message and leaves
// both files as they were.
TEST_P(Tavrox_FR1013Converter, RefusesAndTouchesNoFile) {
  const ModuleFile& m = moduleNamed("Tavrox_FR1013");
  const LoadedModule module(m);
  // Called through the type the catalogue library calls it through.
  const auto convert = module.function<std::int32_t, const char*, const char*, const char*, char*>(m.converter);
  ASSERT_NE(convert, nullptr);
  const tolvane::testing::TempFolder dir("tavrox-fr1013");
  std::string in = (dir / "in.sdf").string(), out = (dir / "out.sdf").string(), version = "1.013";
  if (GetParam().inputExists) writeFile(in, "sdf");
  if (GetParam().outputExists) writeFile(out, "keep");
  // Filling with 'x' shows any write past the message: the message has 27 characters and sizeof
  // counts its terminating zero, so index 28 is the first byte after that zero.
  char error[64];
  std::memset(error, 'x', sizeof error);
  EXPECT_EQ(convert(in.data(), out.data(), version.data(), error), 0);
  EXPECT_STREQ(error, "Conversion is not supported");
  EXPECT_EQ(error[sizeof "Conversion is not supported"], 'x') << "wrote past its message";
  // The output file must neither appear nor change; a kept file still holds the 4 bytes of "keep".
  EXPECT_EQ(std::filesystem::exists(out), GetParam().outputExists);
  if (GetParam().outputExists) {
    EXPECT_EQ(std::filesystem::file_size(out), 4u);
  }
  // With every argument null the converter must still answer 0 rather than write anywhere.
  EXPECT_EQ(convert(nullptr, nullptr, nullptr, nullptr), 0) << "no buffer to write to";
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Paths, Tavrox_FR1013Converter,
                         ::testing::Values(RefusalCase{"NoFiles", false, false}, RefusalCase{"InputOnly", true, false},
                                           RefusalCase{"BothFiles", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
