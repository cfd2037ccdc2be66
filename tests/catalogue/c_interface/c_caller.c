/* A C program that calls every export of the catalogue library through its
 * public header, built as C and linked against the library the way an
 * outside caller links it. It runs in an empty folder, so every list comes
 * from the library's built-in sets and every module lookup finds nothing.
 * Exits 0 when every answer is as expected, else prints each mismatch. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "catalogue/tavrox_registers.h"

/* Counts every failed check across all groups; main turns a non-zero count into exit status 1. */
static int failures = 0;

/* Reports and counts a mismatch without stopping, so one run lists every failure. */
static void expect(int condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "failed: %s\n", what);
    ++failures;
  }
}

/* A null answer counts as a mismatch and prints as (null), so strcmp never receives a null
   pointer. */
static void expectText(const char* actual, const char* expected, const char* what) {
  if (actual == NULL || strcmp(actual, expected) != 0) {
    fprintf(stderr, "failed: %s gave \"%s\", expected \"%s\"\n", what, actual != NULL ? actual : "(null)", expected);
    ++failures;
  }
}

/* The two shapes of list export: target getters take a version and a target text, firmware getters
   only a version. */
typedef const void* TargetList(const char*, const char*);
typedef uint32_t TargetSize(const char*, const char*);
typedef const void* FirmwareList(const char*);
typedef uint32_t FirmwareSize(const char*);

struct ListGetters {
  const char* kind;
  TargetList* targetList;
  TargetSize* targetSize;
  FirmwareList* firmwareList;
  FirmwareSize* firmwareSize;
};

/* Token pasting turns CommandList into the kind text "CommandList" and the exports
   GetTargetCommandList, GetTargetCommandListSize, GetFirmwareCommandList and
   GetFirmwareCommandListSize; a name missing from the header stops the build. */
#define LIST_GETTERS(ListText)                                                                     \
  {                                                                                                \
    #ListText, GetTarget##ListText, GetTarget##ListText##Size, GetFirmware##ListText,              \
        GetFirmware##ListText##Size                                                                \
  }

/* Eleven families, each run through the same checks in callListGetters. */
static const struct ListGetters kGetters[] = {
    LIST_GETTERS(CommandList),     LIST_GETTERS(SlaveStructureList),         LIST_GETTERS(OverrideList),
    LIST_GETTERS(ConfigList),      LIST_GETTERS(CalibrList),                 LIST_GETTERS(CollectionList),
    LIST_GETTERS(RefList),         LIST_GETTERS(TolvaneAdditionList),        LIST_GETTERS(EventList),
    LIST_GETTERS(EventFlagList),   LIST_GETTERS(NotLegalRelevantCollection),
};

static void callListGetters(void) {
  size_t i;
  for (i = 0; i < sizeof kGetters / sizeof kGetters[0]; ++i) {
    const struct ListGetters* g = &kGetters[i];
    char what[96];
    snprintf(what, sizeof what, "the built-in %s lists", g->kind);
    /* Each family's built-in set answers, whatever the version asked for. */
    expect(g->targetList("3.538", "TavroCG2") != NULL, what);
    /* Pointer equality: a null version and target reach the very same built-in list as the named
       ones. */
    expect(g->targetList("3.538", "TavroCG2") == g->targetList(NULL, NULL), what);
    expect(g->targetSize("3.538", "TavroCG2") == g->targetSize(NULL, NULL), what);
    /* The firmware family follows the same rules, with its own version text and with a null
       version. */
    expect(g->firmwareList("3.041") != NULL, what);
    expect(g->firmwareList("3.041") == g->firmwareList(NULL), what);
    expect(g->firmwareSize("3.041") == g->firmwareSize(NULL), what);
  }
  /* The loop only compares answers with one another, so these checks make sure the Config lists
     are not empty. */
  expect(GetTargetConfigListSize("3.538", "TavroCG2") > 0, "the target family's Config list has registers");
  expect(GetFirmwareConfigListSize("3.041") > 0, "the firmware family's Config list has registers");
}

static void callVersionDirectory(void) {
  /* Exact comma-separated texts, so any reordering or added entry shows as a mismatch. */
  expectText(GetSupportedTargets(), "TavroCG2,TavroBG2,TavroAG1", "GetSupportedTargets");
  expectText(GetSupportedTargetFirmwareVersions("TavroAG1"), "3.041,3.025,3.005,3.000,2.004,2.002",
             "GetSupportedTargetFirmwareVersions");
  expectText(GetSupportedFirmwareVersions(), "3.041,3.025,3.005,3.000,2.004,2.002", "GetSupportedFirmwareVersions");
  expectText(GetCurrentFirmwareVersion(), "3.041", "GetCurrentFirmwareVersion");
  expectText(GetCurrentTargetFirmwareVersion(), "3.538", "GetCurrentTargetFirmwareVersion");
  expectText(GetCurrentFirmwareVersionByTarget("TavroBG2"), "3.538", "GetCurrentFirmwareVersionByTarget");
  expectText(GetCurrentTargetModelName(), "TavroCG2", "GetCurrentTargetModelName");
  expect(GetModelID("TavroAG1") == 0x31000001u, "GetModelID");
}

static void callConversions(void) {
  char errorText[256];
  memset(errorText, 0, sizeof errorText);
  /* The version asked for is not a built-in one, so the call looks for a module in the empty
     folder; it must return 0 and name the missing file in errorText. */
  expect(ConvertToFirmwareVersion("in.sdf", "out.sdf", "3.106", errorText) == 0, "ConvertToFirmwareVersion fails");
  expectText(errorText, "File: Tavrox_FR3106.dll - Does not exist", "ConvertToFirmwareVersion");
  /* Cleared again so the next comparison sees only what the second call wrote. */
  memset(errorText, 0, sizeof errorText);
  expect(ConvertToTargetVersion("in.sdf", "out.sdf", "3.541", "TavroCG2", errorText) == 0,
         "ConvertToTargetVersion fails");
  expectText(errorText, "File: TavroCG2_FR3541.dll - Does not exist", "ConvertToTargetVersion");
}

static void callBootLoaderQueries(void) {
  expect(GetFirmwareBootLoaderFlagsVersion("3.106") == 0xFFFFFFFFu, "GetFirmwareBootLoaderFlagsVersion");
  expect(GetTargetBootLoaderFlagsVersion("3.541", "TavroCG2") == 0xFFFFFFFFu, "GetTargetBootLoaderFlagsVersion");
}

/* Whether `buffer` holds a NUL within its `size` bytes. */
static int terminated(const char* buffer, size_t size) { return memchr(buffer, '\0', size) != NULL; }

static void callCommandString(void) {
  unsigned char message[284];
  char text[674];
  char structureCode[5];
  int length;
  memset(message, 0, sizeof message);
  /* text and structureCode start full of 'x', so terminated() passes only when the call wrote a
     NUL into them. */
  memset(text, 'x', sizeof text);
  memset(structureCode, 'x', sizeof structureCode);
  length = GetFirmwareCommandString("3.041", message, text, structureCode, 2);
  /* The returned length equals strlen of the text, so it excludes the terminating NUL. */
  expect(length > 0 && terminated(text, sizeof text) && (size_t)length == strlen(text),
         "GetFirmwareCommandString writes its line");
  expect(terminated(structureCode, sizeof structureCode), "GetFirmwareCommandString writes its structure code");
  /* The buffers keep the first call's output, so only the return value is checked for a null
     message. */
  expect(GetFirmwareCommandString("3.041", NULL, text, structureCode, 2) == 0,
         "GetFirmwareCommandString refuses a null message");
}

int main(void) {
  callListGetters();
  callVersionDirectory();
  callConversions();
  callBootLoaderQueries();
  callCommandString();
  if (failures != 0) {
    fprintf(stderr, "%d failed\n", failures);
    return 1;
  }
  return 0;
}
