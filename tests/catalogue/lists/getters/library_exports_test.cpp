// The catalogue library exports its public C functions and nothing else, so
// that callers and modules cannot bind to its internals.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

// Runs nm -D --defined-only on the library, splits each output line into address, type and name,
// and keeps the name. Lines with fewer than three fields are skipped. A failed popen, or no output
// at all, gives an empty set, which the test treats as a failure.
std::set<std::string> definedDynamicSymbols(const std::string& library) {
  const std::string command = "nm -D --defined-only '" + library + "' 2>/dev/null";
  // The pclose deleter closes the pipe on every return path.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::set<std::string> symbols;
  if (!pipe) {
    return symbols;
  }
  char line[512];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name) {
      symbols.insert(name);
    }
  }
  return symbols;
}

// Builds 11 kinds × 2 prefixes × (list, size), which gives the 44 names asserted below.
std::set<std::string> listGetterNames() {
  std::set<std::string> names;
  for (const char* kind : {"CommandList", "SlaveStructureList", "OverrideList", "ConfigList", "CalibrList",
                           "CollectionList", "RefList", "TolvaneAdditionList", "EventList", "EventFlagList",
                           "NotLegalRelevantCollection"}) {
    for (const char* family : {"GetTarget", "GetFirmware"}) {
      names.insert(std::string(family) + kind);
      names.insert(std::string(family) + kind + "Size");
    }
  }
  return names;
}

const std::set<std::string> kVersionDirectory = {
    "GetCurrentTargetModelName",  "GetCurrentTargetFirmwareVersion", "GetCurrentFirmwareVersionByTarget",
    "GetSupportedTargetFirmwareVersions", "GetSupportedTargets", "GetModelID",
    "GetCurrentFirmwareVersion",  "GetSupportedFirmwareVersions"};

// The library's services for outside callers.
const std::set<std::string> kServices = {
    "ConvertToFirmwareVersion", "ConvertToTargetVersion", "GetFirmwareBootLoaderFlagsVersion",
    "GetTargetBootLoaderFlagsVersion", "GetFirmwareCommandString"};

TEST(LibraryExports, AreExactlyThePublicFunctions) {
  const std::set<std::string> exported = definedDynamicSymbols(TAVROX_LIBRARY_PATH);
  ASSERT_FALSE(exported.empty()) << "could not list the exports of " << TAVROX_LIBRARY_PATH;

  const std::set<std::string> getters = listGetterNames();
  ASSERT_EQ(getters.size(), 44u);
  // This direction checks that every required name is exported.
  for (const std::set<std::string>* required : {&getters, &kVersionDirectory, &kServices}) {
    for (const std::string& name : *required) {
      EXPECT_TRUE(exported.count(name)) << name << " is not exported";
    }
  }
  // This direction checks that nothing beyond the three sets is exported, so together the two
  // loops require the exports to equal exactly their union.
  for (const std::string& name : exported) {
    EXPECT_TRUE(getters.count(name) || kVersionDirectory.count(name) || kServices.count(name))
        << name << " leaves the library but is not a public function";
  }
}

}  // namespace
