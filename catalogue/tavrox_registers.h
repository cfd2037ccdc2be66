#ifndef TAVROX_REGISTERS_H
#define TAVROX_REGISTERS_H
/*
 * The C interface of the catalogue library TavroxRegisters: every function it
 * exports, and the functions a firmware register module exports that the
 * library calls. Includable from C and from C++; the library's own
 * definitions include it, so a definition that strays from a declaration here
 * does not compile.
 *
 * Texts are 8-bit and NUL-terminated; the library only reads the texts it is
 * given and writes only into the buffers named as output. Nothing here throws
 * and nothing hands memory to the caller to free.
 */
#include <stdint.h>

/* Marks what leaves a shared object: its code is compiled with hidden
 * visibility, and a version script admits exactly these names. */
#if defined(__GNUC__)
#define TAVROX_EXPORT __attribute__((visibility("default")))
#else
#define TAVROX_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* --- Catalogue list getters ------------------------------------------------
 *
 * For each of the eleven list kinds a list getter returns the address of the
 * first entry of a read-only array and a size getter the number of counted
 * entries. The target family takes a firmware version text and a target text,
 * the firmware family (model TavroAG1) a version text only. An answer comes
 * from the firmware register module of the requested build, else from that
 * of the family's current build, else from the library's built-in set of the
 * family. The arrays live as long as the process; callers never free them.
 * A null text counts as the empty text.
 */

/* Target family: version text, then target text ("TavroCG2", "TavroBG2"). */
TAVROX_EXPORT const void* GetTargetCommandList(const char* version, const char* target);
TAVROX_EXPORT const void* GetTargetSlaveStructureList(const char* version, const char* target);
TAVROX_EXPORT const void* GetTargetOverrideList(const char* version, const char* target);
TAVROX_EXPORT const void* GetTargetConfigList(const char* version, const char* target);
TAVROX_EXPORT const void* GetTargetCalibrList(const char* version, const char* target);
TAVROX_EXPORT const void* GetTargetCollectionList(const char* version, const char* target);
TAVROX_EXPORT const void* GetTargetRefList(const char* version, const char* target);
TAVROX_EXPORT const void* GetTargetTolvaneAdditionList(const char* version, const char* target);
TAVROX_EXPORT const void* GetTargetEventList(const char* version, const char* target);
TAVROX_EXPORT const void* GetTargetEventFlagList(const char* version, const char* target);
TAVROX_EXPORT const void* GetTargetNotLegalRelevantCollection(const char* version, const char* target);
TAVROX_EXPORT uint32_t GetTargetCommandListSize(const char* version, const char* target);
TAVROX_EXPORT uint32_t GetTargetSlaveStructureListSize(const char* version, const char* target);
TAVROX_EXPORT uint32_t GetTargetOverrideListSize(const char* version, const char* target);
TAVROX_EXPORT uint32_t GetTargetConfigListSize(const char* version, const char* target);
TAVROX_EXPORT uint32_t GetTargetCalibrListSize(const char* version, const char* target);
TAVROX_EXPORT uint32_t GetTargetCollectionListSize(const char* version, const char* target);
TAVROX_EXPORT uint32_t GetTargetRefListSize(const char* version, const char* target);
TAVROX_EXPORT uint32_t GetTargetTolvaneAdditionListSize(const char* version, const char* target);
TAVROX_EXPORT uint32_t GetTargetEventListSize(const char* version, const char* target);
TAVROX_EXPORT uint32_t GetTargetEventFlagListSize(const char* version, const char* target);
TAVROX_EXPORT uint32_t GetTargetNotLegalRelevantCollectionSize(const char* version, const char* target);

/* Firmware family: version text. */
TAVROX_EXPORT const void* GetFirmwareCommandList(const char* version);
TAVROX_EXPORT const void* GetFirmwareSlaveStructureList(const char* version);
TAVROX_EXPORT const void* GetFirmwareOverrideList(const char* version);
TAVROX_EXPORT const void* GetFirmwareConfigList(const char* version);
TAVROX_EXPORT const void* GetFirmwareCalibrList(const char* version);
TAVROX_EXPORT const void* GetFirmwareCollectionList(const char* version);
TAVROX_EXPORT const void* GetFirmwareRefList(const char* version);
TAVROX_EXPORT const void* GetFirmwareTolvaneAdditionList(const char* version);
TAVROX_EXPORT const void* GetFirmwareEventList(const char* version);
TAVROX_EXPORT const void* GetFirmwareEventFlagList(const char* version);
TAVROX_EXPORT const void* GetFirmwareNotLegalRelevantCollection(const char* version);
TAVROX_EXPORT uint32_t GetFirmwareCommandListSize(const char* version);
TAVROX_EXPORT uint32_t GetFirmwareSlaveStructureListSize(const char* version);
TAVROX_EXPORT uint32_t GetFirmwareOverrideListSize(const char* version);
TAVROX_EXPORT uint32_t GetFirmwareConfigListSize(const char* version);
TAVROX_EXPORT uint32_t GetFirmwareCalibrListSize(const char* version);
TAVROX_EXPORT uint32_t GetFirmwareCollectionListSize(const char* version);
TAVROX_EXPORT uint32_t GetFirmwareRefListSize(const char* version);
TAVROX_EXPORT uint32_t GetFirmwareTolvaneAdditionListSize(const char* version);
TAVROX_EXPORT uint32_t GetFirmwareEventListSize(const char* version);
TAVROX_EXPORT uint32_t GetFirmwareEventFlagListSize(const char* version);
TAVROX_EXPORT uint32_t GetFirmwareNotLegalRelevantCollectionSize(const char* version);

/* --- Version directory ------------------------------------------------------
 *
 * The targets and firmware versions the library knows, the current version of
 * each, and a target's model id. Constant answers; nothing here looks at the
 * Registers folder. A target text matches only when it is exactly "TavroCG2",
 * "TavroBG2" or "TavroAG1" (case-sensitive, no trimming, not the "TavroA-G1"
 * display form). Any other text, or a null pointer, gets the empty text or 0,
 * never null.
 */
TAVROX_EXPORT const char* GetSupportedTargets(void);
TAVROX_EXPORT const char* GetSupportedTargetFirmwareVersions(const char* target);
TAVROX_EXPORT const char* GetSupportedFirmwareVersions(void);
TAVROX_EXPORT const char* GetCurrentFirmwareVersion(void);
TAVROX_EXPORT const char* GetCurrentTargetFirmwareVersion(void);
TAVROX_EXPORT const char* GetCurrentFirmwareVersionByTarget(const char* target);
TAVROX_EXPORT const char* GetCurrentTargetModelName(void);
TAVROX_EXPORT uint32_t GetModelID(const char* target);

/* --- SDF conversion ---------------------------------------------------------
 *
 * The library reads no configuration data itself: it loads the firmware
 * register module of exactly the requested build (never folded, no fallback
 * module, no built-in answer) from the Registers folder and hands the
 * caller's arguments unchanged to that module's converter, whose result it
 * passes back. A module that answered stays loaded.
 *
 * Results: 1 success, 0 failure. The error-text buffer, at least 256 bytes,
 * receives "File: <module file> - Does not exist" when the module cannot be
 * loaded (cut to 255 characters and a NUL), the converter's own message when
 * the conversion fails, and nothing when the module lacks its converter. A
 * null argument gives 0 and nothing is written.
 */

/* Firmware family: module "Tavrox_FR<build>.dll", converter "ConvertToTavroAFM<build>". */
TAVROX_EXPORT int ConvertToFirmwareVersion(const char* inputPath, const char* outputPath, const char* version,
                                           char* errorText);

/* Target family: module "<target>_FR<build>.dll", converter
 * "ConvertTo<target>_FM<build>", called with the target text as its source
 * model. A target text holding "/", "\" or ":" names no loadable module. */
TAVROX_EXPORT int ConvertToTargetVersion(const char* inputPath, const char* outputPath, const char* version,
                                         const char* target, char* errorText);

/* --- Boot-loader flags version codes ----------------------------------------
 *
 * Each firmware register module of build 2156 or later exports its code
 * through a function without arguments; the library finds the module of the
 * folded build in the Registers folder and passes its code on bit for bit.
 * 0xFFFFFFFF means "no code": a build below 2156 (nothing is loaded then), no
 * module, a module without the code export (it is released again), or a null
 * argument. A module whose code was read stays loaded.
 */

/* Firmware family: "Tavrox_FR<build>.dll" and
 * "GetTavroAFM<build>BootLoaderFlagsVersionCode"; when that module cannot be
 * loaded, the module of the family's current version and its export. */
TAVROX_EXPORT uint32_t GetFirmwareBootLoaderFlagsVersion(const char* version);

/* Target family: "<target>_FR<build>.dll" and
 * "Get<target>_FM<build>BootLoaderFlagsVersionCode" only; there is no second
 * module to try. A target text holding "/", "\" or ":" loads nothing. */
TAVROX_EXPORT uint32_t GetTargetBootLoaderFlagsVersion(const char* version, const char* target);

/* --- Device mail messages ---------------------------------------------------
 *
 * Decodes the 284-byte mail message at `message` (a packed record that may
 * sit at any byte address) by the firmware family's Command, SlaveStructure,
 * Config, Ref and Collection lists of `version` (taken as the list getters
 * take them). Writes the line into `text` (at least 674 bytes) and the
 * slave-structure code into `structureCode` (at least 5 bytes), and returns
 * the length of the line. Detail level 0 and 1 give the short line, 255 the
 * labelled line with the numeric codes, any other level the labelled line.
 * A null argument gives 0 and nothing is written.
 */
TAVROX_EXPORT int GetFirmwareCommandString(const char* version, const void* message, char* text,
                                           char* structureCode, uint16_t detailLevel);

/* --- What a firmware register module exports --------------------------------
 *
 * A module "<name>.dll" in the Registers folder exports, per list kind it
 * has, a list getter and a size getter without arguments (the same list
 * texts as above, headed "GetTavroAFM<build>" or "Get<target>_FM<build>"),
 * and a converter; a module of build 2156 or later also its boot-loader
 * flags version code. The library calls them through these types, and the
 * modules define them with the same types, so the two sides cannot disagree
 * (a call through a pointer of another function type is undefined).
 */
typedef const void* TavroxModuleListGetter(void);
typedef uint32_t TavroxModuleSizeGetter(void);
typedef uint32_t TavroxModuleBootLoaderCode(void);

/* The converters. Paths, version and model texts are only read; the error
 * text receives a message of at most 37 bytes with its NUL. Results: 1
 * success, 0 failure.
 * Firmware family ("ConvertToTavroAFM<build>"): input path, output path,
 * version text, error text. */
typedef int32_t TavroxFirmwareConverter(const char* inputPath, const char* outputPath, const char* version,
                                        char* errorText);
/* Target family ("ConvertTo<target>_FM<build>"): as above, and the model
 * text of the file being converted before the error text. */
typedef int32_t TavroxTargetConverter(const char* inputPath, const char* outputPath, const char* version,
                                      const char* sourceModel, char* errorText);

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif /* TAVROX_REGISTERS_H */
